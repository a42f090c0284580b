// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads and atomic writes, and the file kinds they refuse.
#include "base/atomicfile.h"
#include "base/exceptions.h"
#include "base/filecheck.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Each test gets a fresh temporary directory, and Path names a file inside it, so files made by
// one test never reach another.
class WholeFile : public ::testing::Test {
protected:
  // Without the directory, every path would point nowhere, so the test stops here instead of
  // failing later for an unrelated reason.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir;
};

} // namespace

TEST_F(WholeFile, ReadAllReturnsEveryByteAndWriteAllReplacesTheFile) {
  const QByteArray bytes = testutil::RandomBytes(70000, 7);
  testutil::WriteFile(Path("in.bin"), bytes);
  EXPECT_EQ(atomicfile::ReadAll(Path("in.bin")), bytes);
  EXPECT_EQ(atomicfile::ReadAll(Path("in.bin")).size(), 70000);

  // The old content is longer than the new, so any leftover tail would show if WriteAll did not
  // replace the whole file.
  testutil::WriteFile(Path("out.bin"), QByteArray("a longer old content"));
  atomicfile::WriteAll(Path("out.bin"), QByteArray("new"));
  EXPECT_EQ(testutil::ReadFile(Path("out.bin")), QByteArray("new"));
  // An empty file is read and written like any other.
  atomicfile::WriteAll(Path("empty.bin"), QByteArray());
  EXPECT_TRUE(QFile::exists(Path("empty.bin")));
  EXPECT_EQ(atomicfile::ReadAll(Path("empty.bin")), QByteArray());
}

TEST_F(WholeFile, NotRegularNamesWhatAPathIsInstead) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  testutil::WriteFile(Path("plain"), QByteArray("x"));
  // The links are judged by their targets: plainlink counts as regular and fifolink as a FIFO,
  // while a missing path gives an empty string like a regular file.
  ASSERT_TRUE(QFile::link(Path("fifo"), Path("fifolink")));
  ASSERT_TRUE(QFile::link(Path("plain"), Path("plainlink")));
  const struct {
    QString path;
    QString kind;
  } cases[] = {
      {Path("plain"), QString()},
      {Path("plainlink"), QString()},
      {Path("missing"), QString()},
      {Path("fifo"), QStringLiteral("a FIFO")},
      {Path("fifolink"), QStringLiteral("a FIFO")},
      {Path("folder"), QStringLiteral("a directory")},
      {QStringLiteral("/dev/null"), QStringLiteral("a device")},
  };
  for (const auto &c : cases)
    EXPECT_EQ(filecheck::NotRegular(c.path), c.kind) << c.path.toStdString();
}

// Opening a FIFO for reading blocks until a writer appears, so this test would hang if ReadAll
// opened the path before checking what kind of file it is.
TEST_F(WholeFile, ReadAllRefusesAFifoWithoutBlocking) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
  try {
    (void)atomicfile::ReadAll(Path("fifo"));
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError &e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Cannot open file \"%1\". It is a FIFO, not a regular file.").arg(Path("fifo")));
  }
}

TEST_F(WholeFile, ReadAllRefusesAFileOf2GiBBeforeReadingIt) {
  // Sparse: the size is there, the blocks are not.
  QFile big(Path("big"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // 1 << 31 is 2147483648, one byte past the largest size that can be edited (2147483647), so the
  // smallest file that is refused.
  ASSERT_TRUE(big.resize(qint64(1) << 31));
  big.close();
  try {
    (void)atomicfile::ReadAll(Path("big"));
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file \"%1\". It is 2147483648 bytes; at most 2147483647 bytes "
                                          "can be edited.")
                               .arg(Path("big")));
  }
}

TEST_F(WholeFile, AWriteCutShortLeavesThePreviousFileAndNoTemporaryFile) {
  const QByteArray old("the previous content");
  testutil::WriteFile(Path("target.bin"), old);
  // The file size limit makes the write fail part-way, as a full disk would.
  struct rlimit saved {};
  // The write is cut short by the kernel's per-process file size limit, lowered to 512 bytes so
  // the 4096-byte write fails partway through.
  getrlimit(RLIMIT_FSIZE, &saved);
  // Going past the limit raises SIGXFSZ, which ends the process by default; while it is ignored,
  // the write returns an error instead.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = saved;
  tight.rlim_cur = 512;
  setrlimit(RLIMIT_FSIZE, &tight);
  bool raised = false;
  try {
    atomicfile::WriteAll(Path("target.bin"), testutil::RandomBytes(4096));
  } catch (const EWriteError &e) {
    raised = true;
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot write file \"%1\". ").arg(Path("target.bin"))))
        << e.what();
  }
  // The limit and the handler are restored before the checks, so ReadFile and any later test run
  // under the normal limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_TRUE(raised);
  EXPECT_EQ(testutil::ReadFile(Path("target.bin")), old);
  // Hidden is included so that a dot-named temporary file left behind would be counted as well.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.bin")});
}

TEST_F(WholeFile, WriteAllRefusesADirectoryAndLeavesItEmpty) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  try {
    atomicfile::WriteAll(Path("folder"), QByteArray("x"));
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". It is a directory, not a regular file; nothing "
                                          "was written.")
                               .arg(Path("folder")));
  }
  // An empty folder shows that no temporary file was created inside the directory before it was
  // refused.
  EXPECT_TRUE(QDir(Path("folder")).isEmpty());
}

TEST_F(WholeFile, WriteAllReportsEachBlockAndCancelKeepsTheOldFile) {
  // 20 MiB in blocks of 8 MiB: 0 %, then 8/20 and 16/20 of it, then 100 %.
  const QByteArray bytes = testutil::RandomBytes(20 << 20, 3);
  std::vector<int> percents;
  // The callback returns false to go on; WriteAll returns true once every byte is written.
  EXPECT_TRUE(atomicfile::WriteAll(Path("out.bin"), bytes, [&](int percent) {
    percents.push_back(percent);
    return false;
  }));
  // 8 of 20 MiB is 40 % and 16 of 20 is 80 %.
  EXPECT_EQ(percents, (std::vector<int>{0, 40, 80, 100}));
  EXPECT_EQ(testutil::ReadFile(Path("out.bin")), bytes);

  // Cancelled in the middle or at the very end: the old file stays, and
  // nothing is left beside it.
  for (const int cancelAt : {40, 100}) {
    SCOPED_TRACE(cancelAt);
    testutil::WriteFile(Path("old.bin"), QByteArray("old"));
    // At 100 the callback cancels only after every byte has been written, yet the old file is
    // kept, so the replacement happens only after the last report.
    EXPECT_FALSE(atomicfile::WriteAll(Path("old.bin"), bytes, [&](int percent) { return percent >= cancelAt; }));
    EXPECT_EQ(testutil::ReadFile(Path("old.bin")), QByteArray("old"));
    // The two files are out.bin from the first write and old.bin; a third would be a leftover
    // temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  }
}
