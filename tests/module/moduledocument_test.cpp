// SPDX-License-Identifier: GPL-3.0-or-later
// The module document without a window: opening, decoding, the hidden bit,
// record writes, the checksum and saving.
#include "base/exceptions.h"
#include "base/filemapping.h"
#include "module/moduledocument.h"
#include "testutil.h"
#include "tools/modulebuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using module::TModuleDocument;
using modulebuilder::Build;
using modulebuilder::TModuleOptions;

namespace {

// Each test gets its own temporary directory and a fresh, empty document, so files written by one
// test never reach another.
class ModuleDocument : public ::testing::Test {
protected:
  // Returns the full path of the written file, which the tests then pass to Open or compare after
  // a save.
  QString Write(const char *name, const QByteArray &bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    testutil::WriteFile(path, bytes);
    return path;
  }
  // The value table opens with 2 bytes, then holds one 12-byte record per entry, so entry 1 lies
  // at ValueTableOffset + 14.
  static qint64 RecordOf(const modulebuilder::TBuiltModule &built, int entry) {
    return built.ValueTableOffset + 2 + 12 * entry;
  }

  QTemporaryDir dir;
  TModuleDocument document;
};

} // namespace

// A successful open fills in the image, name, label, section table and entries. Failing opens then
// raise EReadError for a 3-byte file and EFOpenError for a missing one, and they keep all of it.
TEST_F(ModuleDocument, OpenDecodesAndAFailedOpenKeepsEverything) {
  const auto built = Build(TModuleOptions{});
  const QString path = Write("21.mod", built.Image);
  document.Open(path);
  EXPECT_EQ(document.Image(), built.Image);
  EXPECT_EQ(document.FileName(), path);
  EXPECT_EQ(document.Label(), QStringLiteral("VESK2: Section Ver:500"));
  EXPECT_TRUE(document.AttributesLoaded());
  EXPECT_EQ(document.SectionTable().Offsets[9], built.SectionOffsets[9]);
  ASSERT_NE(document.Entry(0), nullptr);
  EXPECT_EQ(document.Entry(0)->RecordOffset, RecordOf(built, 0));

  // The table is copied before the failing opens, so it can be compared with what the document
  // holds afterwards.
  const module::TSectionTable table = document.SectionTable();
  EXPECT_THROW(document.Open(Write("abc.mod", QByteArray("abc"))), EReadError);
  EXPECT_THROW(document.Open(dir.filePath(QStringLiteral("missing.mod"))), EFOpenError);
  EXPECT_EQ(document.Image(), built.Image);
  EXPECT_EQ(document.FileName(), path);
  EXPECT_EQ(document.SectionTable(), table);
  EXPECT_TRUE(document.AttributesLoaded());
}

// Only the hidden bit and a whole record write change the image, and only inside the record of the
// entry given.
TEST_F(ModuleDocument, HiddenBitAndRecordWritesTouchOnlyTheirBytes) {
  TModuleOptions options;
  options.Attributes = {{0x01, 0x000F, 200, 200, 0, 0, 51}, {0x05, 0x1232, 140, 140, 37, 0, 140}};
  const auto built = Build(options);
  document.Open(Write("21.mod", built.Image));
  const module::TAttributeEntry entry = *document.Entry(1);
  const qint64 record = RecordOf(built, 1);
  EXPECT_EQ(document.Record(entry), built.Image.mid(record, 12));

  // The flags word 0x1232 with bit 0x80 set gives 0x12B2. Only its low byte, at record + 1 after
  // the ID byte, changes from 32h to B2h.
  EXPECT_EQ(document.SetHidden(entry, true), 0x12B2);
  QByteArray expected = built.Image;
  expected[record + 1] = char(0xB2);
  EXPECT_EQ(document.Image(), expected);
  EXPECT_EQ(document.SetHidden(entry, false), 0x1232);
  EXPECT_EQ(document.Image(), built.Image);

  const QByteArray bytes = testutil::RandomBytes(12, 7);
  document.WriteRecord(entry, bytes);
  expected = built.Image;
  expected.replace(record, 12, bytes);
  EXPECT_EQ(document.Image(), expected);
  // A record of 11 bytes is refused with EReadError, and the bytes written just before it stay in
  // place.
  EXPECT_THROW(document.WriteRecord(entry, bytes.left(11)), EReadError);
  EXPECT_EQ(document.Image(), expected);
}

