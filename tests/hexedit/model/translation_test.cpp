// SPDX-License-Identifier: GPL-3.0-or-later
// Character translation, code pages, 16-bit units and hex text, headless.
#include "base/exceptions.h"
#include "hexedit/model/codepages.h"
#include "hexedit/model/translation.h"

#include <gtest/gtest.h>
#include <vector>

using Kind = THexTranslationKind;

namespace {

const Kind AllKinds[] = {Kind::tkAsIs, Kind::tkDos8, Kind::tkASCII, Kind::tkMac, Kind::tkBCD, Kind::tkCustom};

THexTranslator Translator(Kind kind, char mask = '.') {
  THexTranslator t;
  t.SetTranslation(kind);
  t.SetMaskChar(mask);
  return t;
}

} // namespace

// --------------------------------------------------------------- every kind

class TranslationKind : public ::testing::TestWithParam<Kind> {};

// Typing the character shown for a byte gives the byte back, and showing the
// byte a character types gives the character, wherever both are defined.
TEST_P(TranslationKind, DataByteAndCharacterRoundTrip) {
  for (const bool masking : {true, false}) {
    THexTranslator t = Translator(GetParam(), masking ? '.' : '\0');
    if (!masking)
      t.SetMaskedSet({});
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
      if (!HasDisplayChar(GetParam(), std::uint8_t(b)))
        continue; // shown by a stand-in
      const std::uint8_t c = t.DataByteToChar(std::uint8_t(b));
      if (masking && c == '.' && b != t.CharToDataByte('.'))
        continue; // masked or without a character
      const std::uint8_t back = t.CharToDataByte(c);
      if (back == 0)
        continue; // the character types nothing
      EXPECT_EQ(back, b) << "data byte " << b << " shown as " << int(c);
      ++defined;
    }
    for (int c = 0; c < 256; ++c) {
      const std::uint8_t b = t.CharToDataByte(std::uint8_t(c));
      if (b == 0 || t.IsMasked(std::uint8_t(c)))
        continue;
      EXPECT_EQ(t.DataByteToChar(b), c) << "character " << c << " typed as " << int(b);
    }
    // Every kind shows and types at least the printable ASCII range.
    EXPECT_GE(defined, 95) << masking;
  }
}

// The masked set holds: no masked byte is ever typed, and a masked display
// character is shown as MaskChar whatever the translation.
TEST_P(TranslationKind, MaskedSetIsNeverShownOrTyped) {
  const THexTranslator t = Translator(GetParam());
  for (int v = 0; v < 256; ++v) {
    const std::uint8_t typed = t.CharToDataByte(std::uint8_t(v));
    EXPECT_TRUE(typed == 0 || !t.IsMasked(typed)) << v;
    EXPECT_FALSE(t.IsMasked(t.DataByteToChar(std::uint8_t(v)))) << v;
  }
}

// The buffer forms used by searching agree with each other: display to data
// and back is the identity wherever the data byte has a display character.
TEST_P(TranslationKind, BufferTranslationRoundTrips) {
  const Kind kind = GetParam();
  std::vector<std::uint8_t> data(256), shown(256), back(256);
  for (int v = 0; v < 256; ++v)
    data[v] = std::uint8_t(v);
  TranslateToAnsi(kind, data.data(), shown.data(), 256);
  TranslateFromAnsi(kind, shown.data(), back.data(), 256);
  int defined = 0;
  for (int v = 0; v < 256; ++v)
    if (HasDisplayChar(kind, std::uint8_t(v))) {
      EXPECT_EQ(back[v], v) << v;
      ++defined;
    }
  EXPECT_GE(defined, 128);
  // In place gives the same as into another buffer.
  std::vector<std::uint8_t> inPlace = data;
  TranslateToAnsi(kind, inPlace.data(), inPlace.data(), 256);
  EXPECT_EQ(inPlace, shown);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, TranslationKind, ::testing::ValuesIn(AllKinds));

// --------------------------------------------------------------- the tables

TEST(TranslationTables, MacAndEbcdicArePermutationsWithTheirInverse) {
  for (const Kind kind : {Kind::tkMac, Kind::tkBCD, Kind::tkCustom}) {
    const THexTable &toDisplay = DataToDisplayTable(kind);
    const THexTable &toData = DisplayToDataTable(kind);
    for (int v = 0; v < 256; ++v) {
      EXPECT_EQ(toData[toDisplay[v]], v) << int(kind) << " " << v;
      EXPECT_EQ(toDisplay[toData[v]], v) << int(kind) << " " << v;
    }
  }
  // Spot values of the two tables.
  EXPECT_EQ(DataToDisplayTable(Kind::tkMac)[0x7F], 0x7F);
  EXPECT_EQ(DataToDisplayTable(Kind::tkMac)[0xFF], 0xAF);
  EXPECT_EQ(DataToDisplayTable(Kind::tkBCD)[0x04], 0xF7);
  EXPECT_EQ(DisplayToDataTable(Kind::tkBCD)['0'], 0xF0);
  EXPECT_EQ(DisplayToDataTable(Kind::tkBCD)['a'], 0x81);
}

