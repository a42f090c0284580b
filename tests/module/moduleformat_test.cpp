// SPDX-License-Identifier: GPL-3.0-or-later
// Module header, directory and checksum on hand-made and generated images.
#include "base/exceptions.h"
#include "module/moduleformat.h"
#include "testutil.h"
#include "tools/modulebuilder.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace module;
using modulebuilder::Build;
using modulebuilder::TModuleOptions;
using testutil::ByteSum;
using testutil::WordSum;

namespace {

// One generation and directory version, with the entry width in bytes and the label the directory
// reader is expected to report for them. name becomes the suffix of the test's name.
struct DirectoryCase {
  const char *name;
  bool royl;
  std::uint16_t version;
  int expectedWidth;
  const char *expectedLabel;
};

class DirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

} // namespace

// The generated directory is read back. Each built entry must match, the unused slots must stay
// zero, and the attribute section must have a length.
TEST_P(DirectoryTest, ReadsEveryEntryOfTheGeneratedDirectory) {
  const DirectoryCase &c = GetParam();
  TModuleOptions options;
  options.Royl = c.royl;
  options.DirectoryVersion = c.version;
  const auto built = Build(options);

  TSectionTable table;
  TDirectoryInfo info;
  ReadSectionDirectory(built.Image, table, info);

  EXPECT_EQ(info.Generation, c.royl ? TGeneration::Royl : TGeneration::Older);
  EXPECT_EQ(info.Offset, built.DirectoryOffset);
  EXPECT_EQ(info.EntryWidth, c.expectedWidth);
  EXPECT_EQ(info.Label, QString::fromLatin1(c.expectedLabel));
  ASSERT_EQ(info.EntriesRead, int(built.SectionOffsets.size()));
  for (size_t i = 0; i < built.SectionOffsets.size(); ++i) {
    EXPECT_EQ(table.Offsets[i], built.SectionOffsets[i]) << "entry " << i;
    EXPECT_EQ(table.Lengths[i], built.SectionLengths[i]) << "entry " << i;
  }
  // OR-ing offset and length gives zero only when both are zero.
  for (size_t i = built.SectionOffsets.size(); i < SectionCount; ++i)
    EXPECT_EQ(table.Offsets[i] | table.Lengths[i], 0u);
  EXPECT_NE(table.Lengths[AttributeSectionIndex], 0u);
}

// For either generation, the cases expect versions 1280 and 0x600 to give 4-byte entries and
// "VESK2", and versions 1279 and 0x100 to give 2-byte entries and "STD".
INSTANTIATE_TEST_SUITE_P(Generations, DirectoryTest,
                         ::testing::Values(DirectoryCase{"RoylWide", true, 1280, 4, "VESK2"},
                                           DirectoryCase{"RoylNarrow", true, 1279, 2, "STD"},
                                           DirectoryCase{"OlderWide", false, 0x600, 4, "VESK2"},
                                           DirectoryCase{"OlderNarrow", false, 0x100, 2, "STD"}),
                         [](const auto &param) { return std::string(param.param.name); });

// The buffer holds exactly two wide entries after the 28 bytes up to the count and the 4-byte
// count itself. Each entry is an offset followed by a length.
TEST(Directory, RoylDirectoryOffsetComesFromTheHeader) {
  // Hand-made: directory at 0x40, version 1280, two 4-byte entries.
  QByteArray b(0x40 + 28 + 4 + 16, '\0');
  qToLittleEndian<quint32>(RoylSignature, b.data());
  // In ROYL, the little-endian word at offset 6 is where the directory starts.
  qToLittleEndian<quint16>(0x40, b.data() + 6);
  qToLittleEndian<quint16>(1280, b.data() + 0x40);
  qToLittleEndian<quint32>(2, b.data() + 0x40 + 28);
  qToLittleEndian<quint32>(0x11223344, b.data() + 0x40 + 32);
  qToLittleEndian<quint32>(0x55, b.data() + 0x40 + 36);
  qToLittleEndian<quint32>(0x66, b.data() + 0x40 + 40);
  qToLittleEndian<quint32>(0x77, b.data() + 0x40 + 44);
  TSectionTable table;
  TDirectoryInfo info;
  ReadSectionDirectory(b, table, info);
  EXPECT_EQ(info.Offset, 0x40u);
  EXPECT_EQ(table.Offsets[0], 0x11223344u);
  EXPECT_EQ(table.Lengths[0], 0x55u);
  EXPECT_EQ(table.Offsets[1], 0x66u);
  EXPECT_EQ(table.Lengths[1], 0x77u);
}

