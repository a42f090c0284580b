// SPDX-License-Identifier: GPL-3.0-or-later
// Painting pieces of the hex editor that need no editor state: character
// cell measurement, the colours of a data cell, drawing one text cell, the
// position frames, the 3D gutter edge and the caret shapes. The control's
// paint pass decides what to draw where and calls these.
#pragma once

#include "hexedit/model/hextypes.h"

#include <QColor>
#include <QRect>

class QFont;
class QPainter;
class QWidget;
class THexColors;

namespace hexpaint {

// CW: width of "w"; CH: height of "yY" plus 2.
struct THexCharMetrics {
  int CW = -1;
  int CH = -1;
};
[[nodiscard]] THexCharMetrics MeasureCharCell(const QFont &font);

// RGB exclusive-or FFFFFFh.
[[nodiscard]] QColor InvertColor(const QColor &color);
// g = (74 R + 146 G + 36 B) div 256, as RGB g, g, g.
[[nodiscard]] QColor GrayColor(const QColor &color);

// Hex digits of the 1st, 3rd, 5th .. column group take OddColumn.
[[nodiscard]] bool IsOddColumnGroup(int col, int bytesPerColumn) noexcept;

// What decides the colours of a data cell that holds a byte.
struct TCellState {
  bool InHex = true;         // hex field, else character field
  bool Active = false;       // the cell's field holds the caret
  bool EdgeColumn = false;   // the last column or the last hex column
  bool OddGroup = true;      // see IsOddColumnGroup (hex field only)
  bool Changed = false;      // a change mark (false in insert mode)
  bool Selected = false;     // the byte lies in the selection
  bool LastSelected = false; // the byte is the selection's last one
  bool Focused = false;
  bool HideSelection = false;
  bool GraySelectionIfNotFocused = false;
  // A host's background for the byte (see THexBackgroundRange); invalid
  // for none. Change marks and the selection are drawn over it.
  QColor Tint;
};
struct TCellColors {
  QColor Brush;          // fills the cell
  QColor TextBackground; // the character box behind the glyph
  QColor Text;
  [[nodiscard]] bool operator==(const TCellColors &) const = default;
};
// fontColor is the control's font colour, the character field's text.
[[nodiscard]] TCellColors CellColors(const TCellState &state, const THexColors &colors, const QColor &fontColor);

// The part of a cell a character is drawn in: CW pixels from its left edge.
[[nodiscard]] QRect CharBox(const QRect &cell, int cw) noexcept;
// A gutter cell: filled opaque, the text right-aligned 4 pixels left of
// the right edge, clipped to the cell; mirrored, left-aligned 4 pixels in
// from the left edge.
void DrawGutterText(QPainter &painter, const QRect &cell, const QString &text, const TCellColors &colors,
                    bool mirrored = false);
// Where a bookmark icon of a gutter cell goes.
[[nodiscard]] QPoint BookmarkIconPos(const QRect &gutterCell) noexcept;

// A caret or mirror frame from top to bottom - 1: a dotted focus rectangle,
// or an outline in the colour.
void DrawPositionFrame(QPainter &painter, const QRect &rect, bool focusFrame, const QColor &color,
                       const QWidget *widget);

// The drop marker of a cell: a line 2 pixels wide in the text colour, one
// pixel in from the cell's left edge, from top + 1 to bottom - 1.
void DrawDropMarker(QPainter &painter, const QRect &cell, const QColor &color);

// The edges right of the gutter and under the ruler, after the cells.
struct TEdgeInput {
  int GutterWidth = 0; // width of column 0
  int FixedHeight = 0; // rows 0 and 1 together
  int ClientWidth = 0;
  int ClientHeight = 0;
  bool ShowRuler = false;
  bool DrawGutter3D = true;
  bool DrawGridLines = false;
  QColor Shadow, Highlight, Grid; // button shadow, button highlight, the Grid colour
};
void DrawGutterEdges(QPainter &painter, const TEdgeInput &edge);

// The white part of the caret bitmap (CW x CH - 2); white inverts the screen.
[[nodiscard]] QRect CaretShape(THexCaretKind kind, int cw, int ch, bool readOnlyView, bool insertMode) noexcept;
// Inverts the caret's white part with its bitmap's top-left at topLeft.
void DrawCaret(QPainter &painter, QPoint topLeft, const QRect &shape);

} // namespace hexpaint
