// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's layout arithmetic.
#include "hexedit/model/hexlayout.h"

#include "base/exceptions.h"

#include <algorithm>

namespace hexlayout {

namespace {

const QString kDigits = QStringLiteral("0123456789ABCDEF");

// Builds the digits most significant first by prepending each remainder, for example 26 in base 16
// gives 'A' and then '1', so "1A". Zero is handled first because the loop would emit nothing for
// it.
QString InBase(int value, int base) {
  if (value == 0)
    return QStringLiteral("0");
  QString out;
  for (; value > 0; value /= base)
    out.prepend(kDigits[value % base]);
  return out;
}

// The hex-field extra of the digit that ends a column group or a block;
// index is the digit's position in the counting the caller uses.
// BytesPerBlock takes any value, so the doubling is done in 64 bits.
int GroupExtra(const THexLayoutParams &p, int index) noexcept {
  int w = 0;
  // With BytesPerColumn 2 and the index i + 2 that HexColumnWidth passes, digit 3 gives index 5
  // and 5 % 4 == 1, so the gap follows the last digit of each 4-digit column group. A
  // BytesPerColumn of 0 or less turns column gaps off.
  if (p.BytesPerColumn > 0 && index % (2 * qint64(p.BytesPerColumn)) == 1)
    w += p.CW;
  // Blocks count only above 1 byte, and a digit that ends both a column group and a block gets
  // both extras.
  if (p.BytesPerBlock > 1 && index % (2 * qint64(p.BytesPerBlock)) == 1)
    w += p.CW;
  return w;
}

} // namespace

// Example: 16 bytes without Unicode characters gives 32 digits, plus gutter, spacer and gap, plus
// 16 character columns, so 51.
int ColCount(int bytesPerRow, bool unicodeChars) noexcept {
  return 2 * bytesPerRow + 3 + CharColumnCount(bytesPerRow, unicodeChars);
}

int CharColumnCount(int bytesPerRow, bool unicodeChars) noexcept {
  // In Unicode mode one character column shows two bytes; an odd byte count loses its last byte
  // here.
  return unicodeChars ? bytesPerRow / 2 : bytesPerRow;
}

int HexColumnWidth(const THexLayoutParams &p, int i) noexcept {
  // The last hex digit, next to the gap column, is twice as wide and never gets a group extra.
  if (i == 2 * p.BytesPerRow - 1)
    return 2 * p.CW;
  return p.CW + GroupExtra(p, i + 2);
}

int CharColumnWidth(const THexLayoutParams &p, int k) noexcept {
  const int u = p.RulerUnit;
  int w = p.CW + 1;
  // The last character of each ruler unit gets half a cell more, for example with CW 8 and unit 4
  // columns 3, 7, 11 are 13 pixels instead of 9. The u > 1 test also keeps k % u away from a zero
  // unit.
  if (!p.UnicodeChars && u > 1 && k % u == u - 1)
    w = 3 * p.CW / 2 + 1;
  if (p.SeparateBlocksInCharField && p.BytesPerBlock > 1) {
    // The block is counted in character columns, halved in Unicode mode; BytesPerBlock above 1
    // keeps b at least 1.
    const int b = p.UnicodeChars ? p.BytesPerBlock / 2 : p.BytesPerBlock;
    if (k % b == b - 1)
      w += p.CW;
  }
  return w;
}

std::vector<int> ColumnWidths(const THexLayoutParams &p, int gutterWidth) {
  const int bpr = p.BytesPerRow;
  std::vector<int> widths(std::size_t(ColCount(bpr, p.UnicodeChars)), 0);
  widths[0] = gutterWidth;
  widths[1] = SpacerWidth;
  for (int i = 0; i < 2 * bpr; ++i)
    widths[std::size_t(i) + 2] = HexColumnWidth(p, i);
  widths[std::size_t(GapColumn(bpr))] = p.CW;
  const int chars = CharColumnCount(bpr, p.UnicodeChars);
  for (int k = 0; k < chars; ++k)
    widths[std::size_t(FirstCharColumn(bpr)) + std::size_t(k)] = CharColumnWidth(p, k);
  // Overwrites whatever CharColumnWidth gave the last character column, including any block extra.
  widths.back() = 2 * p.CW + 1;
  return widths;
}

// A property of -1 means automatic, for example 8 characters with CW 8 give 8 * 8 + 21 = 85
// pixels.
int GutterPixelWidth(int gutterWidthProperty, int characters, int cw) noexcept {
  // Widths outside [0, MaxGutterWidth] would break the grid's arithmetic.
  if (gutterWidthProperty != -1)
    return std::clamp(gutterWidthProperty, 0, MaxGutterWidth);
  return characters * cw + GutterPadding;
}

qint64 LastRowPosition(int rowCount, int bytesPerRow) noexcept {
  // The last row is rowCount - 1 and data rows start at row 2, so this equals RowStart(rowCount -
  // 1). For example 12 rows of 16 bytes give 144, and fewer than three rows give 0.
  return qint64(std::max(0, rowCount - 3)) * bytesPerRow;
}

int EstimateRowWidth(const THexLayoutParams &p, int n) noexcept {
  int w = 0;
  // The loop adds 2n + 1 hex terms, one more than the n bytes' digits, and the character part
  // below is summed without the widening that ColumnWidths gives the last column.
  for (int i = 0; i <= 2 * n; ++i)
    w += i == 2 * n - 1 ? 2 * p.CW : p.CW + GroupExtra(p, i);
  const int chars = p.UnicodeChars ? n / 2 : n;
  for (int k = 0; k < chars; ++k)
    w += CharColumnWidth(p, k);
  return w;
}

int AutoBytesPerRow(const THexLayoutParams &p, int clientWidth, int gutterWidth, int spacerWidth) noexcept {
  // A further 8 pixels are held back from the client width.
  const int available = clientWidth - gutterWidth - spacerWidth - 8;
  // Returns the first even count whose next even count does not fit. For example, if 20 bytes fit
  // and 22 do not, the result is 20. The result is 2 even when nothing fits, and 256 when 256
  // bytes fit.
  for (int v = 2; v <= 254; v += 2)
    if (EstimateRowWidth(p, v + 2) > available)
      return v;
  return 256;
}

int UsedRulerUnit(int rulerBytesPerUnit, int bytesPerUnit) noexcept {
  return rulerBytesPerUnit == -1 ? bytesPerUnit : rulerBytesPerUnit;
}

void CheckRulerBytesPerUnit(int value) {
  if (value != -1 && value != 1 && value != 2 && value != 4 && value != 8)
    throw EHexEditor(QStringLiteral("Invalid ruler bytes per unit value %1, allowed: -1,1,2,4,8").arg(value));
}

int NormalizeRulerNumberBase(int value) noexcept { return value >= 2 && value <= 16 ? value : 16; }

QString HexRulerText(int bytesPerRow, int rulerUnit, int numberBase, bool hexLowerCase) {
  // A unit below 1 is treated as 1, which also keeps bytesPerRow / u from dividing by zero.
  const int u = std::max(1, rulerUnit);
  const int width = 2 * u;
  QString text;
  text.reserve(bytesPerRow * 2);
  for (int k = 0; k < bytesPerRow / u; ++k) {
    const QString n = InBase(k, NormalizeRulerNumberBase(numberBase));
    // Each label fills the 2 * u digits of its unit, padded with zeros or cut to its rightmost
    // characters. For example, with unit 1 in base 10, label 300 shows as "00".
    text += n.size() >= width ? n.right(width) : QString(width - n.size(), u'0') + n;
  }
  return hexLowerCase ? text.toLower() : text.toUpper();
}

QString CharRulerText(int bytesPerRow, int rulerUnit, bool unicodeChars, int numberBase, bool hexLowerCase) {
  const int u = std::max(1, rulerUnit);
  // A character column shows one byte, or two in Unicode mode, so a label spans u or u / 2 columns
  // and is padded with blanks.
  const int width = unicodeChars ? u / 2 : u;
  QString text;
  text.reserve(bytesPerRow);
  for (int k = 0; k < bytesPerRow / u; ++k) {
    const QString n = InBase(k, NormalizeRulerNumberBase(numberBase));
    text += n.size() >= width ? n.right(width) : QString(width - n.size(), u' ') + n;
  }
  return hexLowerCase ? text.toLower() : text.toUpper();
}

QChar RulerChar(const QString &text, int index) noexcept {
  return index >= 0 && index < text.size() ? text[index] : QChar(u' ');
}

} // namespace hexlayout
