// SPDX-License-Identifier: GPL-3.0-or-later
// The layout arithmetic: column widths, gutter, automatic sizing, ruler texts.
#include "base/exceptions.h"
#include "hexedit/model/hexlayout.h"
#include "hexedit/model/offsetformat.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>

namespace {

// Builds parameters with character width cw, height 17 and bpr bytes per row; every other field
// keeps its default.
THexLayoutParams Params(int cw, int bpr = 16) {
  THexLayoutParams p;
  p.CW = cw;
  p.CH = 17;
  p.BytesPerRow = bpr;
  return p;
}

// Hex columns of BPR 16 whose width is not CW, as multiples of CW.
void ExpectHexColumns(const std::vector<int> &widths, int cw, const std::map<int, int> &wide) {
  // Columns 2 to 33 are the two digits of 16 bytes, byte k at 2 + 2k and 3 + 2k. Any column
  // missing from the map must be exactly one CW wide.
  for (int col = 2; col <= 33; ++col) {
    const auto it = wide.find(col);
    EXPECT_EQ(widths[std::size_t(col)], (it == wide.end() ? 1 : it->second) * cw) << "column " << col;
  }
}

// The second argument becomes the gutter width in column 0. Groups of 4 bytes widen the last digit
// of bytes 3, 11 and 15 to 2*CW. Byte 7 ends both a group and a block of 8, so it gets 3*CW. The
// 51 columns are 2 + 32 digits + the gap + 16 characters, and a plain character column is CW + 1 =
// 8.
TEST(HexLayout, ColumnGroupAndBlockWidths) {
  THexLayoutParams p = Params(7);
  p.BytesPerColumn = 4;
  p.BytesPerBlock = 8;
  const auto widths = hexlayout::ColumnWidths(p, 99);
  ASSERT_EQ(widths.size(), 51u);
  EXPECT_EQ(widths[0], 99);
  EXPECT_EQ(widths[1], 6);
  ExpectHexColumns(widths, 7, {{9, 2}, {17, 3}, {25, 2}, {33, 2}});
  EXPECT_EQ(widths[34], 7); // the gap
  // Blocks are separated in the character field too: bytes 7 and 15.
  for (int k = 0; k < 15; ++k)
    EXPECT_EQ(widths[std::size_t(35 + k)], k == 7 ? 8 + 7 : 8) << "char " << k;
  EXPECT_EQ(widths[50], 15); // the last column is always 2*CW + 1
}

// With a block size of int max no block ends inside the row, so column 5, the end of a default
// two-byte group, widens only to 2*CW.
TEST(HexLayout, HugeBlockSizeIsOneBlock) {
  THexLayoutParams p = Params(7);
  p.BytesPerBlock = std::numeric_limits<int>::max();
  const auto widths = hexlayout::ColumnWidths(p, 10);
  EXPECT_EQ(widths[3], 7);
  EXPECT_EQ(widths[5], 14); // only the column groups
}

// By default every second byte ends a group, so columns 5, 9, ..., 33 are 2*CW = 16. Character
// columns are 9, and the last one is 17.
TEST(HexLayout, DefaultWidths) {
  const auto widths = hexlayout::ColumnWidths(Params(8), 50);
  ASSERT_EQ(widths.size(), std::size_t(hexlayout::ColCount(16, false)));
  ExpectHexColumns(widths, 8, {{5, 2}, {9, 2}, {13, 2}, {17, 2}, {21, 2}, {25, 2}, {29, 2}, {33, 2}});
  EXPECT_EQ(widths[35], 9);
  EXPECT_EQ(widths[50], 17);
}

// With CW 7 a plain character column is 8. A ruler unit of 4 widens each unit's last column to 11,
// a separated block adds CW more (18), and unseparated blocks add nothing. In Unicode a block of 4
// ends at every second column, and a block of 3 widens them all.
TEST(HexLayout, CharacterColumnsByRulerUnitAndBlocks) {
  const struct {
    int unit, block;
    bool separate, unicode;
    std::vector<int> expected; // widths of the first 8 character columns, CW 7
  } cases[] = {
      {1, -1, true, false, {8, 8, 8, 8, 8, 8, 8, 8}},
      {4, -1, true, false, {8, 8, 8, 11, 8, 8, 8, 11}},
      {4, 4, true, false, {8, 8, 8, 18, 8, 8, 8, 18}},
      {4, 4, false, false, {8, 8, 8, 11, 8, 8, 8, 11}},
      {1, 2, true, false, {8, 15, 8, 15, 8, 15, 8, 15}},
      // Unicode: no ruler-unit widening, a block counts two bytes per column.
      {2, 4, true, true, {8, 15, 8, 15, 8, 15, 8, 15}},
      {2, 3, true, true, {15, 15, 15, 15, 15, 15, 15, 15}},
  };
  for (const auto &c : cases) {
    THexLayoutParams p = Params(7, 32);
    p.RulerUnit = c.unit;
    p.BytesPerBlock = c.block;
    p.SeparateBlocksInCharField = c.separate;
    p.UnicodeChars = c.unicode;
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(hexlayout::CharColumnWidth(p, k), c.expected[std::size_t(k)])
          << "unit " << c.unit << " block " << c.block << " column " << k;
  }
}

// 51 is 2 + 32 + 1 + 16. Unicode halves the 16 character columns to 8, giving 43, and one byte per
// row gives 2 + 2 + 1 + 1 = 6.
TEST(HexLayout, ColumnCounts) {
  EXPECT_EQ(hexlayout::ColCount(16, false), 51);
  EXPECT_EQ(hexlayout::ColCount(16, true), 43);
  EXPECT_EQ(hexlayout::ColCount(1, false), 6);
  EXPECT_EQ(hexlayout::LastHexColumn(16), 33);
  EXPECT_EQ(hexlayout::GapColumn(16), 34);
  EXPECT_EQ(hexlayout::FirstCharColumn(16), 35);
  THexLayoutParams p = Params(7, 16);
  p.UnicodeChars = true;
  const auto widths = hexlayout::ColumnWidths(p, 10);
  EXPECT_EQ(widths.size(), 43u);
  EXPECT_EQ(widths.back(), 15);
}

// The default row height follows CH; the ruler row takes no height until ShowRuler is set.
TEST(HexLayout, RowHeights) {
  THexLayoutParams p = Params(7);
  EXPECT_EQ(hexlayout::DefaultRowHeight(p), 17);
  EXPECT_EQ(hexlayout::RulerRowHeight(p), 0);
  p.ShowRuler = true;
  EXPECT_EQ(hexlayout::RulerRowHeight(p), 20);
}

// Of 34 rows the last data row starts at 31 * 16 = 0x1F0, and 3 rows leave it at 0. Five gutter
// characters make -1 ask for (5 + 1) * 9 + 21 pixels. An explicit width is kept, other negatives
// become 0 and huge ones are capped at 2^24 - 1.
TEST(HexLayout, GutterOf512BytesWithTheDefaultFormat) {
  // 512 bytes, 16 per row: 2 + 32 rows.
  const qint64 last = hexlayout::LastRowPosition(34, 16);
  EXPECT_EQ(last, 0x1F0);
  THexOffsetFormat format;
  const int chars = format.GutterCharacters(last, false);
  EXPECT_EQ(hexlayout::GutterPixelWidth(-1, chars, 9), (5 + 1) * 9 + 21);
  EXPECT_EQ(format.GetOffsetText(0x10, false), QStringLiteral("0x010"));
  EXPECT_EQ(hexlayout::GutterPixelWidth(40, chars, 9), 40);
  EXPECT_EQ(hexlayout::GutterPixelWidth(-7, chars, 9), 0);
  EXPECT_EQ(hexlayout::GutterPixelWidth(2147483647, chars, 9), (1 << 24) - 1);
  EXPECT_EQ(hexlayout::LastRowPosition(3, 16), 0);
}

// Each further two bytes add 50 pixels of digits and 22 of characters, so 2, 4 and 6 bytes need
// 92, 164 and 236.
TEST(HexLayout, EstimateRowWidth) {
  const THexLayoutParams p = Params(10);
  // Digits 0..4: 10, 20 (group end), 10, 20 (last digit), 10; chars 2 x 11.
  EXPECT_EQ(hexlayout::EstimateRowWidth(p, 2), 70 + 22);
  EXPECT_EQ(hexlayout::EstimateRowWidth(p, 4), 120 + 44);
  EXPECT_EQ(hexlayout::EstimateRowWidth(p, 6), 170 + 66);
}

// The client width must cover the gutter, 14 more pixels and the estimated row. A width too small
// for anything still gives 2, and a very wide one is capped at 256.
TEST(HexLayout, AutoBytesPerRowPicksTheLargestFittingEvenCount) {
  const THexLayoutParams p = Params(10);
  const int gutter = 100, fixed = gutter + 6 + 8;
  const struct {
    int clientWidth, expected;
  } cases[] = {
      {0, 2},           {fixed + 163, 2}, // 4 bytes need 164
      {fixed + 164, 4}, {fixed + 235, 4}, // 6 bytes need 236
      {fixed + 236, 6}, {100000, 256},
  };
  for (const auto &c : cases)
    EXPECT_EQ(hexlayout::AutoBytesPerRow(p, c.clientWidth, gutter), c.expected) << c.clientWidth;
}

// The hex ruler prints each unit's index in as many digits as the unit has, wrapping in the base:
// in base 2 two digits count 00, 01, 10, 11 and start again. The character ruler shows each
// index's last digit at the end of its unit, and 6 bytes in units of 4 get only one label.
TEST(HexLayout, RulerTexts) {
  const struct {
    int bpr, unit, base;
    bool unicode, lower;
    const char *hex;
    const char *chars;
  } cases[] = {
      {16, 1, 16, false, false, "000102030405060708090A0B0C0D0E0F", "0123456789ABCDEF"},
      {16, 1, 16, false, true, "000102030405060708090a0b0c0d0e0f", "0123456789abcdef"},
      {16, 4, 16, false, false, "00000000000000010000000200000003", "   0   1   2   3"},
      {8, 1, 2, false, false, "0001101100011011", "01010101"},
      {8, 2, 10, true, false, "0000000100020003", "0123"},
      {6, 4, 16, false, false, "00000000", "   0"},
      {24, 1, 10, false, false, "000102030405060708091011121314151617181920212223", "012345678901234567890123"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(hexlayout::HexRulerText(c.bpr, c.unit, c.base, c.lower), QString::fromLatin1(c.hex));
    EXPECT_EQ(hexlayout::CharRulerText(c.bpr, c.unit, c.unicode, c.base, c.lower), QString::fromLatin1(c.chars));
  }
  // Columns the shorter texts do not reach show blanks.
  const QString hex = hexlayout::HexRulerText(6, 4, 16, false);
  EXPECT_EQ(hexlayout::RulerChar(hex, 7), u'0');
  EXPECT_EQ(hexlayout::RulerChar(hex, 8), u' ');
  EXPECT_EQ(hexlayout::RulerChar(hex, -1), u' ');
}

// Units other than -1, 1, 2, 4 and 8 throw EHexEditor with the value in its message. Bases 1 and
// 17 fall back to 16, and a unit of -1 takes the second argument.
TEST(HexLayout, RulerSettingsValidation) {
  for (int v : {-1, 1, 2, 4, 8})
    EXPECT_NO_THROW(hexlayout::CheckRulerBytesPerUnit(v));
  for (int v : {0, 3, 16, -2}) {
    try {
      hexlayout::CheckRulerBytesPerUnit(v);
      ADD_FAILURE() << v;
    } catch (const EHexEditor &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid ruler bytes per unit value %1, allowed: -1,1,2,4,8").arg(v));
    }
  }
  EXPECT_EQ(hexlayout::NormalizeRulerNumberBase(1), 16);
  EXPECT_EQ(hexlayout::NormalizeRulerNumberBase(17), 16);
  EXPECT_EQ(hexlayout::NormalizeRulerNumberBase(2), 2);
  EXPECT_EQ(hexlayout::NormalizeRulerNumberBase(10), 10);
  EXPECT_EQ(hexlayout::UsedRulerUnit(-1, 4), 4);
  EXPECT_EQ(hexlayout::UsedRulerUnit(2, 4), 2);
}

// OtherDigitColumn swaps a column with the other digit of its byte. MirroredInGroup reverses an
// index inside its aligned group: 9 is place 1 of 8..15, so it maps to 8 + 6 = 14.
TEST(HexLayout, MirroredPlacesKeepDigitsAndLabelsInOrder) {
  // Columns 2 and 3 are byte 0's digits, 4 and 5 byte 1's.
  EXPECT_EQ(hexlayout::OtherDigitColumn(2), 3);
  EXPECT_EQ(hexlayout::OtherDigitColumn(3), 2);
  EXPECT_EQ(hexlayout::OtherDigitColumn(5), 4);
  // Index, group size, place: labels of one character stay; labels of four
  // turn round inside themselves.
  const int cases[][3] = {{0, 1, 0}, {7, 1, 7}, {0, 2, 1}, {1, 2, 0}, {2, 2, 3},
                          {0, 4, 3}, {1, 4, 2}, {4, 4, 7}, {6, 4, 5}, {9, 8, 14}};
  for (const auto &c : cases)
    EXPECT_EQ(hexlayout::MirroredInGroup(c[0], c[1]), c[2]) << c[0] << " in groups of " << c[1];
}

} // namespace
