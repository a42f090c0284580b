// The hex editor control.
#include "hexedit/view/customhexeditor.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

TCustomHexEditor::TCustomHexEditor(QWidget *parent) : QAbstractScrollArea(parent) {
  SetViewServices(this);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(11);
  setFont(font);
  setFrameShape(QFrame::Box);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
  NewEmptyData(QStringLiteral("Untitled"));
}

TCustomHexEditor::~TCustomHexEditor() {
  while (WaitCursorDepth() > 0)
    THexEditorCore::RestoreCursor();
  SetViewServices(nullptr);
}

void TCustomHexEditor::SetShowRuler(bool value) {
  if (value == showRuler_)
    return;
  showRuler_ = value;
  GridSizeChanged();
}

int TCustomHexEditor::CharWidth() const { return QFontMetrics(font()).horizontalAdvance(QLatin1Char('w')); }

int TCustomHexEditor::RowHeight() const { return QFontMetrics(font()).height() + 2; }

void TCustomHexEditor::Repaint() { viewport()->update(); }

void TCustomHexEditor::GridSizeChanged() {
  UpdateScrollBars();
  viewport()->update();
}

void TCustomHexEditor::CurrentCellChanged(bool /*scrollIntoView*/) { viewport()->update(); }

void TCustomHexEditor::PostSelectionChanged() {
  QMetaObject::invokeMethod(this, [this] { DeliverSelectionChanged(); }, Qt::QueuedConnection);
}

void TCustomHexEditor::ShowWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void TCustomHexEditor::RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }

void TCustomHexEditor::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TCustomHexEditor::changeEvent(QEvent *event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    GridSizeChanged();
}

void TCustomHexEditor::UpdateScrollBars() {
  const int rulerRows = showRuler_ ? 1 : 0;
  const int dataRows = RowCount() - 2;
  const int visible = std::max(1, viewport()->height() / std::max(1, RowHeight()) - rulerRows);
  verticalScrollBar()->setRange(0, std::max(0, dataRows - visible));
  verticalScrollBar()->setPageStep(visible);
  const int width = (12 + 4 * BytesPerRow()) * CharWidth();
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

void TCustomHexEditor::paintEvent(QPaintEvent *event) {
  // Plain rows of offset, hex digits and characters; enough to see the data.
  QPainter p(viewport());
  p.fillRect(event->rect(), palette().base());
  const int cw = CharWidth();
  const int rh = RowHeight();
  const int bpr = BytesPerRow();
  const int top = verticalScrollBar()->value();
  const int left = -horizontalScrollBar()->value();
  const int gutter = 8 * cw;
  int y = 0;
  if (showRuler_) {
    p.fillRect(QRect(0, 0, viewport()->width(), rh + 3), palette().button());
    for (int k = 0; k < bpr; ++k)
      p.drawText(QRect(left + gutter + k * 2 * cw, 0, 2 * cw, rh), Qt::AlignCenter,
                 QString::number(k, 16).toUpper());
    y = rh + 3;
  }
  const qint32 size = DataSize();
  for (qint64 row = top; y < viewport()->height() && row * bpr < size; ++row, y += rh) {
    const qint32 start = qint32(row * bpr);
    const qint32 count = std::min<qint32>(bpr, size - start);
    p.fillRect(QRect(0, y, gutter - cw / 2, rh), palette().button());
    p.setPen(palette().text().color());
    p.drawText(QRect(0, y, gutter - cw, rh), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("0x") + QString::number(start, 16).toUpper());
    const std::uint8_t *bytes = DataPointer(start, count);
    for (int k = 0; k < count; ++k) {
      const int group = k / std::max(1, BytesPerColumn());
      p.setPen(IsByteModified(start + k) ? QColor(Qt::darkRed) : group % 2 ? QColor(Qt::darkBlue) : QColor(Qt::blue));
      p.drawText(QRect(left + gutter + k * 2 * cw, y, 2 * cw, rh), Qt::AlignVCenter,
                 QStringLiteral("%1").arg(bytes[k], 2, 16, QLatin1Char('0')).toUpper());
      const QChar c = bytes[k] >= 32 && bytes[k] < 127 ? QChar(bytes[k]) : QChar(u'.');
      p.setPen(palette().text().color());
      p.drawText(QRect(left + gutter + (2 * bpr + 1 + k) * cw, y, cw, rh), Qt::AlignVCenter, QString(c));
    }
  }
}
