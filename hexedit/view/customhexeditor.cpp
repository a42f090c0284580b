// The hex editor control: construction and the view services the core
// calls. Layout: customhexeditor_layout.cpp; painting:
// customhexeditor_paint.cpp.
#include "hexedit/view/customhexeditor.h"

#include "hexedit/view/hexcolors.h"

#include <QEvent>
#include <QGuiApplication>

TCustomHexEditor::TCustomHexEditor(QWidget *parent) : THexGrid(parent), glyphs_(0x10000, 0) {
  SetViewServices(this);
  colors_ = new THexColors(this);
  connect(colors_, &THexColors::Changed, this, &TCustomHexEditor::ColorsChanged);
  viewport()->setAutoFillBackground(true);
  ColorsChanged();
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(11);
  setFont(font);
  setFrameShape(QFrame::Box);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  SetFixedCols(hexlayout::FirstDataColumn);
  SetFixedRows(hexlayout::FirstDataRow);
  NewEmptyData(QStringLiteral("Untitled"));
  UpdateLayout();
  RebuildCaret();
}

TCustomHexEditor::~TCustomHexEditor() {
  while (WaitCursorDepth() > 0)
    THexEditorCore::RestoreCursor();
  SetViewServices(nullptr);
}

// ---------------------------------------------------------------- view services

void TCustomHexEditor::Repaint() { viewport()->update(); }

void TCustomHexEditor::RepaintPositions(qint32 first, qint32 last) {
  if (first > last || last < 0) {
    viewport()->update();
    return;
  }
  const int firstRow = RowOfPosition(std::max(first, 0));
  const int lastRow = RowOfPosition(last);
  if (lastRow - firstRow > VisibleRowCount() + 1) {
    viewport()->update();
    return;
  }
  for (int row = firstRow; row <= lastRow; ++row)
    InvalidateRow(row);
}

void TCustomHexEditor::GridSizeChanged() { UpdateLayout(); }

void TCustomHexEditor::CurrentCellChanged(bool scrollIntoView) {
  const THexCell cell = CurrentCell();
  if (cell.Col < GridColCount() && cell.Row < GridRowCount())
    PlaceCurrent(cell.Col, cell.Row, true, scrollIntoView);
}

void TCustomHexEditor::PostSelectionChanged() {
  QMetaObject::invokeMethod(
      this, [this] { DeliverSelectionChanged(); }, Qt::QueuedConnection);
}

void TCustomHexEditor::ShowWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void TCustomHexEditor::RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
