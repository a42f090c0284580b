// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse input of the hex editor control and the selection it makes: which
// cells the current cell may enter and how the selection grows as it moves,
// presses, drags and releases, cursor shapes, automatic scrolling while
// dragging, the wheel and select-all.
#include "hexedit/view/customhexeditor.h"

#include "hexedit/view/keymodifiers.h"
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <algorithm>

namespace {

qint32 FloorToUnit(qint32 value, qint32 unit) { return qint32(hexlayout::FloorToUnit(value, unit)); }

bool ShiftDown() { return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier); }
bool LeftButtonDown() { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); }

} // namespace

// ---------------------------------------------------------------- current cell

bool TCustomHexEditor::SelectCell(int col, int row) {
  if (!hexlayout::IsDataCell(col, row))
    return false;
  const auto placeCaret = [this](int c, int r) {
    const QRect rect = CellRect(c, r);
    if (rect.isEmpty())
      SetCaretRect(QRect());
    else
      PlaceCaret(rect.x(), rect.y(), c);
  };
  if (DataSize() < 1) {
    if (row != hexlayout::FirstDataRow || (col != hexlayout::FirstDataColumn && col != FirstCharColumn()))
      return false;
    placeCaret(col, row);
    return true;
  }
  if (!selectCellBusy_) {
    // The redirections below move the current cell through here again.
    selectCellBusy_ = true;
    const auto restore = qScopeGuard([this] { selectCellBusy_ = false; });
    if (!ShiftDown() && !LeftButtonDown())
      DropSelection(true);
    core_->SetPositionInCharField(IsCharColumn(col));
    if (IsPastData(col, row)) {
      const THexCell last = LastCell(IsCharColumn(col));
      FocusCell(last.Col, last.Row, true);
      return false;
    }
    if (col == GapColumn()) {
      if (LeftButtonDown())
        FocusCell(std::max(hexlayout::FirstDataColumn, col - 1), row, true); // the row's last hex digit
      return false;
    }
  }

  const THexCell current = CurrentCell();
  if (!(current == THexCell{col, row})) {
    // The caret's row and column are marked in the gutter and the ruler.
    InvalidateRow(current.Row);
    InvalidateRow(row);
    InvalidateRow(0);
  }
  THexEditorCore &core = *core_;
  if (core.IsSelecting()) {
    const qint32 target = CellToPosition(col, row);
    const qint32 from = PositionOfCell(current.Col, current.Row);
    qint32 begin = core.SelectionBegin() == -1 ? from : core.SelectionBegin();
    const qint32 unit = BytesPerUnit();
    if (!InsertMode()) {
      // The begin takes the end of its unit that the selection covers.
      if (begin <= target)
        begin = FloorToUnit(begin, unit);
      else
        begin = std::min(FloorToUnit(begin, unit) + unit - 1, DataSize() - 1);
      core.SetSelectionBegin(begin);
      SelectRange(begin, target);
    } else {
      // Positions are the gaps between bytes: the selection lies between them.
      const qint32 t = FloorToUnit(target, unit);
      begin = FloorToUnit(begin, unit);
      if (t == begin) {
        DropSelection(true);
        core.SetSelectionBegin(t);
        core.SetSelecting(true);
      } else {
        core.SetSelectionBegin(begin);
        if (t < begin)
          SelectRange(begin - unit, t);
        else
          SelectRange(begin, t - unit);
      }
    }
  } else {
    DropSelection(true);
  }
  placeCaret(col, row);
  core.SelectionChanged();
  return true;
}

void TCustomHexEditor::CurrentCellMoved() {
  core_->AdoptCaret(CaretOfCell(Col(), Row()));
  UpdateCaretPosition();
}

void TCustomHexEditor::SelectAll() {
  if (DataSize() < 1)
    return;
  const THexCell last = PositionToCell(InsertMode() ? DataSize() : DataSize() - 1, IsCharColumn(CurrentCell().Col));
  FocusCell(last.Col, last.Row, true);
  SelectRange(0, DataSize() - 1);
}

// ---------------------------------------------------------------- points