// With no signature, the word at 6 is ignored and the directory is taken at 24. Version 1279 gives
// a 2-byte count at +28 and 2-byte entries, which are widened into the 32-bit table with zeros.
TEST(Directory, OlderGenerationIgnoresOffsetSixAndZeroExtendsNarrowEntries) {
  QByteArray b(24 + 28 + 2 + 4, '\0');
  b[0] = 0x15;
  qToLittleEndian<quint16>(0x9999, b.data() + 6); // no signature: not a pointer
  qToLittleEndian<quint16>(1279, b.data() + 24);
  qToLittleEndian<quint16>(1, b.data() + 24 + 28);
  qToLittleEndian<quint16>(0xFFEE, b.data() + 24 + 30);
  qToLittleEndian<quint16>(0x0102, b.data() + 24 + 32);
  TSectionTable table;
  TDirectoryInfo info;
  ReadSectionDirectory(b, table, info);
  EXPECT_EQ(info.Offset, 24u);
  EXPECT_EQ(info.Label, QStringLiteral("STD"));
  EXPECT_EQ(table.Offsets[0], 0xFFEEu);
  EXPECT_EQ(table.Lengths[0], 0x0102u);
}

// Reading clears the table first, so the 7 put into slot 3 is gone even though no entries are
// read.
TEST(Directory, CountZeroLeavesTheTableEmpty) {
  TModuleOptions options;
  options.EntryCount = 0;
  TSectionTable table;
  table.Offsets[3] = 7; // cleared by the reading
  TDirectoryInfo info;
  ReadSectionDirectory(Build(options).Image, table, info);
  EXPECT_EQ(table, TSectionTable{});
}

// A wide count with its top bit set is taken as negative: no entry is read and the table stays
// empty.
TEST(Directory, NegativeWideCountReadsNoEntries) {
  TModuleOptions options;
  options.EntryCount = 0x80000000u;
  TSectionTable table;
  TDirectoryInfo info;
  ReadSectionDirectory(Build(options).Image, table, info);
  EXPECT_EQ(table, TSectionTable{});
  EXPECT_EQ(info.EntriesRead, 0);
}

// EntryCount keeps the stored 5000, but reading stops after SectionCount entries. The 800 trailing
// bytes give 100 entries of 8 bytes room to lie inside the image.
TEST(Directory, CountAboveOneHundredReadsTheFirstHundred) {
  TModuleOptions options;
  options.EntryCount = 5000;
  options.TrailingBytes = 800; // room for 100 wide entries behind the directory
  const auto built = Build(options);
  TSectionTable table;
  TDirectoryInfo info;
  ReadSectionDirectory(built.Image, table, info);
  EXPECT_EQ(info.EntryCount, 5000u);
  EXPECT_EQ(info.EntriesRead, SectionCount);
  EXPECT_EQ(table.Offsets[0], built.SectionOffsets[0]);
}

// The cut is 24 header bytes, 28 bytes up to the count, the 4-byte count, three 8-byte entries and
// 2 bytes of a fourth. The read raises, yet the three entries and the label already read remain.
TEST(Directory, HugeCountInAShortFileRaisesAndKeepsWhatWasRead) {
  TModuleOptions options;
  options.EntryCount = 100;
  options.OtherSections = 2;
  options.WithAttributeSection = false;
  QByteArray image = Build(options).Image;
  image.truncate(24 + 28 + 4 + 3 * 8 + 2); // three entries and a half
  TSectionTable table;
  TDirectoryInfo info;
  EXPECT_THROW(ReadSectionDirectory(image, table, info), EReadError);
  EXPECT_EQ(info.EntriesRead, 3);
  EXPECT_EQ(info.Label, QStringLiteral("VESK2"));
  EXPECT_NE(table.Lengths[0], 0u);
}

