// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's layout arithmetic: column widths, row heights, gutter
// width, automatic bytes per row and the ruler texts, all from the measured
// character cell (CW, CH) and the layout settings. No pixels are measured
// here; the control measures its font and asks.
#pragma once

#include "hexedit/model/hextypes.h"

#include <QChar>
#include <QString>
#include <vector>

struct THexLayoutParams {
  int CW = -1; // width of "w"
  int CH = -1; // height of "yY" plus 2
  int BytesPerRow = 16;
  int BytesPerColumn = 2;
  int BytesPerBlock = -1; // above 1: blocks get an extra gap
  bool SeparateBlocksInCharField = true;
  int RulerUnit = 1; // the used ruler unit (RulerBytesPerUnit, or BytesPerUnit for -1)
  bool UnicodeChars = false;
  bool ShowRuler = false;
};

namespace hexlayout {

constexpr int SpacerWidth = 6; // column 1
constexpr int GutterPadding = 21;

// Where the data starts: columns 0 and 1 are the gutter and a spacer, rows
// 0 and 1 the ruler and a zero-height row.
inline constexpr int FirstDataColumn = 2;
inline constexpr int FirstDataRow = 2;
inline constexpr THexCell FirstDataCell{FirstDataColumn, FirstDataRow};
[[nodiscard]] constexpr bool IsDataCell(int col, int row) noexcept {
  return col >= FirstDataColumn && row >= FirstDataRow;
}
// The hex column of a byte's first digit, from the byte's place in its row.
[[nodiscard]] constexpr int HexColumnOf(qint64 offsetInRow) noexcept { return FirstDataColumn + 2 * int(offsetInRow); }
// The place in its row of the byte a hex column shows.
[[nodiscard]] constexpr int ByteOfHexColumn(int col) noexcept { return (col - FirstDataColumn) / 2; }
// A hex column that shows its byte's second digit.
[[nodiscard]] constexpr bool IsSecondDigit(int col) noexcept { return (col - FirstDataColumn) % 2 == 1; }
// In a right-to-left layout the byte columns mirror, yet each byte's two
// digits and each ruler label still read left to right: a hex column's cell
// shows the digit of the other column of its byte.
[[nodiscard]] constexpr int OtherDigitColumn(int col) noexcept { return IsSecondDigit(col) ? col - 1 : col + 1; }
// Where character index of a text cut into groups of group characters is
// shown when the groups mirror but each still reads left to right.
[[nodiscard]] constexpr int MirroredInGroup(int index, int group) noexcept {
  return group <= 1 ? index : index - index % group + (group - 1 - index % group);
}
// The data position of a row's first byte.
[[nodiscard]] constexpr qint64 RowStart(int row, int bytesPerRow) noexcept {
  return qint64(row - FirstDataRow) * bytesPerRow;
}
// Rounds down to a multiple of unit, also for negative values.
[[nodiscard]] constexpr qint64 FloorToUnit(qint64 value, qint64 unit) noexcept {
  const qint64 rest = value % unit;
  return rest < 0 ? value - rest - unit : value - rest;
}

// Grid columns: gutter, spacer, 2 per byte, gap, the character columns.
[[nodiscard]] int ColCount(int bytesPerRow, bool unicodeChars) noexcept;
[[nodiscard]] int CharColumnCount(int bytesPerRow, bool unicodeChars) noexcept;
[[nodiscard]] inline int GapColumn(int bytesPerRow) noexcept { return 2 * bytesPerRow + 2; }
[[nodiscard]] inline int FirstCharColumn(int bytesPerRow) noexcept { return 2 * bytesPerRow + 3; }
[[nodiscard]] inline int LastHexColumn(int bytesPerRow) noexcept { return 2 * bytesPerRow + 1; }

// Width of hex digit i (0 .. 2*BPR-1, grid column i + 2).
[[nodiscard]] int HexColumnWidth(const THexLayoutParams &p, int i) noexcept;
// Width of character column k (grid column 2*BPR + 3 + k), before the last
// column is widened.
[[nodiscard]] int CharColumnWidth(const THexLayoutParams &p, int k) noexcept;
// Every grid column's width; column 0 is gutterWidth.
[[nodiscard]] std::vector<int> ColumnWidths(const THexLayoutParams &p, int gutterWidth);

// Row 0 (ruler) and the default row height; row 1 is always 0.
[[nodiscard]] inline int DefaultRowHeight(const THexLayoutParams &p) noexcept { return p.CH; }
[[nodiscard]] inline int RulerRowHeight(const THexLayoutParams &p) noexcept { return p.ShowRuler ? p.CH + 3 : 0; }

// No widget is wider (QWIDGETSIZE_MAX); the grid adds widths in int.
inline constexpr int MaxGutterWidth = (1 << 24) - 1;

// Column 0: the GutterWidth property when set, else room for the given
// number of characters.
[[nodiscard]] int GutterPixelWidth(int gutterWidthProperty, int characters, int cw) noexcept;
// Data position of the last row's first byte, from which the gutter is sized.
[[nodiscard]] qint64 LastRowPosition(int rowCount, int bytesPerRow) noexcept;

// Pixel width of n bytes in both fields, as the automatic sizing estimates it.
[[nodiscard]] int EstimateRowWidth(const THexLayoutParams &p, int n) noexcept;
// The BytesPerRow that automatic sizing picks for a client width.
[[nodiscard]] int AutoBytesPerRow(const THexLayoutParams &p, int clientWidth, int gutterWidth,
                                  int spacerWidth = SpacerWidth) noexcept;

// The used ruler unit.
[[nodiscard]] int UsedRulerUnit(int rulerBytesPerUnit, int bytesPerUnit) noexcept;
// Raises EHexEditor for anything but -1, 1, 2, 4, 8.
void CheckRulerBytesPerUnit(int value);
// Any value outside 2..16 is stored as 16.
[[nodiscard]] int NormalizeRulerNumberBase(int value) noexcept;

// Ruler texts: character j of the hex text belongs to grid column j + 2,
// character j of the character text to column 2*BPR + 3 + j.
[[nodiscard]] QString HexRulerText(int bytesPerRow, int rulerUnit, int numberBase, bool hexLowerCase);
[[nodiscard]] QString CharRulerText(int bytesPerRow, int rulerUnit, bool unicodeChars, int numberBase,
                                    bool hexLowerCase);
// The ruler character of an index; a blank where the text is shorter than
// the columns (BytesPerRow not a multiple of the ruler unit).
[[nodiscard]] QChar RulerChar(const QString &text, int index) noexcept;

} // namespace hexlayout
