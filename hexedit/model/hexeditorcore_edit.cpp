// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor core's data-level edits: with undo, the raw building blocks
// under them and change marks.
#include "base/exceptions.h"
#include "hexedit/model/hexeditorcore.h"

#include <algorithm>
#include <cstring>

namespace {
// The message of every bounds refusal in this file; the only other refusal is ReplaceSelected's
// refusal of an empty replacement when the size is fixed.
const QString OutOfBounds = QStringLiteral("Data position/length out of data bounds");
} // namespace

// ---------------------------------------------------------------- change marks

bool THexEditorCore::IsByteModified(qint32 position) const noexcept { return !InsertMode() && marks_.Get(position); }

// Insert mode keeps no marks, so marks are cleared first. A display change is noted only when the
// mark actually flips, so setting a byte to its current mark sends nothing.
void THexEditorCore::SetByteModified(qint32 position, bool value) {
  const auto operation = Operation();
  if (InsertMode())
    ClearMarks();
  if (marks_.Get(position) != value)
    NoteDisplay(position);
  marks_.Set(position, value);
}

// ---------------------------------------------------------------- raw edits

void THexEditorCore::CheckInsertPosition(qint32 position, qint32 size) const {
  // The position may equal DataSize (an append), and the grown size is summed in 64 bits so it
  // cannot wrap before the MaxSize test. With 10 bytes, position 10 passes and position 11 throws.
  if (position < 0 || position > DataSize() || size < 0 || qint64(DataSize()) + size > THexMemoryStream::MaxSize)
    throw EHexEditor(OutOfBounds);
}

void THexEditorCore::InsertRaw(const void *buffer, qint32 size, qint32 position) {
  CheckInsertPosition(position, size);
  const auto operation = Operation();
  // Inserting into empty data resets the stream position and drops any leftover marks.
  if (DataSize() == 0) {
    data_.SetPosition(0);
    ClearMarks();
  }
  data_.InsertSpace(position, size);
  // Without a buffer, the new space is zero-filled.
  if (buffer) {
    WriteRaw(buffer, position, size);
  } else if (size > 0) {
    // The new bytes are defined even before the caller writes them.
    data_.Fill(position, size, 0);
  }
  // Every byte from position on has shifted, so the noted range starts there and is left open.
  if (size > 0)
    NoteData(position, -1);
  ExtentChanged();
}

// Same steps as InsertRaw, but the bytes come from a kept block rather than a buffer.
void THexEditorCore::InsertKeptRaw(const THexMemoryStream::TKept &kept, qint32 position) {
  CheckInsertPosition(position, kept.Size());
  const auto operation = Operation();
  if (DataSize() == 0) {
    data_.SetPosition(0);
    ClearMarks();
  }
  data_.InsertKept(position, kept);
  if (kept.Size() > 0)
    NoteData(position, -1);
  ExtentChanged();
}

// Same steps as InsertRaw, at the current end of the data.
void THexEditorCore::AppendRaw(const void *buffer, qint32 size) {
  const qint32 at = DataSize();
  CheckInsertPosition(at, size);
  const auto operation = Operation();
  if (at == 0) {
    data_.SetPosition(0);
    ClearMarks();
  }
  data_.InsertSpace(at, size);
  if (buffer)
    WriteRaw(buffer, at, size);
  else if (size > 0)
    data_.Fill(at, size, 0);
  if (size > 0)
    NoteData(at, -1);
  ExtentChanged();
}

// A range with endExclusive equal to start removes nothing and notes no data. It still places the
// caret and drops the selection.
void THexEditorCore::RemoveRange(qint32 start, qint32 endExclusive, std::optional<THexCaret> caret) {
  if (start < 0 || endExclusive < start || endExclusive > DataSize())
    throw EHexEditor(OutOfBounds);
  const auto operation = Operation();
  // The field is taken before the removal: the given caret's field, or else the current one.
  const bool inChar = caret ? caret->InCharField : inCharField_;
  data_.RemoveSpace(start, endExclusive - start);
  if (endExclusive > start)
    NoteData(start, -1);
  // Empty data puts the caret at 0, whatever caret was asked for.
  if (DataSize() == 0) {
    MoveCaret(THexCaret{0, inChar, false});
  } else if (caret) {
    // Read as CellToPosition reads the caret's cell: its field is recorded.
    const THexCaret to = Normalized(*caret);
    // The field is recorded before the move, so MoveCaret and the view see the normalized caret's
    // field.
    inCharField_ = to.InCharField;
    // With 10 bytes left, a caret asked at 10 goes to LastCaret instead.
    MoveCaret(to.Position >= DataSize() ? LastCaret(inChar) : to);
  }
  ExtentChanged();
  DropSelection(false);
}

// Passes straight to the stream: no operation, notice, marks or undo.
void THexEditorCore::MoveRaw(qint32 from, qint32 to, qint32 count) { data_.MoveRaw(from, to, count); }

