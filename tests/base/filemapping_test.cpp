// SPDX-License-Identifier: GPL-3.0-or-later
// Files mapped instead of read, and a mapped file cut short by another
// program while it is open.
#include "base/atomicfile.h"
#include "base/exceptions.h"
#include "base/filemapping.h"
#include "testutil.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Mapped : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
  // Cuts the file as another program would, through a handle of its own.
  void CutTo(const QString &path, qint64 size) {
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    ASSERT_TRUE(other.resize(size));
  }

  QTemporaryDir dir;
};

} // namespace

TEST_F(Mapped, ReadAllMapsBigFilesAndReadsSmallOnes) {
  const QByteArray big = testutil::RandomBytes(filemapping::MapFrom + 123, 3);
  const QByteArray small = testutil::RandomBytes(filemapping::MapFrom - 1, 4);
  testutil::WriteFile(Path("big.bin"), big);
  testutil::WriteFile(Path("small.bin"), small);
  filemapping::TMappingPtr mapping;
  const QByteArray readSmall = atomicfile::ReadAll(Path("small.bin"), mapping);
  EXPECT_EQ(mapping, nullptr);
  EXPECT_EQ(readSmall, small);
  const QByteArray readBig = atomicfile::ReadAll(Path("big.bin"), mapping);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(readBig.constData(), mapping->Data()); // not copied
  EXPECT_EQ(readBig, big);
  EXPECT_EQ(mapping->CutAt(), -1);
  EXPECT_NO_THROW(mapping->RequireIntact());
  // The plain read never maps.
  EXPECT_NE(atomicfile::ReadAll(Path("big.bin")).constData(), mapping->Data());
}

// Cut at a page boundary (pages past it would raise SIGBUS) and inside a
// page (the rest of that page reads zeros without a signal).
TEST_F(Mapped, FileCutShortReadsZerosPastTheCutAndSaysWhere) {
  for (const qint64 cut : {qint64(4096 * 100), qint64(4096 * 100 + 17)}) {
    SCOPED_TRACE(cut);
    const QByteArray bytes = testutil::RandomBytes(filemapping::MapFrom + 4096 * 3, 5);
    testutil::WriteFile(Path("cut.bin"), bytes);
    filemapping::TMappingPtr mapping;
    const QByteArray image = atomicfile::ReadAll(Path("cut.bin"), mapping);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(image.at(image.size() - 1), bytes.at(bytes.size() - 1));
    CutTo(Path("cut.bin"), cut);
    // Every byte read again, the lost ones included: no crash.
    qint64 firstWrong = -1;
    qint64 nonZeroPastCut = 0;
    for (qint64 i = 0; i < image.size(); ++i) {
      if (i < cut && image.at(i) != bytes.at(i) && firstWrong < 0)
        firstWrong = i;
      if (i >= cut && image.at(i) != 0)
        ++nonZeroPastCut;
    }
    EXPECT_EQ(firstWrong, -1);
    EXPECT_EQ(nonZeroPastCut, 0);
    EXPECT_EQ(mapping->CutAt(), cut);
    try {
      mapping->RequireIntact();
      ADD_FAILURE() << "no error";
    } catch (const EReadError &e) {
      EXPECT_TRUE(e.Message().contains(Path("cut.bin"))) << e.what();
      EXPECT_TRUE(e.Message().contains(QString::number(cut))) << e.what();
    }
  }
}

// Nothing touched after the cut: the file's size still tells.
TEST_F(Mapped, CutIsSeenWithoutTouchingTheLostBytes) {
  testutil::WriteFile(Path("quiet.bin"), testutil::RandomBytes(filemapping::MapFrom * 2, 6));
  filemapping::TMappingPtr mapping;
  (void)atomicfile::ReadAll(Path("quiet.bin"), mapping);
  ASSERT_NE(mapping, nullptr);
  CutTo(Path("quiet.bin"), 10);
  EXPECT_EQ(mapping->CutAt(), 10);
  EXPECT_THROW(mapping->RequireIntact(), EReadError);
}

// A file replaced by rename, as every save here does, leaves the mapping
// of the old one whole.
TEST_F(Mapped, FileReplacedByASaveLeavesTheMappingWhole) {
  const QByteArray old = testutil::RandomBytes(filemapping::MapFrom + 1, 7);
  testutil::WriteFile(Path("same.bin"), old);
  filemapping::TMappingPtr mapping;
  const QByteArray image = atomicfile::ReadAll(Path("same.bin"), mapping);
  ASSERT_NE(mapping, nullptr);
  atomicfile::WriteAll(Path("same.bin"), QByteArray(5, 'x'));
  EXPECT_EQ(image, old);
  EXPECT_EQ(mapping->CutAt(), -1);
  EXPECT_FALSE(mapping->WrittenElsewhere());
  EXPECT_NO_THROW(mapping->RequireIntact());
}

// Rewritten in place at the same size, as a program that truncates and
// writes again does: the bytes not yet read are that program's now.
TEST_F(Mapped, FileWrittenElsewhereIsNotTakenAsTheOneOpened) {
  const QString path = Path("rewritten.bin");
  testutil::WriteFile(path, testutil::RandomBytes(filemapping::MapFrom, 8));
  filemapping::TMappingPtr mapping;
  (void)atomicfile::ReadAll(path, mapping);
  ASSERT_NE(mapping, nullptr);
  EXPECT_FALSE(mapping->WrittenElsewhere());
  {
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    ASSERT_EQ(other.write(QByteArray(16, 'x')), 16);
    // The clock may not have moved since the mapping: moved here as the
    // later write of a real program would.
    ASSERT_TRUE(other.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  }
  EXPECT_TRUE(mapping->WrittenElsewhere());
  EXPECT_EQ(mapping->CutAt(), -1);
  try {
    mapping->RequireIntact();
    ADD_FAILURE() << "no error";
  } catch (const EReadError &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("written to by another program"))) << e.what();
  }
}
