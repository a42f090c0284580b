// SPDX-License-Identifier: GPL-3.0-or-later
// The extended control's drag and drop: the drop site the drop target
// works through, the drop marker, where dropped bytes go, and dragging the
// selection out.
#include "hexedit/ext/hexeditorex.h"

#include "hexedit/ext/qtdataobject.h"
#include "hexedit/model/hexmimedata.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <algorithm>

using namespace hexclip;

// ---------------------------------------------------------------- drag and drop

void THexEditorEx::SetDropsAccepted(bool on) {
  // Drag events reach the viewport, which hands them to the control.
  setAcceptDrops(on);
  viewport()->setAcceptDrops(on);
}

THResult THexEditorEx::QueryDrop(IHexDataObject &object, std::uint32_t keyState, std::uint32_t effect, QPoint point) {
  return QueryDataObject(object, keyState, DropSlot, effect, point);
}

void THexEditorEx::TrackDropMarkerAt(QPoint point) { TrackDropMarker(VisualPoint(viewport()->mapFromGlobal(point))); }

THResult THexEditorEx::InsertDrop(IHexDataObject &object, std::uint32_t keyState, std::uint32_t &effect, QPoint point) {
  return InsertFromDataObject(object, keyState, DropSlot, effect, point);
}

void THexEditorEx::SetOleDragDrop(bool value) {
  if (value == oleDragDrop_)
    return;
  oleDragDrop_ = value;
  dropTarget_.SetRegistered(value);
}

THResult THexEditorEx::DropEffectFor(std::uint32_t keyState, std::uint32_t &effect) const {
  if (dragActive_) {
    // From this control: a move unless Ctrl asks for a copy.
    effect = ReadOnlyView() || (keyState & hexdnd::KeyControl) ? EffectCopy : EffectMove;
  } else {
    effect = (keyState & hexdnd::KeyShift) && !ReadOnlyView() ? EffectMove : EffectCopy;
    // Moving files means taking their names.
    if (DropFormat() == cfHDrop && effect == EffectMove)
      effect = EffectLink;
  }
  return ResultOk;
}

void THexEditorEx::TrackDropMarker(QPoint point) {
  const THexCell under = MouseCoord(point);
  // Past the last column or row the marker stays on the last one.
  THexCell cell{under.Col < 0 ? ColCount() - 1 : std::max(under.Col, hexlayout::FirstDataColumn),
                under.Row < 0 ? RowCount() - 1 : std::clamp(under.Row, hexlayout::FirstDataRow, RowCount() - 1)};
  qint32 p = CellToPosition(cell.Col, cell.Row);
  if (DropsAfterCell(point, under, cell))
    p += UnicodeChars() && IsCharColumn(cell.Col) ? 2 : 1;
  p = std::clamp(p, 0, DataSize());
  if (IsSelected(p))
    p = Core().Selection().First;
  p -= p % BytesPerUnit();
  if (under.Row >= 0) {
    if (under.Row <= TopRow() && under.Row >= hexlayout::FirstDataRow + 1)
      SetTopRow(TopRow() - 1);
    else if (under.Row >= TopRow() + VisibleRowCount() - 1 && under.Row < RowCount() - 1)
      SetTopRow(TopRow() + 1);
  }
  if (under.Col >= 0) {
    if (under.Col <= LeftCol() && under.Col >= hexlayout::FirstDataColumn + 1)
      SetLeftCol(LeftCol() - 1);
    else if (under.Col >= LeftCol() + VisibleColCount() - 1 && under.Col < ColCount() - 1)
      SetLeftCol(LeftCol() + 1);
  }
  ShowDropMarker(PositionToCell(p, PositionInCharField()));
}

bool THexEditorEx::DropsAfterCell(QPoint point, THexCell under, THexCell cell) const {
  // Past the end of the row, or on the blank part of a cell beside its
  // byte's character (the space after a column group, the row's last
  // byte): the drop goes after that byte.
  if (under.Col < 0)
    return true;
  if (cell.Col == GapColumn() || (!IsCharColumn(cell.Col) && !hexlayout::IsSecondDigit(cell.Col)))
    return false;
  const QRect column = CellRect(cell.Col, 0);
  return column.width() > 0 && point.x() >= column.x() + CW();
}

qint32 THexEditorEx::DropPosition() const {
  if (!DragMarkerShown())
    return -1;
  const qint32 p = PositionOfCell(DropCell().Col, DropCell().Row);
  return p - p % BytesPerUnit();
}