// ---------------------------------------------------------------- edits with undo

THexEditorCore::TRange THexEditorCore::SelectionRangeOfEdit() {
  if (HasSelection())
    return {selection_.First, selection_.Last + 1};
  // Without a selection, the edit covers the caret's byte, clamped to the data. For empty data
  // this gives {0, 1}.
  const qint32 caret = std::clamp(CaretCellPosition(), 0, std::max(DataSize() - 1, 0));
  return {caret, caret + 1};
}

void THexEditorCore::InsertData(const void *buffer, qint32 size, qint32 position, const QString &description,
                                bool moveCaret) {
  // The check runs before the empty-size return, so a bad position throws even for size 0.
  CheckInsertPosition(position, size);
  // An empty insert changes nothing, so it records nothing.
  if (size == 0)
    return;
  const auto operation = Operation();
  // The step is recorded first, while the data still shows its old state.
  RecordUndo(THexUndoStorage::ukInsert, position, size, 0, description);
  InsertRaw(buffer, size, position);
  // Marks from position on would now sit on shifted bytes.
  CutMarksBack(position);
  // A disabled editor leaves the selection and the caret alone.
  if (enabled_) {
    // MoveCaret may drop or extend the selection by the view's rules, so the selection is put back
    // afterwards. Example: 4 bytes at 8 give selection 8..11, caret on 11, then 8..11 again with
    // the same anchor.
    SelectRange(position, position + size - 1);
    if (moveCaret) {
      const THexSelection s = selection_;
      const qint32 end = s.Anchor == s.First ? s.Last : s.First;
      MoveCaret(THexCaret{s.Last, inCharField_, false});
      SelectRange(s.Anchor, end);
    }
  }
  Changed({position, 0, size});
}

void THexEditorCore::AppendData(const void *buffer, qint32 size, const QString &description, bool moveCaret) {
  // A null or empty buffer appends nothing; InsertData would zero-fill a null buffer instead.
  if (!buffer || size <= 0)
    return;
  const qint32 oldSize = DataSize();
  CheckInsertPosition(oldSize, size);
  const auto operation = Operation();
  RecordUndo(THexUndoStorage::ukAppend, oldSize, size, 0, description);
  AppendRaw(buffer, size);
  if (moveCaret)
    MoveCaret(THexCaret{oldSize, inCharField_, false});
  // The appended bytes are selected whether or not the caret moved.
  SelectRange(oldSize, oldSize + size - 1);
  Changed({oldSize, 0, size});
}

void THexEditorCore::ReplaceSelected(const void *buffer, qint32 size, const QString &description, bool moveCaret) {
  // Without a selection this is InsertData at the caret's clamped byte, with InsertData's rules.
  if (!HasSelection()) {
    InsertData(buffer, size, std::clamp(CaretCellPosition(), 0, std::max(DataSize() - 1, 0)), description, moveCaret);
    return;
  }
  if (size < 0)
    throw EHexEditor(OutOfBounds);
  const auto operation = Operation();
  qint32 length = SelLength();
  // With a fixed size, a longer replacement is truncated to the selection. A shorter one shrinks
  // the selection to size bytes from its first byte: selection 10..17 with size 3 becomes 10..12.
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
      const qint32 low = selection_.First;
      SetSelectionStart(low);
      StoreSelection(low, low + size - 1, low);
      SelectionChanged();
      length = size;
    }
  }
  // Kept because RemoveRange below records the caret's field.
  const bool wasInChar = inCharField_;
  RecordUndo(THexUndoStorage::ukReplace, selection_.First, size, length, description);
  const TRange range = SelectionRangeOfEdit();
  RemoveRange(range.Start, range.End, THexCaret{range.Start, inCharField_, false});
  InsertRaw(buffer, size, range.Start);
  CutMarksBack(range.Start);
  // The caret goes to the last new byte, anchored there back to the start. Start 20 and size 4
  // give caret 23 and selection 23..20.
  if (moveCaret && size > 0) {
    const qint32 last = range.Start + size - 1;
    MoveCaret(THexCaret{last, wasInChar, false});
    SelectRange(last, range.Start);
  }
  Changed({range.Start, range.End - range.Start, size});
}

void THexEditorCore::DeleteSelected(const QString &description) {
  const auto operation = Operation();
  const TRange range = SelectionRangeOfEdit();
  RecordUndo(THexUndoStorage::ukRemove, range.Start, range.End - range.Start, 0, description);
  CutMarksBack(range.Start);
  // Deleting a selection puts the caret at its start. Without a selection the caret stays, and
  // RemoveRange pulls it back onto the data if needed.
  const THexCaret caret = HasSelection() ? THexCaret{range.Start, inCharField_, false} : caret_;
  RemoveRange(range.Start, range.End, caret);
  Changed({range.Start, range.End - range.Start, 0});
}

