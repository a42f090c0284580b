// The hex editor control: construction, the view services the core calls,
// and the grid layout.
#include "hexedit/view/customhexeditor.h"

#include "hexedit/model/hexlayout.h"
#include "hexedit/view/hexpaint.h"

#include <QEvent>
#include <QGuiApplication>

TCustomHexEditor::TCustomHexEditor(QWidget *parent) : THexGrid(parent) {
  SetViewServices(this);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(11);
  setFont(font);
  setFrameShape(QFrame::Box);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  SetFixedCols(2);
  SetFixedRows(2);
  NewEmptyData(QStringLiteral("Untitled"));
  UpdateLayout();
}

TCustomHexEditor::~TCustomHexEditor() {
  while (WaitCursorDepth() > 0)
    THexEditorCore::RestoreCursor();
  SetViewServices(nullptr);
}

// ---------------------------------------------------------------- layout

THexOffsetFormat::TUnitSources TCustomHexEditor::UnitSources() const {
  // The used ruler unit is the unit size until the ruler gets its own.
  return {BytesPerRow(), BytesPerColumn(), BytesPerUnit()};
}

void TCustomHexEditor::SetShowRuler(bool value) {
  if (value == showRuler_)
    return;
  showRuler_ = value;
  UpdateLayout();
}

void TCustomHexEditor::SetOffsetFormat(const QString &format) {
  if (format == offsetFormat_.Format())
    return;
  offsetFormat_.Parse(format, UnitSources());
  UpdateLayout();
}

void TCustomHexEditor::UpdateLayout() {
  const hexpaint::THexCharMetrics metrics = hexpaint::MeasureCharCell(font());
  cw_ = metrics.CW;
  ch_ = metrics.CH;
  THexLayoutParams p;
  p.CW = cw_;
  p.CH = ch_;
  p.BytesPerRow = BytesPerRow();
  p.BytesPerColumn = BytesPerColumn();
  p.RulerUnit = BytesPerUnit();
  p.UnicodeChars = UnicodeChars();
  p.ShowRuler = showRuler_;
  offsetFormat_.BytesPerRowChanged(BytesPerRow());
  offsetFormat_.BytesPerColumnChanged(BytesPerColumn());
  offsetFormat_.RulerUnitChanged(BytesPerUnit());
  const int characters =
      offsetFormat_.GutterCharacters(hexlayout::LastRowPosition(RowCount(), BytesPerRow()), HexLowerCase());
  const int gutter = hexlayout::GutterPixelWidth(-1, characters, cw_);

  SetGridColCount(ColCount());
  SetGridRowCount(RowCount());
  SetDefaultRowHeight(hexlayout::DefaultRowHeight(p));
  SetRowHeight(0, hexlayout::RulerRowHeight(p));
  SetRowHeight(1, 0);
  SetColWidths(hexlayout::ColumnWidths(p, gutter));
  viewport()->update();
}

void TCustomHexEditor::changeEvent(QEvent *event) {
  THexGrid::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    UpdateLayout();
}

void TCustomHexEditor::resizeEvent(QResizeEvent *event) { THexGrid::resizeEvent(event); }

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
  QMetaObject::invokeMethod(this, [this] { DeliverSelectionChanged(); }, Qt::QueuedConnection);
}

void TCustomHexEditor::ShowWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void TCustomHexEditor::RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