THexCell TCustomHexEditor::AdjustMousePoint(QPoint &point) const {
  THexCell cell = MouseCoord(point);
  if (!core_->InsertFlag() || cell.Col < 0 || cell.Row < 0)
    return cell;
  // Row 0 is fixed, so its rectangle gives a column's place whatever the
  // vertical scrolling; an empty one means the column is scrolled away.
  const auto column = [this](int col) { return CellRect(col, 0); };
  const int half = CW() / 2;
  const int lastColumn = ColCount() - 1;
  QRect rect = column(cell.Col);
  if (rect.width() <= 0)
    return cell;
  if (point.x() >= rect.x() + half && cell.Col != LastHexColumn() && cell.Col != lastColumn) {
    point.setX(rect.x() + rect.width() + 1);
    ++cell.Col;
    rect = column(cell.Col);
  }
  if (rect.width() <= 0 || point.x() - rect.x() <= half)
    return cell;
  const int nextColumn = cell.Col == lastColumn        ? FirstCharColumn()
                         : cell.Col == LastHexColumn() ? hexlayout::FirstDataColumn
                                                       : -1;
  const QRect next = nextColumn >= 0 ? column(nextColumn) : QRect();
  if (next.width() > 0) {
    point.setY(point.y() + DefaultRowHeight());
    point.setX(next.x());
    cell = THexCell{nextColumn, cell.Row + 1};
  }
  return cell;
}

int TCustomHexEditor::ShownDigitColumn(int col) const noexcept {
  if (!Mirrored() || col < hexlayout::FirstDataColumn || col > LastHexColumn())
    return col;
  return hexlayout::OtherDigitColumn(col);
}

QPoint TCustomHexEditor::GridPoint(QPoint viewportPoint) const {
  const QPoint point = VisualPoint(viewportPoint);
  // In insert mode the mirror image is right as it is: the caret stands
  // in the gaps, and the bar it shows there is mirrored along.
  if (!Mirrored() || core_->InsertFlag())
    return point;
  const int col = MouseCoord(point).Col;
  if (col < hexlayout::FirstDataColumn || col > LastHexColumn())
    return point;
  // Row 0 is fixed: its rectangles give the columns' places.
  const QRect own = CellRect(col, 0);
  const QRect shown = CellRect(ShownDigitColumn(col), 0);
  if (own.width() <= 0 || shown.width() <= 0)
    return point;
  // The digit reads left to right inside its character box; a point on the
  // space after a column group, left of the byte in the mirror, counts as
  // the digit beside it.
  const int inChar = std::clamp(own.x() + CW() - 1 - point.x(), 0, CW() - 1);
  return {shown.x() + inChar, point.y()};
}

bool TCustomHexEditor::IsOverSelection(QPoint point) const {
  if (!HasSelection() || DataSize() < 1)
    return false;
  const THexCell cell = MouseCoord(point);
  if (!hexlayout::IsDataCell(cell.Col, cell.Row) || cell.Col == GapColumn())
    return false;
  const qint32 p = PositionOfCell(cell.Col, cell.Row);
  return p < DataSize() && IsSelected(p);
}

// ---------------------------------------------------------------- buttons

void TCustomHexEditor::mousePressEvent(QMouseEvent *event) {
  MouseDown(event->button(), GridPoint(event->position().toPoint()), false);
}

void TCustomHexEditor::mouseDoubleClickEvent(QMouseEvent *event) {
  MouseDown(event->button(), GridPoint(event->position().toPoint()), true);
}

void TCustomHexEditor::MouseDown(Qt::MouseButton button, QPoint point, bool doubleClick) {
  core_->SetSelecting(false);
  pressOnSelection_ = false;
  THexCell cell = MouseCoord(point);
  if (button == Qt::LeftButton)
    cell = AdjustMousePoint(point);
  const bool overSelection = IsOverSelection(point);
  if (overSelection || !hexlayout::IsDataCell(cell.Col, cell.Row)) {
    // The selection stays for a possible drag; the fixed cells only focus.
    if (focusPolicy() & Qt::ClickFocus)
      setFocus(Qt::MouseFocusReason);
  } else {
    GridMouseDown(button, point);
  }
  if (button != Qt::LeftButton)
    return;
  if (overSelection) {
    pressCell_ = cell;
    pressOnSelection_ = true;
  } else if (hexlayout::IsDataCell(cell.Col, cell.Row)) {
    DropSelection(true);
    if (!doubleClick)
      core_->SetSelecting(true); // a drag extends the selection from here
  }
}

