// SPDX-License-Identifier: GPL-3.0-or-later
// Big files written past the page cache: whatever the alignment and sizes
// of the pieces, the file holds exactly the bytes in their order.
#include "base/directwrite.h"
#include "base/filemapping.h"
#include "testutil.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr qint64 MiB = qint64(1) << 20;

struct Case {
  const char *name;
  qint64 size;
  // Piece lengths, used in turn; the pieces are cut from page-aligned
  // memory at offset shift, so every later piece's alignment follows.
  std::vector<qint64> pieces;
  qint64 shift;
};

// Page-aligned memory holding bytes at offset shift.
struct Aligned {
  Aligned(const QByteArray &bytes, qint64 shift) {
    void *p = nullptr;
    EXPECT_EQ(posix_memalign(&p, 4096, size_t(bytes.size() + shift)), 0);
    memory.reset(static_cast<char *>(p));
    std::memcpy(memory.get() + shift, bytes.constData(), size_t(bytes.size()));
  }
  struct Free {
    void operator()(char *p) const { std::free(p); }
  };
  std::unique_ptr<char, Free> memory;
};

} // namespace

TEST(DirectWrite, EveryPatternOfPiecesGivesTheBytesInOrder) {
  const Case cases[] = {
      {"one aligned write", 40 * MiB + 3, {40 * MiB + 3}, 0},
      {"whole pages then a tail", 20 * MiB + 100, {61440}, 0},
      {"unaligned memory", 20 * MiB + 7, {8 * MiB}, 16},
      {"odd pieces shift everything", 18 * MiB, {4096, 12345, 65536, 1}, 0},
      {"pages between odd pieces", 18 * MiB + 4095, {65536, 4096 * 3, 100, 4096 - 100}, 0},
      {"tiny pieces", 5 * MiB, {1, 2, 3, 4096, 5000}, 0},
      {"below the direct size", 3 * MiB, {4096}, 0},
  };
  QTemporaryDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = testutil::RandomBytes(c.size, quint32(c.size));
    Aligned source(bytes, c.shift);
    const QString path = dir.filePath(QStringLiteral("out.bin"));
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    TDirectWriter writer(file, c.size);
    qint64 done = 0;
    for (size_t i = 0; done < c.size; ++i) {
      const qint64 n = std::min(c.pieces[i % c.pieces.size()], c.size - done);
      ASSERT_EQ(writer.write(source.memory.get() + c.shift + done, n), n);
      done += n;
    }
    ASSERT_TRUE(writer.Finish()) << writer.errorString().toStdString();
    if (c.size < TDirectWriter::DirectFrom)
      EXPECT_FALSE(writer.Direct());
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(testutil::ReadFile(path), bytes);
  }
}

// Straight from a mapping of another file, as a save of a mapped document
// writes its untouched pieces.
TEST(DirectWrite, FromAFileMapping) {
  QTemporaryDir dir;
  const QByteArray bytes = testutil::RandomBytes(12 * MiB + 10, 3);
  testutil::WriteFile(dir.filePath(QStringLiteral("in.bin")), bytes);
  QFile in(dir.filePath(QStringLiteral("in.bin")));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const filemapping::TMappingPtr mapping = filemapping::TMapping::Map(in);
  ASSERT_NE(mapping, nullptr);
  QSaveFile file(dir.filePath(QStringLiteral("out.bin")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  TDirectWriter writer(file, bytes.size());
  for (qint64 done = 0; done < bytes.size(); done += 61440)
    ASSERT_GT(writer.write(mapping->Data() + done, std::min<qint64>(61440, bytes.size() - done)), 0);
  ASSERT_TRUE(writer.Finish());
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(testutil::ReadFile(dir.filePath(QStringLiteral("out.bin"))), bytes);
}