TEST(TranslationTables, CustomPairIsSharedAndReplaceable) {
  THexTable toDisplay{}, toData{};
  for (int v = 0; v < 256; ++v) {
    toDisplay[v] = std::uint8_t(255 - v);
    toData[v] = std::uint8_t(255 - v);
  }
  SetCustomTranslation(toDisplay, toData);
  const THexTranslator t = Translator(Kind::tkCustom);
  EXPECT_EQ(t.DataByteToChar(0xBE), 'A');
  EXPECT_EQ(t.CharToDataByte('A'), 0xBE);
  THexTable identity{};
  for (int v = 0; v < 256; ++v)
    identity[v] = std::uint8_t(v);
  SetCustomTranslation(identity, identity);
  EXPECT_EQ(t.DataByteToChar('A'), 'A');
}

// --------------------------------------------------------------- the documented cases

TEST(Translation, CharactersShownAndTyped) {
  struct Case {
    Kind kind;
    char mask;
    std::uint8_t data;
    std::uint8_t shown;
  };
  const Case shownCases[] = {
      {Kind::tkASCII, '.', 0xC4, '.'}, {Kind::tkASCII, '*', 0xC4, '*'}, {Kind::tkBCD, '.', 0xC1, 'A'},
      {Kind::tkBCD, '.', 0x40, ' '},   {Kind::tkMac, '.', 0x80, 0xC4},  {Kind::tkAsIs, '\0', 0x07, 0x07},
      {Kind::tkAsIs, '.', 0x07, '.'},  {Kind::tkDos8, '.', 0x82, 0xE9}, {Kind::tkDos8, '.', 0x9C, 0xA3},
      {Kind::tkDos8, '.', 0xB0, '.'},  {Kind::tkDos8, '\0', 0xB0, '?'}, {Kind::tkASCII, '.', 'A', 'A'},
  };
  for (const Case &c : shownCases)
    EXPECT_EQ(Translator(c.kind, c.mask).DataByteToChar(c.data), c.shown) << int(c.kind) << " " << int(c.data);

  struct Typed {
    Kind kind;
    std::uint8_t typed;
    std::uint8_t data;
  };
  const Typed typedCases[] = {
      {Kind::tkASCII, 0xC4, 0},   {Kind::tkASCII, 'z', 'z'},  {Kind::tkBCD, 'A', 0xC1},
      {Kind::tkDos8, 0xE9, 0x82}, {Kind::tkDos8, 0x80, 0},    {Kind::tkDos8, 0x1F, 0},
      {Kind::tkAsIs, 0x07, 0},    {Kind::tkAsIs, 0xC4, 0xC4}, {Kind::tkMac, 0xC4, 0x80},
  };
  for (const Typed &c : typedCases)
    EXPECT_EQ(Translator(c.kind).CharToDataByte(c.typed), c.data) << int(c.kind) << " " << int(c.typed);
}

TEST(Translation, NoTranslationInUnicodeMode) {
  THexTranslator t;
  EXPECT_TRUE(t.SetTranslation(Kind::tkMac));
  EXPECT_TRUE(t.SetUnicodeChars(true));
  EXPECT_EQ(t.Translation(), Kind::tkAsIs); // switching Unicode on resets it
  try {
    t.SetTranslation(Kind::tkDos8);
    ADD_FAILURE() << "no error";
  } catch (const EHexEditor &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Translations cannot be used in unicode mode"));
  }
  EXPECT_EQ(t.Translation(), Kind::tkAsIs);
  EXPECT_FALSE(t.SetTranslation(Kind::tkAsIs)); // allowed, and unchanged
  EXPECT_TRUE(t.SetUnicodeChars(false));
  EXPECT_TRUE(t.SetTranslation(Kind::tkDos8));
}

TEST(Translation, SettersReportChanges) {
  THexTranslator t;
  EXPECT_FALSE(t.SetMaskChar('.'));
  EXPECT_TRUE(t.SetMaskChar('*'));
  EXPECT_FALSE(t.SetSwapNibbles(false));
  EXPECT_TRUE(t.SetSwapNibbles(true));
  EXPECT_STREQ(t.HexDigits(), "0123456789ABCDEF");
  EXPECT_TRUE(t.SetHexLowerCase(true));
  EXPECT_STREQ(t.HexDigits(), "0123456789abcdef");
  EXPECT_TRUE(t.IsMasked(0) && t.IsMasked(31) && !t.IsMasked(32) && !t.IsMasked(127));
}

TEST(Translation, SixteenBitUnitsFollowTheByteOrder) {
  THexTranslator t;
  t.SetUnicodeChars(true);
  std::uint8_t bytes[2];
  EXPECT_EQ(t.UnitFromBytes(0x41, 0x04), u'\u0441');
  t.UnitToBytes(u'\u0441', bytes);
  EXPECT_EQ(bytes[0], 0x41);
  EXPECT_EQ(bytes[1], 0x04);
  EXPECT_EQ(t.WidenText("A\x80"), QByteArray("A\0\xAC\x20", 4)); // the euro sign is U+20AC
  EXPECT_EQ(t.UnitToDisplay(0x0007), QChar('.'));
  EXPECT_EQ(t.UnitToDisplay(0x0107), QChar(0x0107));

  t.SetUnicodeBigEndian(true);
  EXPECT_EQ(t.UnitFromBytes(0x41, 0x04), u'\u4104');
  t.UnitToBytes(u'\u0441', bytes);
  EXPECT_EQ(bytes[0], 0x04);
  EXPECT_EQ(bytes[1], 0x41);
  EXPECT_EQ(t.WidenText("A"), QByteArray("\0A", 2));
}

