// SPDX-License-Identifier: GPL-3.0-or-later
// Random and mangled module images: decoding either succeeds or raises
// "Stream read error"; it never reads outside the image (the sanitizers
// watch) and never raises anything else.
#include "base/exceptions.h"
#include "module/attributecolumns.h"
#include "module/attributes.h"
#include "module/moduleformat.h"
#include "tools/modulebuilder.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <random>

namespace {

// A real module with a few of its bytes overwritten at random, cut short at
// random, or both: close enough to a module to reach the deep reads.
QByteArray Mangle(const QByteArray &image, std::mt19937 &rng) {
  QByteArray out = image;
  const int edits = int(rng() % 8);
  for (int i = 0; i < edits && !out.isEmpty(); ++i)
    out[qsizetype(rng() % out.size())] = char(rng() & 0xFF);
  // Pointer fields are where the damage matters: the directory offset,
  // the entry count, the attribute section's table offsets.
  if (rng() % 2 && out.size() >= 8)
    qToLittleEndian<quint16>(quint16(rng()), out.data() + 6);
  if (rng() % 3 == 0)
    out.truncate(qsizetype(rng() % (out.size() + 1)));
  return out;
}

} // namespace

TEST(HostileInput, DecodingRaisesOnlyStreamReadErrors) {
  std::mt19937 rng(20261212);
  modulebuilder::TModuleOptions roylOptions;
  modulebuilder::TModuleOptions olderOptions;
  olderOptions.Royl = false;
  olderOptions.DirectoryVersion = 1279;
  olderOptions.SectionVersion = 0x100;
  const QByteArray bases[] = {modulebuilder::Build(roylOptions).Image, modulebuilder::Build(olderOptions).Image};
  int decoded = 0, refused = 0;
  for (int round = 0; round < 4000; ++round) {
    QByteArray image;
    if (round % 5 == 0) {
      image.resize(qsizetype(rng() % 600));
      for (auto &b : image)
        b = char(rng() & 0xFF);
    } else {
      image = Mangle(bases[round % 2], rng);
    }
    module::TSectionTable table;
    module::TDirectoryInfo info;
    try {
      const module::TAttributeTable attributes = module::DecodeModule(image, table, info);
      for (const auto &mode : {module::TDisplayMode::Hex, module::TDisplayMode::Decimal})
        (void)module::ExportText(attributes, mode);
      (void)module::ExportJson(attributes);
      ++decoded;
    } catch (const EReadError &) {
      ++refused;
    }
    QByteArray copy = image;
    try {
      module::UpdateChecksum(copy, true);
      EXPECT_TRUE(module::ChecksumIsRight(copy));
      EXPECT_EQ(copy.size(), image.size());
    } catch (const EReadError &) {
      EXPECT_EQ(copy, image); // refused before changing anything
    }
  }
  // Both outcomes were exercised.
  EXPECT_GT(decoded, 100);
  EXPECT_GT(refused, 100);
}
