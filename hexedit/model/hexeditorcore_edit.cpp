// The hex editor core's data-level edits: with undo, the raw building blocks
// under them and change marks.
#include "base/exceptions.h"
#include "hexedit/model/hexeditorcore.h"

#include <algorithm>
#include <cstring>

namespace {
const QString OutOfBounds = QStringLiteral("Data position/length out of data bounds");
} // namespace

// ---------------------------------------------------------------- change marks

bool THexEditorCore::IsByteModified(qint32 position) const noexcept { return !InsertMode() && marks_.Get(position); }

void THexEditorCore::SetByteModified(qint32 position, bool value) {
  if (InsertMode())
    marks_.Clear();
  marks_.Set(position, value);
}

// ---------------------------------------------------------------- raw edits

void THexEditorCore::CheckInsertPosition(qint32 position, qint32 size) const {
  if (position < 0 || position > DataSize() || size < 0 || qint64(DataSize()) + size > THexMemoryStream::MaxSize)
    throw EHexEditor(OutOfBounds);
}

void THexEditorCore::InsertRaw(const void *buffer, qint32 size, qint32 position) {
  CheckInsertPosition(position, size);
  if (DataSize() == 0) {
    data_.SetPosition(0);
    marks_.Clear();
  }
  data_.InsertSpace(position, size);
  if (buffer) {
    WriteRaw(buffer, position, size);
  } else if (size > 0) {
    // The new bytes are defined even before the caller writes them.
    data_.Fill(position, size, 0);
  }
  UpdateGridSize();
}

void THexEditorCore::InsertKeptRaw(const THexMemoryStream::TKept &kept, qint32 position) {
  CheckInsertPosition(position, kept.Size());
  if (DataSize() == 0) {
    data_.SetPosition(0);
    marks_.Clear();
  }
  data_.InsertKept(position, kept);
  if (kept.Size() > 0)
    view_->RepaintPositions(position, position + kept.Size() - 1);
  UpdateGridSize();
}

void THexEditorCore::AppendRaw(const void *buffer, qint32 size) {
  const qint32 at = DataSize();
  CheckInsertPosition(at, size);
  if (at == 0) {
    data_.SetPosition(0);
    marks_.Clear();
  }
  data_.InsertSpace(at, size);
  if (buffer)
    WriteRaw(buffer, at, size);
  else if (size > 0)
    data_.Fill(at, size, 0);
  UpdateGridSize();
}

void THexEditorCore::RemoveRange(qint32 start, qint32 endExclusive, int caretRow, int caretColumn) {
  if (start < 0 || endExclusive < start || endExclusive > DataSize())
    throw EHexEditor(OutOfBounds);
  const bool inChar = caretColumn >= 0 ? IsCharColumn(caretColumn) : inCharField_;
  data_.RemoveSpace(start, endExclusive - start);
  if (DataSize() == 0) {
    MoveCurrentCell(THexCell{inChar ? FirstCharColumn() : hexlayout::FirstDataColumn, hexlayout::FirstDataRow});
  } else if (caretColumn >= 0) {
    if (CellToPosition(caretColumn, caretRow) >= DataSize())
      MoveCurrentCell(LastCell(inChar));
    else
      MoveCurrentCell(THexCell{caretColumn, caretRow});
  }
  UpdateGridSize();
  DropSelection(false);
  view_->Repaint();
}

void THexEditorCore::MoveRaw(qint32 from, qint32 to, qint32 count) { data_.MoveRaw(from, to, count); }

// ---------------------------------------------------------------- edits with undo

THexEditorCore::TRange THexEditorCore::SelectionRangeOfEdit() {
  if (HasSelection())
    return {selStart_, selEnd_ + 1};
  const qint32 caret = CaretPosition();
  return {caret, caret + 1};
}

void THexEditorCore::InsertData(const void *buffer, qint32 size, qint32 position, const QString &description,
                                bool moveCaret) {
  CheckInsertPosition(position, size);
  // An empty insert changes nothing, so it records nothing.
  if (size == 0)
    return;
  RecordUndo(THexUndoStorage::ukInsert, position, size, 0, description);
  InsertRaw(buffer, size, position);
  marks_.CutBack(position);
  if (view_->IsEnabled()) {
    SelectRange(position, position + size - 1);
    if (moveCaret) {
      const qint32 anchor = selAnchor_, end = selAnchor_ == selStart_ ? selEnd_ : selStart_;
      MoveCurrentCell(PositionToCell(selEnd_, inCharField_));
      SelectRange(anchor, end);
    }
  }
  view_->Repaint();
  Changed({position, 0, size});
}

void THexEditorCore::AppendData(const void *buffer, qint32 size, const QString &description, bool moveCaret) {
  if (!buffer || size <= 0)
    return;
  const qint32 oldSize = DataSize();
  CheckInsertPosition(oldSize, size);
  RecordUndo(THexUndoStorage::ukAppend, oldSize, size, 0, description);
  AppendRaw(buffer, size);
  if (moveCaret)
    MoveCurrentCell(PositionToCell(oldSize, inCharField_));
  SelectRange(oldSize, oldSize + size - 1);
  view_->Repaint();
  Changed({oldSize, 0, size});
}