// The cases are: empty; 3 bytes; a bare ROYL signature; a ROYL header whose directory starts at
// 0x1000; an older image with 1 byte of directory; and one whose count is incomplete. Each raises
// an error whose message begins "Stream read error".
TEST(Directory, TooShortImagesRaiseStreamReadError) {
  QByteArray royl(4, '\0');
  qToLittleEndian<quint32>(RoylSignature, royl.data());
  QByteArray roylPastEnd(16, '\0');
  qToLittleEndian<quint32>(RoylSignature, roylPastEnd.data());
  qToLittleEndian<quint16>(0x1000, roylPastEnd.data() + 6); // directory beyond the end
  const QByteArray cases[] = {QByteArray(), QByteArray(3, 'x'),   royl,
                              roylPastEnd,  QByteArray(25, '\0'), QByteArray(24 + 29, '\0')};
  for (const QByteArray &image : cases) {
    TSectionTable table;
    TDirectoryInfo info;
    try {
      ReadSectionDirectory(image, table, info);
      ADD_FAILURE() << "no error for " << image.size() << " bytes";
    } catch (const EReadError &e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Stream read error\n"))) << e.what();
    }
  }
}

// Whatever the field held (here DEADBEEF) and with 0 to 3 trailing bytes, the word sum becomes
// zero and the bytes after the last whole word are left as they were.
TEST(Checksum, RoylWordSumBecomesZeroWhateverTheFieldHeld) {
  for (int trailing : {0, 1, 2, 3}) {
    TModuleOptions options;
    options.FixChecksum = false;
    options.TrailingBytes = trailing;
    QByteArray image = Build(options).Image;
    qToLittleEndian<quint32>(0xDEADBEEF, image.data() + 12);
    const QByteArray tail = image.right(trailing);
    UpdateChecksum(image, true);
    EXPECT_EQ(WordSum(image), 0u) << "trailing " << trailing;
    EXPECT_TRUE(ChecksumIsRight(image));
    EXPECT_EQ(image.right(trailing), tail);
  }
}

// With 3 trailing bytes, the last byte is outside every whole word, so changing it leaves the
// stored field unchanged.
TEST(Checksum, TrailingBytesDoNotEnterTheWordSum) {
  TModuleOptions options;
  options.TrailingBytes = 3;
  QByteArray a = Build(options).Image;
  QByteArray b = a;
  b[b.size() - 1] = char(0x77);
  UpdateChecksum(a, true);
  UpdateChecksum(b, true);
  EXPECT_EQ(a.mid(12, 4), b.mid(12, 4));
}

// The built older module already sums to zero, so updating changes no byte. Adding 5 to byte 100
// makes the sum wrong until the checksum byte is rewritten.
TEST(Checksum, OlderByteSumBecomesZeroAndAGoodByteStays) {
  TModuleOptions options;
  options.Royl = false;
  QByteArray image = Build(options).Image;
  ASSERT_EQ(ByteSum(image), 0);
  const char before = image[3];
  const QByteArray copy = image;
  UpdateChecksum(image, true);
  EXPECT_EQ(image, copy);
  EXPECT_EQ(image[3], before);
  image[100] = char(image[100] + 5);
  EXPECT_FALSE(ChecksumIsRight(image));
  UpdateChecksum(image, true);
  EXPECT_EQ(ByteSum(image), 0);
}

TEST(Checksum, AnOlderModuleIsNeverRepairedIntoTheNewerSignature) {
  // "ROY" then a sum that only 4Ch at offset 3 makes zero: 52h + 4Fh + 59h
  // + 4Ch = 146h, so one more byte of BAh brings the byte sum to 200h.
  const QByteArray ambiguous = QByteArray("ROY\x06", 4) + QByteArray(1, char(0xBA));
  QByteArray image = ambiguous;
  // The fourth byte is 06h, not "L", so the image reads as the older format.
  ASSERT_NE(GenerationOf(image), TGeneration::Royl);
  try {
    UpdateChecksum(image, true);
    ADD_FAILURE() << "no error";
  } catch (const EReadError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Stream read error\nthe checksum byte (offset 0x3) would have to be 4Ch, "
                                          "which makes the module start with \"ROYL\" and read as the newer format"));
  }
  EXPECT_EQ(image, ambiguous);
  // Clearing the field never reaches the signature, nor does another sum.
  UpdateChecksum(image, false);
  EXPECT_EQ(image[3], '\0');
  // The extra 01h brings the sum to 1B5h, so 4Bh is enough to reach 200h, and 4Bh does not spell
  // the signature.
  image = ambiguous + QByteArray(1, '\x01');
  UpdateChecksum(image, true);
  EXPECT_EQ(std::uint8_t(image[3]), 0x4Bu);
  EXPECT_TRUE(ChecksumIsRight(image));
}

