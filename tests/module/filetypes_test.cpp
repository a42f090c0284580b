// SPDX-License-Identifier: GPL-3.0-or-later
// Files that are not regular files, on both read paths (the module document
// and the hex editor core) and both write paths, and the second line of a
// read error saying what was wrong and where.
#include "base/exceptions.h"
#include "hexedit/model/hexeditorcore.h"
#include "module/moduledocument.h"
#include "testutil.h"
#include "tools/modulebuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using module::TModuleDocument;
using modulebuilder::Build;
using modulebuilder::TModuleOptions;

namespace {

class SpecialFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  }
  QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
  static bool IsFifo(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
  }
  static int ModeBits(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  }
  static QByteArray CoreBytes(const THexEditorCore &core) {
    QByteArray out(core.DataSize(), '\0');
    core.ReadData(reinterpret_cast<std::uint8_t *>(out.data()), 0, core.DataSize());
    return out;
  }

  QTemporaryDir dir;
};

} // namespace

TEST_F(SpecialFiles, ReadsRefuseEverythingButRegularFilesAtOnce) {
  const QByteArray image = Build(TModuleOptions{}).Image;
  testutil::WriteFile(Path("21.mod"), image);
  ASSERT_TRUE(QFile::link(Path("21.mod"), Path("link.mod")));
  ASSERT_TRUE(QFile::link(Path("fifo"), Path("fifolink")));
  const struct {
    const char *path;
    const char *kind;
  } refused[] = {{"fifo", "a FIFO"}, {"fifolink", "a FIFO"}, {"folder", "a directory"}, {"/dev/zero", "a device"}};

  TModuleDocument document;
  document.Open(Path("link.mod")); // a link to a regular file is followed
  EXPECT_EQ(document.Image(), image);
  THexEditorCore core;
  core.LoadFromFile(Path("link.mod"));
  EXPECT_EQ(CoreBytes(core), image);

  for (const auto &c : refused) {
    const QString path = c.path[0] == '/' ? QString::fromLatin1(c.path) : Path(c.path);
    const QString expected = QStringLiteral("It is %1, not a regular file.").arg(QLatin1String(c.kind));
    try {
      document.Open(path);
      ADD_FAILURE() << c.path << ": no error";
    } catch (const EFOpenError &e) {
      EXPECT_TRUE(e.Message().contains(expected)) << e.what();
    }
    try {
      core.LoadFromFile(path);
      ADD_FAILURE() << c.path << ": no error";
    } catch (const EFOpenError &e) {
      EXPECT_TRUE(e.Message().contains(expected)) << e.what();
    }
    EXPECT_EQ(document.Image(), image) << c.path;
    EXPECT_EQ(CoreBytes(core), image) << c.path;
  }
}

TEST_F(SpecialFiles, WritesRefuseFifosAndDirectoriesAndWriteThroughLinks) {
  const QByteArray image = Build(TModuleOptions{}).Image;
  testutil::WriteFile(Path("in.mod"), image);
  TModuleDocument document;
  document.Open(Path("in.mod"));
  THexEditorCore core;
  core.LoadFromFile(Path("in.mod"));

  const std::function<void(const QString &)> saves[] = {
      [&](const QString &path) { document.SaveTo(path); },
      [&](const QString &path) { core.SaveToFile(path, false); },
  };
  for (const auto &save : saves) {
    for (const char *name : {"fifo", "folder"}) {
      try {
        save(Path(name));
        ADD_FAILURE() << name << ": no error";
      } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("not a regular file; nothing was written"))) << e.what();
      }
    }
    EXPECT_TRUE(IsFifo(Path("fifo")));
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
    EXPECT_TRUE(QDir(Path("folder")).isEmpty());

    // Through a link: the file it leads to is replaced, the link stays a
    // link, and both keep their permission bits.
    testutil::WriteFile(Path("target.mod"), QByteArray("old"));
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(Path("target.mod"), mode));
    QFile::remove(Path("link.mod"));
    ASSERT_TRUE(QFile::link(Path("target.mod"), Path("link.mod")));
    save(Path("link.mod"));
    EXPECT_TRUE(QFileInfo(Path("link.mod")).isSymLink());
    EXPECT_EQ(testutil::ReadFile(Path("target.mod")), image);
    EXPECT_EQ(ModeBits(Path("target.mod")), 0640);
    // And a plain regular file keeps its bits when replaced.
    testutil::WriteFile(Path("plain.mod"), QByteArray("old"));
    ASSERT_TRUE(QFile::setPermissions(Path("plain.mod"), mode));
    save(Path("plain.mod"));
    EXPECT_EQ(testutil::ReadFile(Path("plain.mod")), image);
    EXPECT_EQ(ModeBits(Path("plain.mod")), 0640);
  }
}

TEST_F(SpecialFiles, ReadErrorsSayWhatWasWrongAndWhere) {
  TModuleOptions pastEnd;
  pastEnd.AttributeSectionLength = 0x100000;
  const auto cutShort = Build(pastEnd);
  TModuleOptions manyEntries;
  manyEntries.EntryCount = 100;
  const auto many = Build(manyEntries);
  // The directory of a built ROYL module with 4-byte entries: the count at
  // +28, entry i (from 1) at +32 + 8 * (i - 1). Cut just inside entry 7.
  const qint64 entry7 = qint64(many.DirectoryOffset) + 32 + 8 * 6;
  QByteArray olderShort(30, '\0');
  const struct {
    const char *name;
    QByteArray bytes;
    QString detail;
  } cases[] = {
      {"three", QByteArray("abc"), QStringLiteral("the file is 3 bytes, shorter than the 24-byte header")},
      {"royl", QByteArray("ROYL\0\0\0\0", 8), QStringLiteral("the file is 8 bytes, shorter than the 16-byte header")},
      {"older", olderShort,
       QStringLiteral("the section directory (offset 0x18) ends past the end of the 30-byte module")},
      {"section", cutShort.Image,
       QStringLiteral("section 10 (offset 0x%1, 1048576 bytes) ends past the end of the %2-byte module")
           .arg(QString::number(cutShort.SectionOffsets[9], 16).toUpper())
           .arg(cutShort.Image.size())},
      {"entry", many.Image.left(entry7 + 4),
       QStringLiteral("directory entry 7 (offset 0x%1) lies past the end of the %2-byte module")
           .arg(QString::number(entry7, 16).toUpper())
           .arg(entry7 + 4)},
  };
  for (const auto &c : cases) {
    testutil::WriteFile(Path(c.name), c.bytes);
    TModuleDocument document;
    try {
      document.Open(Path(c.name));
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EReadError &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Stream read error\n") + c.detail) << c.name;
    }
  }
}