void TCustomHexEditor::mouseMoveEvent(QMouseEvent *event) {
  QPoint point = GridPoint(event->position().toPoint());
  const QPoint raw = point;
  THexCell cell = MouseCoord(point);
  if (event->buttons() == Qt::LeftButton)
    cell = AdjustMousePoint(point);
  GridMouseMove(point);
  if (pressOnSelection_ && !(cell == pressCell_))
    pressOnSelection_ = false;

  bool arrow = false;
  if (event->buttons() == Qt::NoButton && keymodifiers::Held(event->modifiers()) == Qt::NoModifier) {
    const THexCell under = MouseCoord(raw);
    arrow = IsOverSelection(raw) || (under.Col >= 0 && under.Col < hexlayout::FirstDataColumn) ||
            (under.Row >= 0 && under.Row < hexlayout::FirstDataRow);
  }
  const Qt::CursorShape shape = arrow ? Qt::ArrowCursor : Qt::IBeamCursor;
  if (viewport()->cursor().shape() != shape)
    viewport()->setCursor(shape);
}

void TCustomHexEditor::mouseReleaseEvent(QMouseEvent *event) {
  QPoint point = GridPoint(event->position().toPoint());
  const THexCell cell = AdjustMousePoint(point);
  if (event->button() == Qt::LeftButton)
    GridMouseUp();
  if (pressOnSelection_) {
    // A click on the selection without a drag cancels it.
    pressOnSelection_ = false;
    DropSelection(true);
    FocusCell(cell.Col, cell.Row, true);
  }
  HideDropMarker();
}

// ---------------------------------------------------------------- drop marker

void TCustomHexEditor::ShowDropMarker(THexCell cell) {
  if (dragMarker_ && cell == dropCell_)
    return;
  if (dragMarker_)
    InvalidateCell(dropCell_.Col, dropCell_.Row);
  dragMarker_ = true;
  dropCell_ = cell;
  InvalidateCell(cell.Col, cell.Row);
}

void TCustomHexEditor::HideDropMarker() {
  if (!dragMarker_)
    return;
  dragMarker_ = false;
  InvalidateCell(dropCell_.Col, dropCell_.Row);
}

// ---------------------------------------------------------------- scrolling

void TCustomHexEditor::AutoScrollTimer() {
  QPoint point = GridPoint(viewport()->mapFromGlobal(QCursor::pos()));
  const THexCell cell = AdjustMousePoint(point);
  if (cell.Col >= 0 && cell.Row >= 0)
    AutoScrollStep(point);
}

bool TCustomHexEditor::DoMouseWheelDown(Qt::KeyboardModifiers modifiers) {
  if (keymodifiers::Held(modifiers))
    return THexGrid::DoMouseWheelDown(modifiers);
  const int visible = VisibleRowCount();
  SetTopRow(std::min(std::max(2, RowCount() - visible), TopRow() + visible - 1));
  UpdateCaretPosition();
  return true;
}

bool TCustomHexEditor::DoMouseWheelUp(Qt::KeyboardModifiers modifiers) {
  if (keymodifiers::Held(modifiers))
    return THexGrid::DoMouseWheelUp(modifiers);
  SetTopRow(std::max(2, TopRow() - VisibleRowCount() + 1));
  UpdateCaretPosition();
  return true;
}

void TCustomHexEditor::CellsScrolled(int dx, int dy) {
  // The caret drawn on the moved cells moved with them; where it now lies
  // outside them it was cut off, and its place is repainted.
  if (caretRect_.isEmpty())
    return;
  caretRect_.translate(dx, dy);
  const int top = RowHeight(0) + RowHeight(1);
  const int left = ColWidth(0) + ColWidth(1);
  if (caretRect_.top() < top || caretRect_.bottom() >= viewport()->height() || caretRect_.left() < left ||
      caretRect_.right() >= viewport()->width()) {
    InvalidateRect(caretRect_);
    caretRect_ = QRect();
  }
}

void TCustomHexEditor::TopLeftChanged() {
  UpdateCaretPosition();
  if (OnTopLeftChanged)
    OnTopLeftChanged();
}