// With the second argument false, UpdateChecksum clears the field: 4 bytes at 12 for ROYL and the
// byte at 3 for the older format.
TEST(Checksum, FixFalseStoresZero) {
  TModuleOptions roylOptions;
  QByteArray royl = Build(roylOptions).Image;
  UpdateChecksum(royl, false);
  EXPECT_EQ(qFromLittleEndian<quint32>(royl.constData() + 12), 0u);
  TModuleOptions olderOptions;
  olderOptions.Royl = false;
  QByteArray older = Build(olderOptions).Image;
  UpdateChecksum(older, false);
  EXPECT_EQ(older[3], '\0');
}

// Neither the empty image nor the 3-byte one reaches offset 3, and a 10-byte ROYL image ends
// before the field at 12 to 15. Each raises before any byte is changed.
TEST(Checksum, ImagesTooShortForTheFieldRaiseAndStayUnchanged) {
  QByteArray shortRoyl(10, '\0');
  qToLittleEndian<quint32>(RoylSignature, shortRoyl.data());
  for (QByteArray image : {QByteArray(), QByteArray("abc"), shortRoyl}) {
    const QByteArray before = image;
    EXPECT_THROW(UpdateChecksum(image, true), EReadError);
    EXPECT_EQ(image, before);
  }
  try {
    UpdateChecksum(shortRoyl, true);
  } catch (const EReadError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Stream read error\nthe checksum field (offset 0xC, 4 bytes) lies past the "
                                          "end of the 10-byte module"));
  }
}

// Hand-made images: the stored field against the value worked out here.
TEST(Checksum, StateNamesStoredAndComputedValues) {
  // ROYL words 4C594F52, 00010000, 00000002 sum to 4C5A4F54 without the
  // field; the field that makes the whole sum 0 is B3A5B0AC. Trailing bytes
  // after the last whole word do not count.
  QByteArray royl(16, '\0');
  qToLittleEndian<quint32>(RoylSignature, royl.data());
  qToLittleEndian<quint32>(0x00010000, royl.data() + 4);
  qToLittleEndian<quint32>(0x00000002, royl.data() + 8);
  qToLittleEndian<quint32>(0x12345678, royl.data() + 12);
  royl.append("\x01\x02\x03", 3);
  // Stored is the field as read. Computed is the field that would make the sum zero: 4C5A4F54 +
  // B3A5B0AC wraps to 0 in 32 bits.
  TChecksumState state = ChecksumState(royl);
  EXPECT_EQ(state.Generation, TGeneration::Royl);
  EXPECT_EQ(state.Stored, 0x12345678u);
  EXPECT_EQ(state.Computed, 0xB3A5B0ACu);
  EXPECT_FALSE(state.Right());
  EXPECT_EQ(ChecksumText(state), QStringLiteral("Checksum wrong: stored 12345678, computed B3A5B0AC"));
  qToLittleEndian<quint32>(0xB3A5B0AC, royl.data() + 12);
  state = ChecksumState(royl);
  EXPECT_TRUE(state.Right());
  EXPECT_EQ(ChecksumText(state), QStringLiteral("Checksum OK"));

  // Older bytes 15 00 07 [field] 10 F0: 15+07+10+F0 = 11C, so the field
  // must be E4 (two digits).
  QByteArray older("\x15\x00\x07\x42\x10\xF0", 6);
  state = ChecksumState(older);
  EXPECT_EQ(state.Generation, TGeneration::Older);
  // The older values print as two hex digits, so 05 keeps its leading zero.
  EXPECT_EQ(ChecksumText(state), QStringLiteral("Checksum wrong: stored 42, computed E4"));
  older[3] = char(0xE4);
  EXPECT_EQ(ChecksumText(ChecksumState(older)), QStringLiteral("Checksum OK"));
  older[3] = char(0x05);
  EXPECT_EQ(ChecksumText(ChecksumState(older)), QStringLiteral("Checksum wrong: stored 05, computed E4"));
}

