// SPDX-License-Identifier: GPL-3.0-or-later
// Painting pieces of the hex editor.
#include "hexedit/view/hexpaint.h"

#include "hexedit/model/hexlayout.h"
#include "hexedit/view/hexcolors.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace hexpaint {

THexCharMetrics MeasureCharCell(const QFont &font) {
  const QFontMetrics metrics(font);
  // The font's line height stands for the height of "yY": it holds every
  // ascender and descender, which is what the measurement is for.
  return {metrics.horizontalAdvance(QStringLiteral("w")), metrics.height() + 2};
}

QColor InvertColor(const QColor &color) { return QColor::fromRgb(color.rgb() ^ 0xFFFFFFu); }

QColor GrayColor(const QColor &color) {
  const int g = (74 * color.red() + 146 * color.green() + 36 * color.blue()) / 256;
  return {g, g, g};
}

bool IsOddColumnGroup(int col, int bytesPerColumn) noexcept {
  return ((col - hexlayout::FirstDataColumn) / (2 * std::max(1, bytesPerColumn))) % 2 == 0;
}

TCellColors CellColors(const TCellState &s, const THexColors &colors, const QColor &fontColor) {
  TCellColors c;
  c.Brush = s.Active && !s.EdgeColumn ? colors.ActiveFieldBackground() : colors.Background();
  if (s.Changed) {
    c.Text = colors.ChangedText();
    c.TextBackground = colors.ChangedBackground();
  } else {
    c.TextBackground = s.Active ? colors.ActiveFieldBackground() : colors.Background();
    c.Text = !s.InHex ? fontColor : s.OddGroup ? colors.OddColumn() : colors.EvenColumn();
    if (s.Tint.isValid())
      c.TextBackground = s.Tint;
  }
  // Around a change mark too; the edge columns keep their plain brush, so
  // the fields stay apart.
  if (s.Tint.isValid() && !s.EdgeColumn)
    c.Brush = s.Tint;
  if (s.Selected && (s.Focused || !s.HideSelection)) {
    // The brush stays plain after the last selected byte so the highlight
    // does not run on into the gap behind it.
    const bool invertBrush = !s.EdgeColumn && !s.LastSelected;
    if (invertBrush)
      c.Brush = InvertColor(c.Brush);
    c.TextBackground = InvertColor(c.TextBackground);
    c.Text = InvertColor(c.Text);
    if (s.GraySelectionIfNotFocused && !s.Focused) {
      // The inverted brush greys with the character box, so a wide cell
      // does not show an inverted rim around a grey box.
      if (invertBrush)
        c.Brush = GrayColor(c.Brush);
      c.TextBackground = GrayColor(c.TextBackground);
      c.Text = GrayColor(c.Text);
    }
  }
  return c;
}

QRect CharBox(const QRect &cell, int cw) noexcept {
  return {cell.left(), cell.top(), std::min(cw, cell.width()), cell.height()};
}

void DrawGutterText(QPainter &painter, const QRect &cell, const QString &text, const TCellColors &colors,
                    bool mirrored) {
  painter.fillRect(cell, colors.TextBackground);
  if (text.isEmpty())
    return;
  painter.save();
  painter.setClipRect(cell);
  painter.setPen(colors.Text);
  const QRect textRect = mirrored ? cell.adjusted(4, 0, 0, 0) : cell.adjusted(0, 0, -4, 0);
  const Qt::Alignment side = mirrored ? Qt::AlignLeft : Qt::AlignRight;
  painter.drawText(textRect, side | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
  painter.restore();
}

QPoint BookmarkIconPos(const QRect &gutterCell) noexcept {
  return {gutterCell.left() + 3, gutterCell.top() + (gutterCell.height() - 10) / 2};
}

void DrawPositionFrame(QPainter &painter, const QRect &rect, bool focusFrame, const QColor &color,
                       const QWidget *widget) {
  const QRect frame(rect.left(), rect.top(), rect.width(), std::max(0, rect.height() - 1));
  if (frame.isEmpty())
    return;
  painter.save();
  painter.setBrush(Qt::NoBrush);
  if (focusFrame) {
    // Drawn here rather than by the style: some styles draw a focus
    // rectangle only when the focus came from the keyboard.
    QPen dotted(widget ? widget->palette().color(QPalette::Text) : QColor(Qt::black), 1);
    dotted.setDashPattern({1, 1});
    painter.setPen(dotted);
  } else {
    painter.setPen(QPen(color, 1));
  }
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  painter.restore();
}

void DrawDropMarker(QPainter &painter, const QRect &cell, const QColor &color) {
  // Filled rather than stroked, so that the pixels do not depend on how a
  // wide pen is centred.
  painter.fillRect(QRect(cell.left() + 1, cell.top() + 1, 2, std::max(0, cell.height() - 2)), color);
}

void DrawGutterEdges(QPainter &painter, const TEdgeInput &e) {
  painter.save();
  const int t = e.FixedHeight;
  const int w = e.GutterWidth;
  if (w > 0) {
    if (e.DrawGutter3D) {
      painter.setPen(e.Shadow);
      painter.drawLine(w, t, w, e.ClientHeight);
      painter.setPen(e.Highlight);
      painter.drawLine(w - 1, t, w - 1, e.ClientHeight);
    } else if (e.DrawGridLines) {
      painter.setPen(e.Grid);
      painter.drawLine(w - 1, t, w - 1, e.ClientHeight);
    }
  }
  if (e.ShowRuler) {
    if (e.DrawGutter3D) {
      painter.setPen(e.Shadow);
      painter.drawLine(w - 1, t - 1, e.ClientWidth, t - 1);
      painter.setPen(e.Highlight);
      painter.drawLine(w - 1, t - 2, e.ClientWidth, t - 2);
    } else if (e.DrawGridLines) {
      painter.setPen(e.Grid);
      painter.drawLine(w - 1, t - 1, e.ClientWidth, t - 1);
    }
  }
  painter.restore();
}

QRect CaretShape(THexCaretKind kind, int cw, int ch, bool readOnlyView, bool insertMode) noexcept {
  const int height = std::max(0, ch - 2);
  const QRect full(0, 0, cw, height);
  const QRect left(0, 0, std::min(2, cw), height);
  const QRect bottom = QRect(0, ch - 4, cw, 2).intersected(full);
  switch (kind) {
  case THexCaretKind::ckFull:
    return full;
  case THexCaretKind::ckLeft:
    return left;
  case THexCaretKind::ckBottom:
    return bottom;
  case THexCaretKind::ckAuto:
    break;
  }
  if (readOnlyView)
    return bottom;
  return insertMode ? left : full;
}

void DrawCaret(QPainter &painter, QPoint topLeft, const QRect &shape) {
  if (shape.isEmpty())
    return;
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.fillRect(shape.translated(topLeft), Qt::white);
  painter.restore();
}

} // namespace hexpaint
