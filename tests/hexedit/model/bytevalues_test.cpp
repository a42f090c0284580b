// SPDX-License-Identifier: GPL-3.0-or-later
// The data inspector's codec: every field in both byte orders, the limits of
// each type, negative numbers, 48-bit values, floats and characters; typed
// values back to bytes; and the write-back as one undoable overwrite.
#include "base/exceptions.h"
#include "coretestutil.h"
#include "hexedit/model/bytevalues.h"

#include <gtest/gtest.h>
#include <vector>

using namespace coretest;
using namespace bytevalues;
using F = TField;

namespace {

// Turns hex text such as "0102" into the bytes {1, 2} for Decode.
std::vector<std::uint8_t> HexBytes(const char *hex) {
  const QByteArray bytes = QByteArray::fromHex(hex);
  return {bytes.begin(), bytes.end()};
}

// One decode row: the bytes run from the inspected position on, and only the field's Width bytes
// of them are read.
struct TDecodeCase {
  TField field;
  const char *bytes; // from the position on
  bool bigEndian;
  const char *text;
};

// Trace: Int16 over 01 02 reads 0x0201 = 513 little-endian and 0x0102 = 258 big-endian. UInt48
// big-endian reads 0x010203040506 = 1108152157446 and ignores the trailing 07 08.
TEST(DataInspector, DecodesEveryWidthAndOrder) {
  const TDecodeCase cases[] = {
      // One byte: the order does not matter.
      {F::Binary, "A5", false, "10100101"},
      {F::Binary, "00", true, "00000000"},
      {F::Int8, "80", false, "-128"},
      {F::Int8, "7F", true, "127"},
      {F::Int8, "FF", false, "-1"},
      {F::UInt8, "FF", false, "255"},
      {F::UInt8, "00", true, "0"},
      // 01 02 03 04 05 06 07 08 in both orders.
      {F::Int16, "0102030405060708", false, "513"},
      {F::Int16, "0102030405060708", true, "258"},
      {F::UInt16, "0102", false, "513"},
      {F::UInt32, "0102030405060708", false, "67305985"},
      {F::UInt32, "0102030405060708", true, "16909060"},
      {F::Int32, "01020304", true, "16909060"},
      {F::UInt48, "0102030405060708", false, "6618611909121"},
      {F::UInt48, "0102030405060708", true, "1108152157446"},
      {F::UInt64, "0102030405060708", false, "578437695752307201"},
      {F::UInt64, "0102030405060708", true, "72623859790382856"},
      {F::Int64, "0102030405060708", true, "72623859790382856"},
      // All bits set: the largest unsigned value, -1 signed.
      {F::Int16, "FFFF", false, "-1"},
      {F::UInt16, "FFFF", true, "65535"},
      {F::Int32, "FFFFFFFF", false, "-1"},
      {F::UInt32, "FFFFFFFF", true, "4294967295"},
      {F::UInt48, "FFFFFFFFFFFF", false, "281474976710655"},
      {F::Int64, "FFFFFFFFFFFFFFFF", true, "-1"},
      {F::UInt64, "FFFFFFFFFFFFFFFF", false, "18446744073709551615"},
      // The smallest and largest signed values; the sign bit is in the last
      // byte little-endian and in the first big-endian.
      {F::Int16, "0080", false, "-32768"},
      {F::Int16, "8000", true, "-32768"},
      {F::Int16, "FF7F", false, "32767"},
      {F::Int32, "00000080", false, "-2147483648"},
      {F::Int32, "7FFFFFFF", true, "2147483647"},
      {F::Int64, "8000000000000000", true, "-9223372036854775808"},
      {F::Int64, "FFFFFFFFFFFFFF7F", false, "9223372036854775807"},
      {F::UInt64, "0000000000000080", false, "9223372036854775808"},
      // A 48-bit raw value as an attribute stores it, and only six bytes read.
      {F::UInt48, "6400000000000000", false, "100"},
      {F::UInt48, "000000000064FFFF", true, "100"},
      // Floats, shortest text that reads back as the same value.
      {F::Float32, "0000803F", false, "1"},
      {F::Float32, "3F800000", true, "1"},
      {F::Float32, "C0490FDB", true, "-3.1415927"},
      {F::Float32, "FFFF7F7F", false, "3.4028235e+38"},
      {F::Float32, "01000000", false, "1e-45"},
      {F::Float32, "00000080", false, "-0"},
      {F::Float32, "0000807F", false, "inf"},
      {F::Float32, "FF800000", true, "-inf"},
      {F::Float32, "7FC00000", true, "nan"},
      {F::Float64, "3FF0000000000000", true, "1"},
      {F::Float64, "182D4454FB210940", false, "3.141592653589793"},
      {F::Float64, "3FB999999999999A", true, "0.1"},
      {F::Float64, "FFFFFFFFFFFFEF7F", false, "1.7976931348623157e+308"},
      {F::Float64, "0000000000000001", true, "5e-324"},
      // The character of the byte in the display page (Windows-1252).
      {F::Character, "41", false, "A"},
      {F::Character, "B0", false, "\xc2\xb0"},
      {F::Character, "80", false, "\xe2\x82\xac"},
      {F::Character, "E9", true, "\xc3\xa9"},
      {F::Character, "00", false, "NUL"},
      {F::Character, "1B", false, "ESC"},
      {F::Character, "20", false, "SP"},
      {F::Character, "7F", false, "DEL"},
      {F::Character, "A0", false, "NBSP"},
      {F::Character, "AD", false, "SHY"},
      {F::Character, "81", false, "U+0081"},
  };
  // Each failure names the field, the hex and the byte order.
  for (const auto &c : cases) {
    const std::vector<std::uint8_t> bytes = HexBytes(c.bytes);
    EXPECT_EQ(Decode(c.field, bytes, c.bigEndian), QString::fromUtf8(c.text))
        << Info(c.field).Name << " " << c.bytes << (c.bigEndian ? " BE" : " LE");
  }
}

// For each field and each prefix of 0 to 7 of the seven bytes, the text is empty exactly when
// fewer than Width bytes are there. So every 8-byte field decodes to empty for all seven lengths.
TEST(DataInspector, ValuesRunningPastTheEndAreEmpty) {
  const std::vector<std::uint8_t> seven = HexBytes("01020304050607");
  for (const TFieldInfo &info : Fields()) {
    for (size_t have = 0; have <= seven.size(); ++have) {
      const std::span<const std::uint8_t> bytes(seven.data(), have);
      const bool fits = have >= size_t(info.Width);
      EXPECT_EQ(Decode(info.Field, bytes, false).isEmpty(), !fits) << info.Name << " with " << have;
      EXPECT_EQ(Decode(info.Field, bytes, true).isEmpty(), !fits) << info.Name << " with " << have;
    }
  }
}

// Fields() must list the fields in this table's order. Only Float32, Float64 and Character cannot
// be edited.
TEST(DataInspector, WidthsAndWhatCanBeEdited) {
  const struct {
    TField field;
    int width;
    bool editable;
  } expected[] = {{F::Binary, 1, true},    {F::Int8, 1, true},   {F::UInt8, 1, true},    {F::Int16, 2, true},
                  {F::UInt16, 2, true},    {F::Int32, 4, true},  {F::UInt32, 4, true},   {F::UInt48, 6, true},
                  {F::Int64, 8, true},     {F::UInt64, 8, true}, {F::Float32, 4, false}, {F::Float64, 8, false},
                  {F::Character, 1, false}};
  // The count must match before the loop indexes Fields() by position.
  ASSERT_EQ(Fields().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(Fields()[i].Field, expected[i].field) << i;
    EXPECT_EQ(Info(expected[i].field).Width, expected[i].width) << i;
    EXPECT_EQ(Info(expected[i].field).Editable, expected[i].editable) << i;
  }
}

// One encode row. bytes is null when the text must be refused, and error is then a substring of
// the message.
struct TEncodeCase {
  TField field;
  const char *text;
  bool bigEndian;
  const char *bytes; // expected bytes, or null when refused
  const char *error; // a part of the message when refused
};

// Traces: UInt16 "0x1234" gives 34 12 little-endian and 12 34 big-endian. For Int8, "0xFF" is the
// value 255, which is above 127 and refused. Hex is accepted as 0x1F, 1Fh or $1F, but a bare "FF"
// is refused.
TEST(DataInspector, EncodesTypedValuesAndRefusesBadOnes) {
  const TEncodeCase cases[] = {
      {F::Int8, "-128", false, "80", nullptr},
      {F::Int8, "127", true, "7F", nullptr},
      {F::Int8, "-1", false, "FF", nullptr},
      {F::Int8, "0x7F", false, "7F", nullptr},
      {F::Int8, "128", false, nullptr, "\"128\" is out of range: int8 takes -128 to 127."},
      {F::Int8, "-129", false, nullptr, "int8 takes -128 to 127"},
      {F::Int8, "0xFF", false, nullptr, "out of range"}, // hex is a value, not a bit pattern
      {F::UInt8, "255", false, "FF", nullptr},
      {F::UInt8, "$FF", false, "FF", nullptr},
      {F::UInt8, "0FFh", false, "FF", nullptr},
      {F::UInt8, " +42 ", false, "2A", nullptr},
      {F::UInt8, "-0", false, "00", nullptr},
      {F::UInt8, "256", false, nullptr, "uint8 takes 0 to 255"},
      {F::UInt8, "-1", false, nullptr, "\"-1\" is out of range: uint8 takes 0 to 255."},
      {F::Int16, "-32768", false, "0080", nullptr},
      {F::Int16, "-32768", true, "8000", nullptr},
      {F::Int16, "32767", false, "FF7F", nullptr},
      {F::Int16, "-2", true, "FFFE", nullptr},
      {F::Int16, "32768", false, nullptr, "int16 takes -32768 to 32767"},
      {F::UInt16, "65535", true, "FFFF", nullptr},
      {F::UInt16, "0x1234", false, "3412", nullptr},
      {F::UInt16, "0x1234", true, "1234", nullptr},
      {F::UInt16, "65536", false, nullptr, "uint16 takes 0 to 65535"},
      {F::Int32, "-2147483648", false, "00000080", nullptr},
      {F::Int32, "2147483647", true, "7FFFFFFF", nullptr},
      {F::Int32, "2147483648", false, nullptr, "int32 takes -2147483648 to 2147483647"},
      {F::UInt32, "4294967295", false, "FFFFFFFF", nullptr},
      {F::UInt32, "16909060", false, "04030201", nullptr},
      {F::UInt32, "4294967296", true, nullptr, "uint32 takes 0 to 4294967295"},
      {F::UInt48, "281474976710655", false, "FFFFFFFFFFFF", nullptr},
      {F::UInt48, "0x010203040506", false, "060504030201", nullptr},
      {F::UInt48, "0x010203040506", true, "010203040506", nullptr},
      {F::UInt48, "100", false, "640000000000", nullptr},
      {F::UInt48, "281474976710656", false, nullptr, "uint48 takes 0 to 281474976710655"},
      {F::UInt48, "-1", false, nullptr, "uint48 takes 0 to 281474976710655"},
      {F::Int64, "-9223372036854775808", true, "8000000000000000", nullptr},
      {F::Int64, "9223372036854775807", false, "FFFFFFFFFFFFFF7F", nullptr},
      {F::Int64, "-1", false, "FFFFFFFFFFFFFFFF", nullptr},
      {F::Int64, "9223372036854775808", false, nullptr, "int64 takes -9223372036854775808 to 9223372036854775807"},
      {F::Int64, "-9223372036854775809", false, nullptr, "out of range"},
      {F::UInt64, "18446744073709551615", false, "FFFFFFFFFFFFFFFF", nullptr},
      {F::UInt64, "578437695752307201", true, "0807060504030201", nullptr},
      {F::UInt64, "18446744073709551616", false, nullptr, "uint64 takes 0 to 18446744073709551615"},
      // Text that is no number.
      {F::UInt16, "", false, nullptr, "\"\" is not a whole number: uint16 takes 0 to 65535"},
      {F::Int32, "12.5", false, nullptr, "is not a whole number"},
      {F::Int32, "1e3", false, nullptr, "is not a whole number"},
      {F::UInt8, "0x", false, nullptr, "is not a whole number"},
      {F::UInt8, "12 3", false, nullptr, "is not a whole number"},
      {F::UInt8, "FF", false, nullptr, "(decimal, or hex as 0x1F, 1Fh or $1F)"},
      // The binary byte.
      {F::Binary, "10100101", false, "A5", nullptr},
      {F::Binary, "0100 0001", true, "41", nullptr},
      {F::Binary, "1", false, "01", nullptr},
      {F::Binary, "101000001", false, nullptr, "is not a binary byte"},
      {F::Binary, "102", false, nullptr, "is not a binary byte"},
      {F::Binary, "", false, nullptr, "is not a binary byte"},
      // Fields that only show.
      {F::Float32, "1", false, nullptr, "only shows"},
      {F::Float64, "1", false, nullptr, "only shows"},
      {F::Character, "A", false, nullptr, "only shows"},
  };
  for (const auto &c : cases) {
    // fromLatin1 is used because every text in the table is ASCII.
    const TEncoded encoded = Encode(c.field, QString::fromLatin1(c.text), c.bigEndian);
    const std::string where = std::string(Info(c.field).Name) + " \"" + c.text + (c.bigEndian ? "\" BE" : "\" LE");
    if (c.bytes) {
      EXPECT_TRUE(encoded.Ok()) << where << ": " << encoded.Error.toStdString();
      // Uppercased so that it matches the table's hex.
      EXPECT_EQ(encoded.Bytes.toHex().toUpper(), QByteArray(c.bytes)) << where;
    } else {
      EXPECT_FALSE(encoded.Ok()) << where;
      // A refused text yields no bytes at all.
      EXPECT_TRUE(encoded.Bytes.isEmpty()) << where;
      EXPECT_TRUE(encoded.Error.contains(QString::fromLatin1(c.error))) << where << ": " << encoded.Error.toStdString();
    }
  }
}

// Round trip: for each editable field and both orders, seven patterns cover zero, all ones, the
// sign bit at either end and mixed bytes. Decoding to text and encoding that text back must return
// the same Width bytes.
TEST(DataInspector, DecodedLimitsEncodeBackToTheSameBytes) {
  for (const TFieldInfo &info : Fields()) {
    if (!info.Editable)
      continue;
    for (const bool bigEndian : {false, true})
      for (const char *hex : {"0000000000000000", "FFFFFFFFFFFFFFFF", "8000000000000000", "7FFFFFFFFFFFFFFF",
                              "0000000000000080", "FFFFFFFFFFFFFF7F", "0102030405060708"}) {
        const std::vector<std::uint8_t> bytes = HexBytes(hex);
        const TEncoded back = Encode(info.Field, Decode(info.Field, bytes, bigEndian), bigEndian);
        ASSERT_TRUE(back.Ok()) << info.Name << " " << hex << ": " << back.Error.toStdString();
        // Only the first info.Width bytes of the 8-byte pattern are expected back.
        EXPECT_EQ(back.Bytes, QByteArray(reinterpret_cast<const char *>(bytes.data()), info.Width))
            << info.Name << " " << hex << (bigEndian ? " BE" : " LE");
      }
  }
}

// core is loaded fresh for each test. The tests below treat byte p of Seq(16) as holding p.
class InspectorOverwrite : public ::testing::Test {
protected:
  THexEditorCore core;
  void SetUp() override { Load(core, Seq(16)); }
};

TEST_F(InspectorOverwrite, ChangesExactlyItsBytesAsOneUndoableStep) {
  // Byte 2 is marked modified beforehand, to show that Overwrite adds marks only for the bytes it
  // changes and that Undo keeps the earlier mark.
  core.SetByteModified(2, true);
  // Saved so the test can check that Undo removes exactly the one step Overwrite added.
  const qint32 stepsBefore = core.UndoStorage().StepCount();
  // 04 05 06 07 08 09 become 04 AA 06 BB CC 09: three bytes differ.
  Overwrite(core, 4, QByteArray::fromHex("04AA06BBCC09"));
  std::vector<std::uint8_t> expected = Seq(16);
  expected[5] = 0xAA;
  expected[7] = 0xBB;
  expected[8] = 0xCC;
  EXPECT_EQ(Bytes(core), expected);
  EXPECT_EQ(core.DataSize(), 16);
  EXPECT_TRUE(core.DataModified());
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Inspector"));
  // The marks are byte 2 from before plus 5, 7 and 8; bytes 4, 6 and 9 are written with their own
  // values and stay unmarked.
  for (qint32 p = 0; p < 16; ++p)
    EXPECT_EQ(core.IsByteModified(p), p == 2 || p == 5 || p == 7 || p == 8) << p;

  ASSERT_TRUE(core.CanUndo());
  core.Undo();
  EXPECT_EQ(Bytes(core), Seq(16));
  EXPECT_EQ(core.UndoStorage().StepCount(), stepsBefore);
  for (qint32 p = 0; p < 16; ++p)
    EXPECT_EQ(core.IsByteModified(p), p == 2) << p;
}

TEST_F(InspectorOverwrite, OneChangedByteIsOneStepThatRedoes) {
  // Byte 1 already holds 01, so only byte 0 changes, and that still makes one step.
  Overwrite(core, 0, QByteArray::fromHex("FF01"));
  EXPECT_EQ(core.ByteAt(0), 0xFF);
  EXPECT_EQ(core.UndoStorage().StepCount(), 1);
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Inspector"));
  core.Undo();
  EXPECT_EQ(Bytes(core), Seq(16));
  // Redo reports success and puts FF back at byte 0.
  ASSERT_TRUE(core.Redo());
  EXPECT_EQ(core.ByteAt(0), 0xFF);
}

TEST_F(InspectorOverwrite, NeverInsertsInInsertMode) {
  // Even in insert mode, the two bytes replace bytes 14 and 15 and the data stays 16 bytes long.
  core.SetInsertMode(true);
  Overwrite(core, 14, QByteArray::fromHex("EEFF"));
  std::vector<std::uint8_t> expected = Seq(16);
  expected[14] = 0xEE;
  expected[15] = 0xFF;
  EXPECT_EQ(Bytes(core), expected);
  core.Undo();
  EXPECT_EQ(Bytes(core), Seq(16));
}

TEST_F(InspectorOverwrite, SameValueRecordsNothing) {
  bool changed = false;
  core.OnChange = [&] { changed = true; };
  // 03 04 05 at position 3 equals what is already there, so no step is recorded, nothing counts as
  // modified and OnChange is never called.
  Overwrite(core, 3, QByteArray::fromHex("030405"));
  EXPECT_EQ(core.UndoStorage().StepCount(), 0);
  EXPECT_FALSE(core.DataModified());
  EXPECT_FALSE(changed);
}

TEST_F(InspectorOverwrite, PastTheEndRaisesAndChangesNothing) {
  // Six bytes at 12 would end at 18, past the 16 there are, and a negative position throws as
  // well. Neither call changes bytes or records a step.
  EXPECT_THROW(Overwrite(core, 12, QByteArray::fromHex("FFFFFFFFFFFF")), EHexEditor);
  EXPECT_THROW(Overwrite(core, -1, QByteArray::fromHex("FF")), EHexEditor);
  EXPECT_EQ(Bytes(core), Seq(16));
  EXPECT_EQ(core.UndoStorage().StepCount(), 0);
}

} // namespace