// ChecksumState agrees with the built modules. Raising one byte by 1 makes Computed one less than
// Stored: in 32 bits for ROYL and in 8 bits for the older format.
TEST(Checksum, StateAgreesWithTheSumOnGeneratedModulesAndShortImagesRaise) {
  for (bool royl : {true, false}) {
    TModuleOptions options;
    options.Royl = royl;
    QByteArray image = Build(options).Image;
    EXPECT_TRUE(ChecksumState(image).Right()) << royl;
    // One more in the low byte of a word (one that does not carry) adds 1
    // to either sum.
    qsizetype at = 16;
    // Starting at 16 and stepping by 4 keeps to the low byte of a word. A byte of FFh is skipped
    // because adding 1 to it would carry.
    while (std::uint8_t(image[at]) == 0xFF)
      at += 4;
    image[at] = char(image[at] + 1);
    const TChecksumState state = ChecksumState(image);
    EXPECT_FALSE(state.Right()) << royl;
    EXPECT_EQ(state.Computed, royl ? state.Stored - 1 : std::uint8_t(state.Stored - 1)) << royl;
  }
  // Images too short for the checksum field raise from ChecksumState just as they do from
  // UpdateChecksum.
  QByteArray shortRoyl(10, '\0');
  qToLittleEndian<quint32>(RoylSignature, shortRoyl.data());
  for (const QByteArray &image : {QByteArray(), QByteArray("abc"), shortRoyl})
    EXPECT_THROW((void)ChecksumState(image), EReadError) << image.size();
}

// The descriptors against the format as the header layout gives it: ROYL
// has its signature, a 16-byte header, the directory offset in the word at
// 6 and a 32-bit word sum with its field at 12; the older format has no
// signature, a 24-byte header with the directory right behind it and a byte
// sum with its field at 3.
TEST(Generations, EachDescriptorSaysWhereItsPartsLie) {
  const TGenerationFormat &royl = GenerationFormat(TGeneration::Royl);
  EXPECT_STREQ(royl.Name, "ROYL");
  EXPECT_EQ(royl.Signature, 0x4C594F52u);
  EXPECT_EQ(royl.HeaderSize, 16);
  EXPECT_EQ(royl.DirectoryField, 6);
  EXPECT_EQ(royl.ChecksumOffset, 12);
  EXPECT_EQ(royl.ChecksumWidth, 4);
  const QByteArray words("\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x05\x00\x00\x00\x07", 13);
  // 1 + FFFFFFFF + 5 wraps to 5 in 32 bits, and the 13th byte is not part of a whole word.
  EXPECT_EQ(royl.Sum(words), 5u); // 1 + FFFFFFFF + 5, the trailing byte left out

  const TGenerationFormat &older = GenerationFormat(TGeneration::Older);
  EXPECT_STREQ(older.Name, "older");
  EXPECT_EQ(older.Signature, 0u);
  EXPECT_EQ(older.HeaderSize, 24);
  // A DirectoryField of -1 means the header holds no pointer to the directory, which then lies at
  // FixedDirectory.
  EXPECT_EQ(older.DirectoryField, -1);
  EXPECT_EQ(older.FixedDirectory, 24);
  EXPECT_EQ(older.ChecksumOffset, 3);
  EXPECT_EQ(older.ChecksumWidth, 1);
  // The older sum adds every one of the 13 bytes and keeps the low byte of 409h.
  EXPECT_EQ(older.Sum(words), 0x09u); // 1 + 4 * FF + 5 + 7 = 409

  // The signature alone decides, whatever else the header holds.
  EXPECT_EQ(&GenerationFormatOf(QByteArray("ROYL", 4)), &royl);
  EXPECT_EQ(&GenerationFormatOf(QByteArray("ROYM", 4)), &older);
  EXPECT_EQ(&GenerationFormatOf(QByteArray("LYOR", 4)), &older);
  EXPECT_THROW((void)GenerationFormatOf(QByteArray("ROY", 3)), EReadError);
}
