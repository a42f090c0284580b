// SPDX-License-Identifier: GPL-3.0-or-later
// The go-to field: every number form, steps from the caret, "end", the
// limits of the data and text that is no offset.
#include "hexedit/model/gotooffset.h"
#include "hexedit/model/numbertext.h"

#include <gtest/gtest.h>

namespace {

// 4096 (0x1000) bytes, caret at 100.
constexpr qint64 Size = 4096;
// Signed text counts from this caret: "+16" gives 116, "-16" gives 84, "-100" lands on 0 and
// "+3996" on Size.
constexpr qint64 Caret = 100;

// One accepted input and the offset it must give.
struct TAccepted {
  const char *text;
  qint64 offset;
};

// Size itself, 4096, is a valid target, and "end" names it in any case and with spaces around it.
// Hex takes a 0x prefix, an h suffix or a $ prefix, while unmarked digits are decimal, leading
// zeros included.
TEST(GotoOffset, AcceptsEveryForm) {
  const TAccepted cases[] = {
      {"0x1F0", 0x1F0}, {"0X1f0", 0x1F0}, {"1F0h", 0x1F0}, {"1f0H", 0x1F0}, {"$1F0", 0x1F0},  {"$1f0", 0x1F0},
      {"496", 496},     {" 496\t", 496},  {"0", 0},        {"4096", 4096},  {"0x1000", 4096}, {"+16", 116},
      {"-16", 84},      {"+0x10", 116},   {"-$10", 84},    {"-10h", 84},    {"+0", 100},      {"-100", 0},
      {"+3996", 4096},  {"end", 4096},    {"END", 4096},   {" End ", 4096}, {"0FFh", 255},    {"00496", 496},
  };
  for (const auto &c : cases) {
    const TGotoOffset result = ParseGotoOffset(QString::fromLatin1(c.text), Caret, Size);
    // The error is streamed so that a refused form shows why.
    EXPECT_TRUE(result.Ok()) << c.text << ": " << result.Error.toStdString();
    EXPECT_EQ(result.Offset, c.offset) << c.text;
  }
}

// Each entry lands just past a limit or overflows 64 bits: "-101" is 100 - 101 = -1 and "+3997" is
// 4097. The last three must still report the range rather than fail as malformed text.
TEST(GotoOffset, RefusesOffsetsOutsideTheDataNamingTheRange) {
  const char *outside[] = {"4097",
                           "0x1001",
                           "1001h",
                           "-101",
                           "+3997",
                           "-0x1000",
                           "99999999999999999999999",
                           "0xFFFFFFFFFFFFFFFF",
                           "+0x7FFFFFFFFFFFFFFF",
                           "-9223372036854775808"};
  for (const char *text : outside) {
    const TGotoOffset result = ParseGotoOffset(QString::fromLatin1(text), Caret, Size);
    EXPECT_FALSE(result.Ok()) << text;
    EXPECT_EQ(result.Offset, -1) << text;
    EXPECT_TRUE(result.Error.contains(QStringLiteral("lies outside the data"))) << result.Error.toStdString();
    EXPECT_TRUE(result.Error.contains(QStringLiteral("from 0 to 4096 (0x1000)"))) << result.Error.toStdString();
  }
}

// Refused here are hex letters without a marker ("1F0", "ff"), two markers, doubled signs,
// fractions, exponents and binary. The last entry holds non-ASCII bytes, so the loop reads with
// fromUtf8. Even these errors name the valid range.
TEST(GotoOffset, RefusesTextThatIsNoOffset) {
  const char *garbage[] = {"",    "   ", "1F0",    "0x",    "$",    "h",    "12g", "--5",   "+-5",
                           "1.5", "1e3", "0x1F0h", "$0x10", "e nd", "end1", "ff",  "0b101", "\xc3\xa9"};
  for (const char *text : garbage) {
    const TGotoOffset result = ParseGotoOffset(QString::fromUtf8(text), Caret, Size);
    EXPECT_FALSE(result.Ok()) << text;
    EXPECT_TRUE(result.Error.contains(QStringLiteral("is not an offset"))) << result.Error.toStdString();
    EXPECT_TRUE(result.Error.contains(QStringLiteral("from 0 to 4096 (0x1000)"))) << result.Error.toStdString();
  }
}

// With no data the only target is 0, which "end" also gives.
TEST(GotoOffset, EmptyDataTakesOnlyZero) {
  EXPECT_EQ(ParseGotoOffset(u"0", 0, 0).Offset, 0);
  EXPECT_EQ(ParseGotoOffset(u"end", 0, 0).Offset, 0);
  const TGotoOffset one = ParseGotoOffset(u"1", 0, 0);
  EXPECT_FALSE(one.Ok());
  EXPECT_TRUE(one.Error.contains(QStringLiteral("from 0 to 0 (0x0)"))) << one.Error.toStdString();
}

// Magnitude is unsigned 64-bit, so UINT64_MAX fits and one more is TooLarge. A stray character
// outranks overflow, making "99999999999999999999x" Malformed, and "-0" keeps its negative sign.
TEST(NumberText, SignsMagnitudesAndLimits) {
  struct TCase {
    const char *text;
    TNumberText::TStatus status;
    bool hasSign, negative;
    std::uint64_t magnitude;
  };
  using S = TNumberText::TStatus;
  const TCase cases[] = {
      {"18446744073709551615", S::Ok, false, false, UINT64_MAX},
      {"0xFFFFFFFFFFFFFFFF", S::Ok, false, false, UINT64_MAX},
      {"18446744073709551616", S::TooLarge, false, false, 0},
      {"0x10000000000000000", S::TooLarge, false, false, 0},
      {"-0", S::Ok, true, true, 0},
      {"+7", S::Ok, true, false, 7},
      {"-$Ab", S::Ok, true, true, 0xAB},
      {"99999999999999999999x", S::Malformed, false, false, 0},
      {"- 5", S::Malformed, true, true, 0},
  };
  for (const auto &c : cases) {
    const TNumberText n = ParseNumberText(QString::fromLatin1(c.text));
    EXPECT_EQ(n.Status, c.status) << c.text;
    // Sign and magnitude are checked only for Ok results.
    if (c.status == S::Ok) {
      EXPECT_EQ(n.HasSign, c.hasSign) << c.text;
      EXPECT_EQ(n.Negative, c.negative) << c.text;
      EXPECT_EQ(n.Magnitude, c.magnitude) << c.text;
    }
  }
  // The sign comes before the 0x prefix, digits are upper case and zero prints as "0x0".
  EXPECT_EQ(HexNumberText(0x1F0), QStringLiteral("0x1F0"));
  EXPECT_EQ(HexNumberText(-5), QStringLiteral("-0x5"));
  EXPECT_EQ(HexNumberText(0), QStringLiteral("0x0"));
}

} // namespace