void THexEditorCore::ReplaceSelected(const void *buffer, qint32 size, const QString &description, bool moveCaret) {
  if (!HasSelection()) {
    InsertData(buffer, size, CaretPosition(), description, moveCaret);
    return;
  }
  if (size < 0)
    throw EHexEditor(OutOfBounds);
  qint32 length = SelLength();
  if (SizeFixed()) {
    if (size > length) {
      size = length;
    } else if (size < length) {
      // Replacing by nothing cannot keep the size: refused before the
      // selection is touched.
      if (size == 0)
        throw EHexEditor(QStringLiteral("Cannot update undo storage"));
      // Cut to exactly size bytes: rounding to whole units here would make
      // the replacement change the data size.
      const qint32 low = selStart_;
      SetSelectionStart(low);
      StoreSelection(low, low + size - 1, low);
      SelectionChanged();
      length = size;
    }
  }
  const bool wasInChar = inCharField_;
  RecordUndo(THexUndoStorage::ukReplace, selStart_, size, length, description);
  const TRange range = SelectionRangeOfEdit();
  const THexCell startCell = PositionToCell(range.Start, inCharField_);
  RemoveRange(range.Start, range.End, startCell.Row, startCell.Col);
  InsertRaw(buffer, size, range.Start);
  marks_.CutBack(range.Start);
  if (moveCaret && size > 0) {
    const qint32 last = range.Start + size - 1;
    MoveCurrentCell(PositionToCell(last, wasInChar));
    SelectRange(last, range.Start);
  }
  view_->Repaint();
  Changed({range.Start, range.End - range.Start, size});
}

void THexEditorCore::DeleteSelected(const QString &description) {
  const TRange range = SelectionRangeOfEdit();
  RecordUndo(THexUndoStorage::ukRemove, range.Start, range.End - range.Start, 0, description);
  marks_.CutBack(range.Start);
  const THexCell cell = HasSelection() ? PositionToCell(range.Start, inCharField_) : currentCell_;
  RemoveRange(range.Start, range.End, cell.Row, cell.Col);
  Changed({range.Start, range.End - range.Start, 0});
}

qint32 THexEditorCore::ReplaceRange(const void *buffer, qint32 position, qint32 oldLength, qint32 newLength,
                                    const QString &description, bool moveCaret) {
  if (position < 0 || position > DataSize() || oldLength < 0 || newLength < 0)
    throw EHexEditor(OutOfBounds);
  if (DataSize() - position < oldLength) {
    if (newLength == oldLength)
      newLength = DataSize() - position;
    oldLength = DataSize() - position;
  }
  if (SizeFixed())
    oldLength = newLength = std::min(oldLength, newLength);
  CheckInsertPosition(position, newLength - std::min(newLength, oldLength));
  RecordUndo(THexUndoStorage::ukReplace, position, newLength, oldLength, description);
  if (!moveCaret && !undo_.IsSuspended())
    undo_.AttachSelection(position, oldLength);
  if (newLength < oldLength)
    RemoveRange(position, position + oldLength - newLength, currentCell_.Row, currentCell_.Col);
  else if (newLength > oldLength)
    InsertRaw(nullptr, newLength - oldLength, position);
  if (newLength > 0)
    WriteRaw(buffer, position, newLength);
  marks_.CutBack(position);
  if (moveCaret)
    MoveCurrentCell(PositionToCell(position, inCharField_));
  view_->Repaint();
  Changed({position, oldLength, newLength});
  return newLength;
}

void THexEditorCore::EraseAtCaret(bool backspace, const QString &description) {
  const qint32 unit = bytesPerUnit_;
  const qint32 caret = CaretPosition();
  const qint32 a = caret - caret % unit;
  if (!backspace) {
    // Nothing lies ahead of the append position (which CaretPosition
    // clamps onto the last byte).
    if (CellToPosition(currentCell_.Col, currentCell_.Row) >= DataSize())
      return;
    const qint32 count = std::min(unit, DataSize() - a);
    RecordUndo(THexUndoStorage::ukRemove, a, count, 0, description);
    // Marks behind a removal would land on other bytes.
    marks_.CutBack(a);
    RemoveRange(a, a + count, currentCell_.Row, currentCell_.Col);
    Changed({a, count, 0});
    return;
  }
  qint32 c = a;
  qint32 count = unit;
  if (InsertMode() && !HasSelection()) {
    c = CellToPosition(currentCell_.Col, currentCell_.Row);
    if (c == DataSize() && DataSize() % unit != 0)
      count = 1;
    else
      c -= c % unit;
  }
  if (c <= 0)
    return;
  count = std::min(count, c);
  RecordUndo(THexUndoStorage::ukRemove, c - count, count, 0, description);
  marks_.CutBack(c - count);
  RemoveRange(c - count, c, currentCell_.Row, currentCell_.Col);
  if (c == a)
    SetCaretPosition(c - count, 0);
  else if (currentCell_.Col + 1 < colCount_)
    MoveCurrentCell(THexCell{currentCell_.Col + 1, currentCell_.Row});
  Changed({c - count, count, 0});
}