// SetImage drops the decoded entries until Decode runs again. A Decode that fails keeps the new
// bytes and the label it managed to read.
TEST_F(ModuleDocument, NewBytesAreUnboundUntilDecodedAndADirectoryErrorKeepsItsLabel) {
  const auto built = Build(TModuleOptions{});
  document.Open(Write("21.mod", built.Image));
  document.SetImage(built.Image);
  EXPECT_FALSE(document.AttributesLoaded());
  EXPECT_EQ(document.Entry(0), nullptr);
  document.Decode();
  EXPECT_TRUE(document.AttributesLoaded());

  // Cut inside the directory, after its version: the label is read, the
  // entry count is not.
  const QByteArray cut = built.Image.left(built.DirectoryOffset + 30);
  // The directory offset plus 30 covers the version (bytes 0 to 1) but only half of the 4-byte
  // count at +28.
  document.SetImage(cut);
  EXPECT_THROW(document.Decode(), EReadError);
  EXPECT_EQ(document.Image(), cut);
  EXPECT_EQ(document.Label(), QStringLiteral("VESK2"));
  EXPECT_FALSE(document.AttributesLoaded());
}

// OpenDirectory reads the header and directory only. A module whose attribute section runs far
// past its end still shows its label and generation.
TEST_F(ModuleDocument, ADirectoryOnlyOpenReadsModulesWhoseAttributesCannotBeDecoded) {
  TModuleOptions options;
  options.AttributeSectionLength = 0x100000; // past the end of the module
  const QString path = Write("21.mod", Build(options).Image);
  EXPECT_THROW(document.Open(path), EReadError);
  document.OpenDirectory(path);
  EXPECT_EQ(document.Label(), QStringLiteral("VESK2"));
  EXPECT_EQ(document.Directory().Generation, module::TGeneration::Royl);
  EXPECT_FALSE(document.AttributesLoaded());
}

// Both generations are built with a wrong checksum. UpdateChecksum makes it right, and SaveTo
// writes the image byte for byte.
TEST_F(ModuleDocument, UpdatedChecksumIsRightAndSavedAsItStands) {
  for (bool royl : {true, false}) {
    TModuleOptions options;
    options.Royl = royl;
    options.FixChecksum = false;
    document.Open(Write("21.mod", Build(options).Image));
    ASSERT_FALSE(document.ChecksumIsRight()) << royl;
    document.UpdateChecksum();
    EXPECT_TRUE(document.ChecksumIsRight()) << royl;
    const QString out = dir.filePath(QStringLiteral("out.mod"));
    document.SaveTo(out);
    EXPECT_EQ(testutil::ReadFile(out), document.Image()) << royl;
  }
}

// A big module lies in a mapping of its file: writes to it copy, saves
// write what the document holds, and a file cut short elsewhere is not
// saved from.
TEST_F(ModuleDocument, BigModuleIsMappedAndNotSavedFromAfterACut) {
  // The trailing bytes make the image at least filemapping::MapFrom bytes long, which leads Open
  // to map the file.
  TModuleOptions options;
  options.TrailingBytes = int(filemapping::MapFrom);
  options.FixChecksum = false;
  const QByteArray built = Build(options).Image;
  const QString path = Write("big.mod", built);
  document.Open(path);
  ASSERT_NE(document.Mapping(), nullptr);
  // The image is the mapped memory itself, while OwnedImage returns the same bytes in storage of
  // its own.
  EXPECT_EQ(document.Image().constData(), document.Mapping()->Data());
  const QByteArray owned = document.OwnedImage();
  EXPECT_EQ(owned, built);
  EXPECT_NE(owned.constData(), document.Mapping()->Data());
  // Writing the checksum changes the document's bytes but not the mapped file on disk.
  document.UpdateChecksum();
  ASSERT_TRUE(document.ChecksumIsRight());
  EXPECT_EQ(testutil::ReadFile(path), built); // the file is not written through
  const QString out = dir.filePath(QStringLiteral("out.mod"));
  document.SaveTo(out);
  EXPECT_EQ(testutil::ReadFile(out), document.Image());

  // The file is mapped again and then shortened by 4096 bytes through another handle. SaveTo must
  // then raise EReadError and create no file.
  document.Open(path);
  {
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    ASSERT_TRUE(other.resize(built.size() - 4096));
  }
  const QString fresh = dir.filePath(QStringLiteral("fresh.mod"));
  EXPECT_THROW(document.SaveTo(fresh), EReadError);
  EXPECT_FALSE(QFile::exists(fresh));
  // New bytes set on the document replace the mapped image, and the mapping is released.
  document.SetImage(QByteArray(10, 'z'));
  EXPECT_EQ(document.Mapping(), nullptr);
}
