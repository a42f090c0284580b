// Painting of the hex editor control.
#include "hexedit/view/customhexeditor.h"

#include <QPainter>

void TCustomHexEditor::Paint(QPainter &painter, const QRect &dirty) {
  // Plain cells: offsets, hex digits and characters, nothing more.
  painter.fillRect(dirty, palette().base());
  const TGridDrawInfo info = CalcDrawInfo();
  const qint32 size = DataSize();
  const int bpr = BytesPerRow();
  for (int row = info.Vert.FirstGridCell; row <= info.Vert.LastVisibleCell; ++row) {
    const qint64 start = qint64(row - 2) * bpr;
    if (start >= size)
      break;
    const QRect gutter = CellRect(0, row);
    painter.fillRect(gutter, palette().button());
    painter.drawText(gutter.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, GetOffsetText(start));
    for (int col = info.Horz.FirstGridCell; col <= info.Horz.LastVisibleCell; ++col) {
      if (col == GapColumn())
        continue;
      const qint32 p = PositionOfCell(col, row);
      if (p >= size)
        continue;
      const std::uint8_t b = ByteAt(p);
      QChar c;
      if (IsCharColumn(col))
        c = Translator().DataByteToDisplay(b);
      else
        c = QLatin1Char(Translator().HexDigits()[(col - 2) % 2 == int(SwapNibbles()) ? b >> 4 : b & 15]);
      painter.drawText(CellRect(col, row), Qt::AlignLeft | Qt::AlignTop, QString(c));
    }
  }
}

void TCustomHexEditor::SetCaretRect(const QRect &rect) {
  if (rect == caretRect_)
    return;
  viewport()->update(caretRect_);
  caretRect_ = rect;
  viewport()->update(caretRect_);
}

void TCustomHexEditor::RebuildCaret() { viewport()->update(caretRect_); }