THResult THexEditorEx::PlaceDroppedBytes(const QByteArray &bytes, qint32 count, std::uint32_t effect) {
  qint32 p = DropPosition();
  if (p < 0)
    return ResultFail;
  const QString dropped = QStringLiteral("Data dropped");
  const char *source = bytes.constData();
  if (dragActive_ && effect == EffectMove) {
    // Out of the selection and in again: the size is the same in the end.
    selfMoveDone_ = true;
    Core().SetSizeChangeAllowed(true);
    const auto restore = qScopeGuard([this] { Core().SetSizeChangeAllowed(false); });
    if (Core().Selection().First < p)
      p -= SelLength();
    DeleteSelected(QString());
    if (p >= DataSize())
      AppendData(source, count, dropped, true);
    else
      InsertData(source, count, p, dropped, true);
  } else if (p >= DataSize()) {
    if (!NoSizeChange())
      AppendData(source, count, dropped, true);
  } else if (!NoSizeChange()) {
    if (IsSelected(p))
      ReplaceSelected(source, count, dropped, true);
    else
      InsertData(source, count, p, dropped, true);
  } else if (IsSelected(p)) {
    ReplaceSelected(source, count, dropped, true);
  } else {
    ReplaceRange(source, p, count, count, dropped, false);
  }
  return ResultOk;
}

namespace {

QPoint GlobalPoint(const QAbstractScrollArea &area, const QDropEvent &event) {
  return area.viewport()->mapToGlobal(event.position().toPoint());
}

// The control's answer to a drag event: accepted with the effect, or not.
void Answer(QDropEvent &event, THResult result, std::uint32_t effect) {
  if (result == ResultOk && effect != EffectNone) {
    event.setDropAction(Qt::DropAction(effect));
    event.accept();
  } else {
    event.setDropAction(Qt::IgnoreAction);
    event.ignore();
  }
}

} // namespace

void THexEditorEx::dragEnterEvent(QDragEnterEvent *event) {
  TQtDataObject object(event->mimeData());
  std::uint32_t effect = std::uint32_t(event->possibleActions().toInt());
  const THResult result = dropTarget_.DragEnter(object, hexdnd::KeyStateOf(event->buttons(), event->modifiers()),
                                                GlobalPoint(*this, *event), effect);
  Answer(*event, result, effect);
}

void THexEditorEx::dragMoveEvent(QDragMoveEvent *event) {
  std::uint32_t effect = std::uint32_t(event->possibleActions().toInt());
  const THResult result = dropTarget_.DragOver(hexdnd::KeyStateOf(event->buttons(), event->modifiers()),
                                               GlobalPoint(*this, *event), effect);
  Answer(*event, result, effect);
}

void THexEditorEx::dragLeaveEvent(QDragLeaveEvent *event) {
  dropTarget_.DragLeave();
  event->accept();
}

void THexEditorEx::dropEvent(QDropEvent *event) {
  TQtDataObject object(event->mimeData());
  std::uint32_t effect = std::uint32_t(event->possibleActions().toInt());
  const THResult result = dropTarget_.Drop(object, hexdnd::KeyStateOf(event->buttons(), event->modifiers()),
                                           GlobalPoint(*this, *event), effect);
  Answer(*event, result, effect);
}

void THexEditorEx::MouseDown(Qt::MouseButton button, QPoint point, bool doubleClick) {
  TCustomHexEditor::MouseDown(button, point, doubleClick);
  if (oleDragDrop_ && button == Qt::LeftButton && IsOverSelection(point) && !Core().IsSelecting()) {
    dragPending_ = true;
    dragActive_ = false;
    dragStartPoint_ = point;
  }
}

void THexEditorEx::mouseMoveEvent(QMouseEvent *event) {
  TCustomHexEditor::mouseMoveEvent(event);
  const QPoint point = GridPoint(event->position().toPoint());
  if (!oleDragDrop_ || !(event->buttons() & Qt::LeftButton) || dragActive_ || !dragPending_ ||
      !IsOverSelection(point) || Core().IsSelecting())
    return;
  const QPoint moved = point - dragStartPoint_;
  if (std::abs(moved.x()) >= hexdnd::DragThreshold || std::abs(moved.y()) >= hexdnd::DragThreshold)
    StartDrag();
}

void THexEditorEx::StartDrag() {
  dragPending_ = false;
  dragActive_ = true;
  selfMoveDone_ = false;
  // The press started a drag, not a click that drops the selection.
  ClearPressOnSelection();
  const auto reset = qScopeGuard([this] {
    dragActive_ = false;
    selfMoveDone_ = false;
    HideDropMarker();
  });
  const std::shared_ptr<THexDataObject> object = CreateDataObject();
  const Qt::DropActions allowed = ReadOnlyView() ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
  std::uint32_t effect = std::uint32_t(ExecDrag(new THexMimeData(object), allowed));
  if (object->PerformedEffect())
    effect = *object->PerformedEffect();
  if (effect != EffectMove)
    return;
  // Ends a mouse handler: what goes wrong is shown, not passed on.
  try {
    if (selfMoveDone_)
      RecordMultiUndo(2, QStringLiteral("Data moved"));
    else
      DeleteSelected(QString()); // the bytes went to another program
  } catch (...) {
    hexdnd::HandleException(std::current_exception());
  }
}

Qt::DropAction THexEditorEx::ExecDrag(QMimeData *mime, Qt::DropActions allowed) {
  // Qt deletes the drag and its data once the loop has ended.
  auto *drag = new QDrag(this);
  drag->setMimeData(mime);
  return drag->exec(allowed, Qt::CopyAction);
}
