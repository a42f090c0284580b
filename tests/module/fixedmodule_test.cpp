// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-laid module file: directory, checksum, decoded rows and export,
// each against what the file format says it holds.
#include "fixedmodule.h"
#include "module/attributecolumns.h"
#include "module/attributes.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace module;

void PrintTo(const QString &text, std::ostream *os);

namespace {

std::uint32_t StoredWord(const QByteArray &image) { return qFromLittleEndian<quint32>(image.constData() + 12); }

} // namespace

TEST(FixedModule, DirectoryAndLabels) {
  for (const QByteArray &image : {fixedmodule::Royl(), fixedmodule::Older()}) {
    TSectionTable table;
    TDirectoryInfo info;
    const TAttributeTable t = DecodeModule(image, table, info);
    EXPECT_EQ(info.Offset, 0x18u);
    EXPECT_EQ(info.Version, 0x0500);
    EXPECT_EQ(info.EntryWidth, 4);
    EXPECT_EQ(info.EntryCount, 10u);
    EXPECT_EQ(info.Label, QString::fromLatin1(fixedmodule::DirectoryLabel));
    TSectionTable expected;
    expected.Offsets[0] = 0x88;
    expected.Lengths[0] = 8;
    expected.Offsets[9] = fixedmodule::AttributeSectionOffset;
    expected.Lengths[9] = fixedmodule::AttributeSectionLength;
    EXPECT_EQ(table, expected);
    EXPECT_EQ(t.Label, QString::fromLatin1(fixedmodule::SectionLabel));
    EXPECT_EQ(t.ValueOffset, 0x20u);
    EXPECT_EQ(t.ThresholdOffset, 0x5Eu);
  }
  EXPECT_EQ(GenerationOf(fixedmodule::Royl()), TGeneration::Royl);
  EXPECT_EQ(GenerationOf(fixedmodule::Older()), TGeneration::Older);
}

TEST(FixedModule, ChecksumFieldsHoldTheirKnownValues) {
  EXPECT_EQ(fixedmodule::Royl().mid(12, 4), QByteArray(fixedmodule::RoylChecksumBytes, 4));
  EXPECT_TRUE(ChecksumIsRight(fixedmodule::Royl()));
  EXPECT_TRUE(ChecksumIsRight(fixedmodule::Older()));

  // Whatever the field held, and with 0 to 3 bytes after the last whole
  // word, the same word is stored.
  for (int trailing : {0, 1, 2, 3}) {
    QByteArray image = fixedmodule::Royl().left(300) + QByteArray(trailing, '\x77');
    qToLittleEndian<quint32>(0xDEADBEEF, image.data() + 12);
    UpdateChecksum(image, true);
    EXPECT_EQ(StoredWord(image), fixedmodule::RoylChecksum) << trailing;
    EXPECT_EQ(image.right(trailing), QByteArray(trailing, '\x77'));
  }
  // One more in the word at 0B0h: one less in the checksum.
  QByteArray changed = fixedmodule::Royl();
  changed[0xB0] = char(0x11);
  EXPECT_FALSE(ChecksumIsRight(changed));
  UpdateChecksum(changed, true);
  EXPECT_EQ(StoredWord(changed), fixedmodule::RoylChecksum - 1);
  UpdateChecksum(changed, false);
  EXPECT_EQ(StoredWord(changed), 0u);

  // Older generation: the byte at 3; five more at 100 make it five less.
  QByteArray older = fixedmodule::Older();
  older[3] = char(0x99);
  UpdateChecksum(older, true);
  EXPECT_EQ(std::uint8_t(older[3]), fixedmodule::OlderChecksum);
  older[100] = char(older[100] + 5);
  UpdateChecksum(older, true);
  EXPECT_EQ(std::uint8_t(older[3]), fixedmodule::OlderChecksum - 5);
  UpdateChecksum(older, false);
  EXPECT_EQ(older[3], '\0');
}

TEST(FixedModule, DecodedRowsInBothModes) {
  for (const QByteArray &image : {fixedmodule::Royl(), fixedmodule::Older()}) {
    TSectionTable table;
    TDirectoryInfo info;
    const TAttributeTable t = DecodeModule(image, table, info);
    ASSERT_EQ(t.Entries.size(), 4u);
    for (size_t r = 0; r < 4; ++r) {
      const TAttributeEntry &e = t.Entries[r];
      EXPECT_EQ(e.Index, fixedmodule::RowEntries[r]) << r;
      EXPECT_EQ(e.RecordOffset, fixedmodule::ValueTableOffset + 2 + 12 * fixedmodule::RowEntries[r]) << r;
      EXPECT_EQ(e.Hidden(), fixedmodule::RowHidden[r]) << r;
      const TAttributeCells hex = AttributeCells(e, TDisplayMode::Hex);
      const TAttributeCells dec = AttributeCells(e, TDisplayMode::Decimal);
      EXPECT_EQ(QStringList(hex.begin(), hex.end()), fixedmodule::Cells(fixedmodule::HexRows[r])) << r;
      EXPECT_EQ(QStringList(dec.begin(), dec.end()), fixedmodule::Cells(fixedmodule::DecimalRows[r])) << r;
    }
    EXPECT_EQ(t.Entries[3].Flags, 0x0132); // the whole word, though the list shows 0032
    EXPECT_EQ(ExportText(t, TDisplayMode::Hex), QString::fromLatin1(fixedmodule::HexExport));
    EXPECT_EQ(ExportText(t, TDisplayMode::Decimal), QString::fromLatin1(fixedmodule::DecimalExport));
  }
}