qint32 THexEditorCore::ReplaceRange(const void *buffer, qint32 position, qint32 oldLength, qint32 newLength,
                                    const QString &description, bool moveCaret) {
  if (position < 0 || position > DataSize() || oldLength < 0 || newLength < 0)
    throw EHexEditor(OutOfBounds);
  // A range past the end is clipped. Equal lengths are clipped together so the size holds: with
  // 100 bytes, position 96 and 8/8 become 4/4.
  if (DataSize() - position < oldLength) {
    if (newLength == oldLength)
      newLength = DataSize() - position;
    oldLength = DataSize() - position;
  }
  // With a fixed size, both lengths take the smaller one, so nothing is inserted or removed.
  if (SizeFixed())
    oldLength = newLength = std::min(oldLength, newLength);
  // Only the growth is checked against MaxSize.
  CheckInsertPosition(position, newLength - std::min(newLength, oldLength));
  const auto operation = Operation();
  RecordUndo(THexUndoStorage::ukReplace, position, newLength, oldLength, description);
  // The step keeps the replaced range as its selection.
  if (!moveCaret && !undo_.IsSuspended())
    undo_.AttachSelection(position, oldLength);
  // The length difference is removed or zero-inserted at position, then newLength bytes are
  // written over the front. For old 6 and new 4 at 10, bytes 10..11 go and 10..13 are overwritten.
  if (newLength < oldLength)
    RemoveRange(position, position + oldLength - newLength, caret_);
  else if (newLength > oldLength)
    InsertRaw(nullptr, newLength - oldLength, position);
  if (newLength > 0)
    WriteRaw(buffer, position, newLength);
  CutMarksBack(position);
  if (moveCaret)
    MoveCaret(THexCaret{position, inCharField_, false});
  Changed({position, oldLength, newLength});
  return newLength;
}

void THexEditorCore::EraseAtCaret(bool backspace, const QString &description) {
  const auto operation = Operation();
  const qint32 unit = bytesPerUnit_;
  const qint32 caret = std::clamp(CaretCellPosition(), 0, std::max(DataSize() - 1, 0));
  // The start of the unit holding the caret: with unit 2, caret 7 gives 6.
  const qint32 a = caret - caret % unit;
  if (!backspace) {
    // Nothing lies ahead of the append position (which the caret position
    // is clamped from onto the last byte).
    if (CaretCellPosition() >= DataSize())
      return;
    // Clipped at the end: with 7 bytes and a of 6, one byte is removed.
    const qint32 count = std::min(unit, DataSize() - a);
    RecordUndo(THexUndoStorage::ukRemove, a, count, 0, description);
    // Marks behind a removal would land on other bytes.
    CutMarksBack(a);
    RemoveRange(a, a + count, caret_);
    Changed({a, count, 0});
    return;
  }
  qint32 c = a;
  qint32 count = unit;
  // In insert mode the unclamped position may be the append position. After a trailing partial
  // unit only one byte goes: with unit 2, 7 bytes and caret 7, byte 6 is removed.
  if (InsertMode() && !HasSelection()) {
    c = CaretCellPosition();
    if (c == DataSize() && DataSize() % unit != 0)
      count = 1;
    else
      c -= c % unit;
  }
  // Nothing lies before the first byte.
  if (c <= 0)
    return;
  // Near the start less than a unit may remain: c 1 with unit 2 removes one byte.
  count = std::min(count, c);
  RecordUndo(THexUndoStorage::ukRemove, c - count, count, 0, description);
  CutMarksBack(c - count);
  RemoveRange(c - count, c, caret_);
  // When c differs from a, RemoveRange has placed the caret from caret_, and it steps one column
  // right where the row allows.
  if (c == a)
    SetCaretPosition(c - count, THexSeekOrigin::soBeginning);
  else if (const std::optional<THexCaret> right = CaretOneColumnRight())
    MoveCaret(*right);
  Changed({c - count, count, 0});
}

std::optional<THexCaret> THexEditorCore::CaretOneColumnRight() const noexcept {
  if (!caret_.InCharField) {
    if (!caret_.SecondDigit)
      return THexCaret{caret_.Position, false, true};
    // After a row's last digit comes the gap column, where no caret stands.
    if (caret_.Position % bytesPerRow_ == bytesPerRow_ - 1)
      return std::nullopt;
    return THexCaret{caret_.Position + 1, false, false};
  }
  const qint32 step = unicodeChars_ ? 2 : 1;
  // In Unicode mode characters take 2 bytes: position 14 in a 16-byte row is the last character.
  if (caret_.Position % bytesPerRow_ + step >= bytesPerRow_)
    return std::nullopt; // the row's last character
  return THexCaret{caret_.Position + step, true, false};
}

THexCaret THexEditorCore::RowStartOfCaret() const noexcept {
  // Position 37 with 16 bytes per row gives 32.
  return THexCaret{caret_.Position - caret_.Position % bytesPerRow_, false, false};
}