// --------------------------------------------------------------- code pages

TEST(CodePages, ConversionsAndLowerCase) {
  EXPECT_EQ(codepages::OemToAnsi(0x82), 0xE9); // é
  EXPECT_EQ(codepages::OemToAnsi(0xE1), 0xDF); // ß
  EXPECT_EQ(codepages::OemToAnsi(0xC4), -1);   // a box-drawing line
  EXPECT_EQ(codepages::AnsiToOem(0x80), -1);   // €
  EXPECT_EQ(codepages::AnsiToOem(0xF1), 0xA4); // ñ
  EXPECT_EQ(codepages::AnsiToOem('A'), 'A');
  const std::pair<int, int> lower[] = {{'A', 'a'},   {'z', 'z'},   {0xC0, 0xE0}, {0x8A, 0x9A},
                                       {0x9F, 0xFF}, {0xD7, 0xD7}, {0xDF, 0xDF}, {'1', '1'}};
  for (auto [upper, expected] : lower)
    EXPECT_EQ(codepages::AnsiLower(std::uint8_t(upper)), expected) << upper;
  EXPECT_EQ(codepages::StringToAnsi(u"a\u20AC\u0416"), QByteArray("a\x80?"));
  EXPECT_EQ(codepages::AnsiToString("\xE9\x80"), QStringLiteral(u"\u00E9\u20AC"));
}

TEST(CodePages, EveryCharacterFindsItsDisplayByteOrNone) {
  // Windows-1252: the Latin-1 letters are themselves, the euro and the
  // typographic marks sit in 80h..9Fh, where five bytes are unassigned and
  // stand for the C1 controls of the same number.
  const std::pair<char16_t, int> cases[] = {{u'\0', 0},     {u'A', 'A'},    {0x7F, 0x7F},   {0xE9, 0xE9}, {0xFF, 0xFF},
                                            {0x20AC, 0x80}, {0x2122, 0x99}, {0x0178, 0x9F}, {0x81, 0x81}, {0x80, -1},
                                            {0x9F, -1},     {0x0416, -1},   {0x4E2D, -1},   {0xFFFF, -1}, {0xD800, -1},
                                            {0x2013, 0x96}, {0x0152, 0x8C}, {0x0100, -1}};
  for (const auto &[c, expected] : cases)
    EXPECT_EQ(codepages::UnicodeToAnsi(c), expected) << int(c);
}

// --------------------------------------------------------------- hex text

TEST(HexText, ParsesDigitPairsSkippingOtherCharacters) {
  struct Case {
    const char *text;
    bool swap;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"0A bc", false, QByteArray("\x0A\xBC")},
      {"0A bc", true, QByteArray("\xA0\xCB")},
      {"123", false, QByteArray("\x12")},
      {"x1y2", false, QByteArray("\x12")},
      {"", false, QByteArray()},
      {"0", false, QByteArray()},
      {"g0 0h 1", false, QByteArray("\x00", 1)},
      {"FFfe", false, QByteArray("\xFF\xFE")},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(HexTextToBytes(QByteArrayView(c.text), c.swap), c.bytes) << c.text;
    EXPECT_EQ(HexTextToBytes(QString::fromLatin1(c.text), c.swap), c.bytes) << c.text;
  }
  // Characters beyond Latin-1 are skipped too, even those whose low byte is a digit.
  EXPECT_EQ(HexTextToBytes(QStringView(u"\u0141A\u01302"), false), QByteArray("\xA2"));
  // Writes exactly the bytes it reports into a buffer of text size / 2.
  std::uint8_t dest[3] = {0xEE, 0xEE, 0xEE};
  EXPECT_EQ(HexTextToBytes(QByteArrayView("a1 b"), dest, false), 1);
  EXPECT_EQ(dest[0], 0xA1);
  EXPECT_EQ(dest[1], 0xEE);
}

TEST(HexText, FormatsUpperCaseDigitsWithATerminator) {
  const std::uint8_t bytes[] = {0x0A, 0xFF, 0x5C};
  EXPECT_EQ(BytesToHexText(std::span(bytes, 2), false), QByteArray("0AFF"));
  EXPECT_EQ(BytesToHexText(std::span(bytes, 2), true), QByteArray("A0FF"));
  char dest[8];
  std::fill(std::begin(dest), std::end(dest), 'x');
  BytesToHexText(bytes, dest, 3, false);
  EXPECT_STREQ(dest, "0AFF5C");
  EXPECT_EQ(dest[7], 'x');
  EXPECT_EQ(HexTextToBytes(BytesToHexText(std::span(bytes), true), true), QByteArray("\x0A\xFF\x5C"));
}
