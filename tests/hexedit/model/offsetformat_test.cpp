// SPDX-License-Identifier: GPL-3.0-or-later
// The offset gutter's format language, its texts and the handler hook.
#include "base/exceptions.h"
#include "hexedit/model/offsetformat.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Sources = THexOffsetFormat::TUnitSources;

// Runs Parse and returns the message of the EHexEditor it throws, or the marker "<no error>" when
// Parse returns normally; exceptions of any other type pass through to the test.
QString ParseError(THexOffsetFormat &format, const QString &text, Sources sources = {}) {
  try {
    format.Parse(text, sources);
  } catch (const EHexEditor &e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

// One row of the text table: a format text, the position to print, whether hex digits come out in
// lower case, and the expected text.
struct TextCase {
  const char *format;
  qint64 position;
  bool lower;
  const char *expected;
};

TEST(OffsetFormat, TextsOfFormats) {
  // In "4%8!10:|h" the run before "%" is the bytes per unit, the run before "!" the minimum
  // digits, the number before ":" the radix in hex, and the text around "|" the prefix and suffix.
  // Traced at 0x100: 0x100 / 4 = 0x40, padded to 8 digits, then "h" is appended, giving
  // "00000040h". At 7 the division truncates: 7 / 4 = 1.
  const TextCase cases[] = {
      {"-!10:0x|", 0x1F0, false, "0x1F0"},
      {"-!10:0x|", 0, false, "0x0"},
      {"4%8!10:|h", 0x100, false, "00000040h"},
      {"4%8!10:|h", 7, false, "00000001h"},
      {"-!A:|", 1234, false, "1234"},
      {"0!10:|", 0, false, ""},
      {"0!10:|", 0x1A, false, "1A"},
      {"0!10:|", 0x1A, true, "1a"},
      {"5!10:<|>", 1, false, "<00001>"},
      {"!2:|", 5, false, "101"},
      {"2%4!2:b|", 12, false, "b0110"},
      {"8%10:|", 0x7F, false, "F"},
      {"-!10:0X|", 0xAB, true, "0Xab"}, // only the digits change case
      {"%10:|", 0x30, false, "30"},     // a bare "%" follows the ruler unit (1)
      {"10:pre|suf|x", 3, false, "pre3suf|x"},
      {"", 0x1234, false, ""},
      {"10:|", -1, false, "FFFFFFFFFFFFFFFF"}, // the division is unsigned
  };
  for (const auto &c : cases) {
    THexOffsetFormat format;
    // Each case gets a fresh format parsed with empty sources, so a bare "%" here sees a ruler
    // unit of 1.
    format.Parse(QString::fromLatin1(c.format), {});
    EXPECT_EQ(format.GetOffsetText(c.position, c.lower), QString::fromLatin1(c.expected)) << c.format;
  }
}

TEST(OffsetFormat, BareMarksTakeTheRulerUnitAndOneDigit) {
  // Under a ruler unit of 2, so that following it shows in the text.
  const struct {
    const char *format;
    qint64 position;
    const char *expected;
  } cases[] = {
      {"%10:|", 0x10, "8"},   // no run before "%": the ruler unit
      {"10:|", 0x10, "8"},    // no "%" at all: the same
      {"1%10:|", 0x10, "10"}, // an explicit unit is fixed
      {"!10:|", 0, "0"},      // no run before "!": one digit, not none
      {"!10:|", 0x1E, "F"},   // and more where the number needs them
      {"%!2:|", 6, "11"},     // both bare
      {"0!10:|", 0, ""},      // zero digits only when written
  };
  for (const auto &c : cases) {
    THexOffsetFormat format;
    // The sources are bytes per row, bytes per column and ruler unit, in that order, as the later
    // tests show. With a ruler unit of 2, 0x10 / 2 = 8.
    format.Parse(QString::fromLatin1(c.format), Sources{16, 2, 2});
    EXPECT_EQ(format.GetOffsetText(c.position, false), QString::fromLatin1(c.expected)) << c.format;
  }
  THexOffsetFormat bare;
  bare.Parse(QStringLiteral("%10:|"), Sources{16, 2, 2});
  EXPECT_TRUE(bare.UnitFollowsRulerUnit());
  // The ruler unit is followed after the parse too: 0x10 / 4 = 4.
  bare.RulerUnitChanged(4);
  EXPECT_EQ(bare.GetOffsetText(0x10, false), QStringLiteral("4"));
}

TEST(OffsetFormat, ParsedValuesOfTheDefault) {
  // A new format is already parsed from the default text: the "-" before "!" turns on automatic
  // width, and the bare "%" leaves the unit following the ruler unit.
  THexOffsetFormat format;
  EXPECT_EQ(format.Format(), QStringLiteral("-!10:0x|"));
  EXPECT_EQ(format.Prefix(), QStringLiteral("0x"));
  EXPECT_EQ(format.Suffix(), QString());
  EXPECT_EQ(format.Radix(), 16);
  EXPECT_EQ(format.Unit(), 1);
  EXPECT_EQ(format.MinDigits(), 1);
  EXPECT_TRUE(format.AutoWidth());
  EXPECT_TRUE(format.UnitFollowsRulerUnit());
  EXPECT_FALSE(format.UnitFollowsBytesPerRow());
  EXPECT_FALSE(format.UnitFollowsBytesPerColumn());
}

TEST(OffsetFormat, ErrorsCarryTheirTexts) {
  // Radix runs are read and reported in hex, so "11" is 17 and falls outside 02h..10h. The unit
  // run is also read in hex but reported in decimal, so "10%" shows as 16.
  const struct {
    const char *format;
    const char *message;
  } cases[] = {
      {"-!11:|", "Invalid radix in offset format (11h), allowed: 02h..10h"},
      {"-!1:|", "Invalid radix in offset format (1h), allowed: 02h..10h"},
      {"-!110:|", "Invalid radix in offset format (110h), allowed: 02h..10h"},
      {"-!10|", "Missing char in offset format: :"},
      {"-!:x|", "Missing char in offset format: number radix"},
      {"-!10:0x", "Missing char in offset format: |"},
      {"3%10:|", "Invalid bytes per unit value 3, allowed: 1,2,4,8"},
      {"10%10:|", "Invalid bytes per unit value 16, allowed: 1,2,4,8"},
  };
  for (const auto &c : cases) {
    THexOffsetFormat format;
    EXPECT_EQ(ParseError(format, QString::fromLatin1(c.format)), QString::fromLatin1(c.message)) << c.format;
  }
}

TEST(OffsetFormat, FailedParseKeepsThePreviousFormat) {
  THexOffsetFormat format;
  format.Parse(QStringLiteral("4%8!10:|h"), {});
  // A rejected text leaves both the stored format and its output as they were.
  EXPECT_NE(ParseError(format, QStringLiteral("-!11:|")), QStringLiteral("<no error>"));
  EXPECT_EQ(format.Format(), QStringLiteral("4%8!10:|h"));
  EXPECT_EQ(format.GetOffsetText(0x100, false), QStringLiteral("00000040h"));
}

TEST(OffsetFormat, UnitFollowsBytesPerRowUncheckedAfterTheParse) {
  THexOffsetFormat format;
  // Under "R%" the bytes per row become the unit, and the parse checks that value: 16 is not one
  // of 1, 2, 4 or 8.
  EXPECT_EQ(ParseError(format, QStringLiteral("R%-!10:0x|"), Sources{16, 2, 1}),
            QStringLiteral("Invalid bytes per unit value 16, allowed: 1,2,4,8"));
  format.Parse(QStringLiteral("r%-!10:0x|"), Sources{8, 2, 1});
  EXPECT_TRUE(format.UnitFollowsBytesPerRow());
  EXPECT_EQ(format.GetOffsetText(0x40, false), QStringLiteral("0x8"));
  // After the parse, row changes are taken unchecked: 0x40 / 16 = 4.
  format.BytesPerRowChanged(16);
  EXPECT_EQ(format.GetOffsetText(0x40, false), QStringLiteral("0x4"));
  format.BytesPerColumnChanged(1);
  format.RulerUnitChanged(2);
  // Column and ruler changes leave a row-following unit at 16.
  EXPECT_EQ(format.Unit(), 16);
  // A unit of 256 counts rows of 256 bytes; it must not become 0 (a byte).
  format.BytesPerRowChanged(256);
  // 0x400 / 256 = 4.
  EXPECT_EQ(format.GetOffsetText(0x400, false), QStringLiteral("0x4"));
}

TEST(OffsetFormat, UnitFollowsColumnOrRulerUnit) {
  THexOffsetFormat byColumn;
  // "c%" takes the bytes per column: 0x10 / 4 = 4, and after the column grows to 8, 0x10 / 8 = 2.
  // Ruler changes do not move it.
  byColumn.Parse(QStringLiteral("c%10:|"), Sources{16, 4, 1});
  EXPECT_EQ(byColumn.GetOffsetText(0x10, false), QStringLiteral("4"));
  byColumn.BytesPerColumnChanged(8);
  byColumn.RulerUnitChanged(1);
  EXPECT_EQ(byColumn.GetOffsetText(0x10, false), QStringLiteral("2"));

  THexOffsetFormat byRuler;
  // With no "%" the unit is the ruler unit: 0x10 / 2 = 8, then 0x10 / 8 = 2. A change to the bytes
  // per row does not move it.
  byRuler.Parse(QStringLiteral("10:|"), Sources{16, 2, 2});
  EXPECT_EQ(byRuler.GetOffsetText(0x10, false), QStringLiteral("8"));
  byRuler.RulerUnitChanged(8);
  byRuler.BytesPerRowChanged(1);
  EXPECT_EQ(byRuler.GetOffsetText(0x10, false), QStringLiteral("2"));
}

TEST(OffsetFormat, AutomaticWidthFromTheLastRow) {
  // 512 bytes at 16 per row: the last row starts at 1F0h.
  THexOffsetFormat format;
  // GutterCharacters formats the last row's offset. Under automatic width it raises MinDigits to
  // that offset's digit count, here 3 for 1F0, so later texts are zero-padded to 3 digits. In
  // these four cases the count returned is one more than the prefix, digits and suffix together: 2
  // + 3 + 1 = 6.
  EXPECT_EQ(format.GutterCharacters(0x1F0, false), 6);
  EXPECT_EQ(format.MinDigits(), 3);
  EXPECT_EQ(format.GetOffsetText(0, false), QStringLiteral("0x000"));
  EXPECT_EQ(format.GetOffsetText(0x10, false), QStringLiteral("0x010"));

  THexOffsetFormat decimal;
  decimal.Parse(QStringLiteral("4%-!A:|"), {});
  // 4000 / 4 = 1000, which has 4 decimal digits. Then 8 / 4 = 2 is padded to "0002".
  EXPECT_EQ(decimal.GutterCharacters(4000, false), 5); // 1000 steps: 4 digits
  EXPECT_EQ(decimal.GetOffsetText(8, false), QStringLiteral("0002"));

  THexOffsetFormat fixed;
  fixed.Parse(QStringLiteral("2!10:|"), {});
  // Without "-" the minimum stays 2, even though 12345 needs 5 digits.
  EXPECT_EQ(fixed.GutterCharacters(0x12345, false), 6);
  EXPECT_EQ(fixed.MinDigits(), 2);

  THexOffsetFormat empty;
  empty.Parse(QString(), {});
  EXPECT_EQ(empty.GutterCharacters(0x12345, false), 1);
}

TEST(OffsetFormat, HugeNumbersAreBounded) {
  THexOffsetFormat format;
  // The digit run is bounded to 256 digits. At 187 the oversized unit run ends as the largest
  // qint64 before the unit check rejects it.
  format.Parse(QStringLiteral("FFFFFFFFFFFFFFFFFFFF!10:|"), {});
  EXPECT_EQ(format.MinDigits(), 256);
  EXPECT_EQ(format.GetOffsetText(1, false).size(), 256);
  EXPECT_EQ(ParseError(format, QStringLiteral("FFFFFFFFFFFFFFFFFFFF1%10:|")),
            QStringLiteral("Invalid bytes per unit value 9223372036854775807, allowed: 1,2,4,8"));
}

TEST(OffsetFormat, NumberRoutine) {
  // Digits are read as hex in either case, and empty text gives 0. A non-hex character is named in
  // upper case in the error.
  EXPECT_EQ(THexOffsetFormat::FormatNumber(QStringLiteral("1aF")), 0x1AF);
  EXPECT_EQ(THexOffsetFormat::FormatNumber(QString()), 0);
  try {
    (void)THexOffsetFormat::FormatNumber(QStringLiteral("1g"));
    FAIL() << "no error";
  } catch (const EHexEditor &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid character G, cannot convert using radix 10h"));
  }
}

TEST(OffsetFormat, HandlerReplacesTheFormat) {
  THexOffsetFormat format;
  std::vector<std::pair<qint64, bool>> calls;
  // The handler's text replaces the formatted text, and it always receives an empty string to
  // fill. GutterCharacters calls it with the last offset while OffsetIsMaximal is true, and
  // "@1000" gives 5 + 1 = 6.
  format.OnGetOffsetText = [&](qint64 number, QString &text) {
    calls.emplace_back(number, format.OffsetIsMaximal());
    EXPECT_TRUE(text.isEmpty());
    text = QStringLiteral("@%1").arg(number);
  };
  EXPECT_EQ(format.GutterCharacters(1000, false), 6);
  EXPECT_TRUE(format.OffsetIsMaximal());
  EXPECT_EQ(format.GetOffsetText(7, false), QStringLiteral("@7"));
  EXPECT_FALSE(format.OffsetIsMaximal());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(qint64(1000), true));
  EXPECT_EQ(calls[1], std::make_pair(qint64(7), false));
}

TEST(OffsetFormat, RequestsInsideTheHandlerUseTheFormat) {
  THexOffsetFormat format;
  int depth = 0;
  // Calls made from inside the handler skip it and use the parsed format, so the handler runs once
  // and wraps "0xab".
  format.OnGetOffsetText = [&](qint64 number, QString &text) {
    ++depth;
    text = QStringLiteral("[%1]").arg(format.GetOffsetText(number, true));
    (void)format.GutterCharacters(number, false); // must not recurse either
  };
  EXPECT_EQ(format.GetOffsetText(0xAB, true), QStringLiteral("[0xab]"));
  EXPECT_EQ(depth, 1);
}

TEST(OffsetFormat, HandlerExceptionClearsTheReentryFlag) {
  THexOffsetFormat format;
  bool fail = true;
  format.OnGetOffsetText = [&](qint64, QString &text) {
    if (fail)
      throw std::runtime_error("handler");
    text = QStringLiteral("ok");
  };
  // The exception leaves GetOffsetText, but the next call still reaches the handler instead of
  // being treated as a call from inside it.
  EXPECT_THROW((void)format.GetOffsetText(1, false), std::runtime_error);
  fail = false;
  EXPECT_EQ(format.GetOffsetText(1, false), QStringLiteral("ok"));
}

} // namespace
