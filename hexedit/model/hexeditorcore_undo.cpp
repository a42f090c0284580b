// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor core's undo: recording steps, undoing and redoing them, and
// the one place that captures and restores the editor state a step keeps.
#include "base/exceptions.h"
#include "hexedit/model/codepages.h"
#include "hexedit/model/hexeditorcore.h"

#include <algorithm>
#include <cstring>

using namespace undorecord;

namespace {
// Bytes taken by all bookmark slots in a redo record.
constexpr qint64 BookmarksSize = qint64(BookmarkSize) * THexEditorCore::BookmarkCount;
} // namespace

// ---------------------------------------------------------------- recording

bool THexEditorCore::CanRecordUndo(int kind, qint32 count, qint32 secondCount) const {
  // With no data only insert, append and all-saved steps may be recorded; a group with no data may
  // only span steps already recorded.
  bool allowed = DataSize() > 0 || kind == ukInsert || kind == ukAppend || kind == ukAllSaved;
  if (kind == ukGroup && DataSize() == 0)
    allowed = count <= undo_.StepCount();
  // With a fixed size no step that changes the length is recorded, and a replace only when old and
  // new lengths match.
  if (allowed && SizeFixed()) {
    switch (kind) {
    case ukRemove:
    case ukInsert:
    case ukAppend:
    case ukInsertNibble:
    case ukDeleteNibble:
      allowed = false;
      break;
    case ukReplace:
      allowed = count == secondCount;
      break;
    default:
      break;
    }
  }
  return allowed;
}

void THexEditorCore::RecordUndo(int kind, qint32 position, qint32 count, qint32 secondCount,
                                const QString &description) {
  // Checked before any change is made, so a refused step leaves data and undo untouched.
  if (!CanRecordUndo(kind, count, secondCount))
    throw EHexEditor(QStringLiteral("Cannot update undo storage"));
  // While undo is suspended no step is stored, but the data still counts as modified.
  if (!undo_.IsSuspended())
    AddUndoStep(kind, position, count, secondCount, description);
  dataModified_ = true;
}

void THexEditorCore::RecordMultiUndo(qint32 count, const QString &description) {
  // A group step records how many preceding steps Undo is to take back together.
  RecordUndo(ukGroup, 0, count, 0, description);
}

THeader THexEditorCore::CaptureUndoState(int kind, qint32 position, qint32 count, qint32 secondCount) {
  THeader h;
  // The kind is kept as one flag bit.
  h.Flags = 1u << kind;
  h.Caret = CaretCellPosition();
  // The character field and the second digit are stored exclusively: the second digit only counts
  // in the hex field.
  if (inCharField_)
    h.Flags |= ufCharField;
  else if (caret_.SecondDigit)
    h.Flags |= ufSecondDigit;
  if (insertFlag_)
    h.Flags |= ufInsert;
  if (unicodeChars_)
    h.Flags |= ufUnicode;
  if (unicodeBigEndian_)
    h.Flags |= ufBigEndian;
  if (dataModified_)
    h.Flags |= ufModified;
  h.Position = position;
  h.Count = count;
  h.SecondCount = secondCount;
  h.Translation = std::uint8_t(translation_);
  h.BytesPerUnit = bytesPerUnit_;
  // A change step remembers whether its bytes were already marked modified, so undo can put the
  // marks back as they were.
  if (kind == ukChange) {
    if (IsByteModified(position))
      h.Flags |= ufFirstMarked;
    if (count == 2 && IsByteModified(position + 1))
      h.Flags |= ufSecondMarked;
  }
  return h;
}

void THexEditorCore::AddUndoStep(int kind, qint32 position, qint32 count, qint32 secondCount,
                                 const QString &description) {
  // The bytes a step keeps must exist; checked before anything changes.
  qint32 kept = 0;
  // Change and remove keep count bytes, while replace keeps secondCount, the old bytes about to be
  // overwritten.
  if (kind == ukChange || kind == ukRemove) {
    kept = count;
    data_.CheckRange(position, kept);
  } else if (kind == ukReplace) {
    kept = secondCount;
    data_.CheckRange(position, kept);
  }
  const QByteArray text = codepages::StringToAnsi(description);
  const THeader h = CaptureUndoState(kind, position, count, secondCount);
  const TSelection selection{selection_.First, selection_.Last, selection_.Anchor};
  // A group keeps its text behind a length byte.
  const std::span<std::uint8_t> data = undo_.AddStep(h, kind == ukGroup ? text.size() + 1 : kept, description,
                                                     HasSelection() ? &selection : nullptr, maxUndo_);
  // The old bytes are copied into the step before the edit happens.
  if (kept > 0)
    data_.Read(data.data(), position, kept);
  if (kind == ukGroup) {
    // The group text is cut to GroupTextMax bytes, with its length in the first data byte.
    const auto length = std::min<qsizetype>(text.size(), GroupTextMax);
    data[0] = std::uint8_t(length);
    std::memcpy(data.data() + 1, text.constData(), size_t(length));
  }
  // Bookmarks are checked against the size the edit leaves behind.
  const qint32 size = DataSize();
  // The step is recorded before the edit. Removing 4 bytes at 10 from 30 bytes calls
  // MoveBookmarks(14, -4, 26).
  switch (kind) {
  case ukRemove:
    MoveBookmarks(position + count, -count, size - count);
    break;
  case ukInsert:
    MoveBookmarks(position, count, size + count);
    break;
  case ukReplace:
    // Bookmarks behind the old range follow their bytes.
    MoveBookmarks(position + secondCount, count - secondCount, size + count - secondCount);
    break;
  default:
    break;
  }
}

// ---------------------------------------------------------------- state

void THexEditorCore::RestoreUndoCaret(const THeader &h) {
  const bool inChar = (h.Flags & ufCharField) != 0;
  const qint32 last = InsertMode() ? DataSize() : DataSize() - 1;
  // The stored caret is clamped to the data as it is now, allowing the append position in insert
  // mode.
  const qint32 position = std::clamp(h.Caret, 0, std::max(last, 0));
  // A second digit is restored only in the hex field and only with data present.
  const bool secondDigit = (h.Flags & ufSecondDigit) && !inChar && DataSize() > 0;
  inCharField_ = inChar;
  MoveCaret(THexCaret{position, inChar, secondDigit});
}

// Redo passes exactSelection and a selection it always has; undo passes false, and its selection
// may be null.
void THexEditorCore::RestoreUndoState(const THeader &h, const TSelection *selection, bool exactSelection) {
  dataModified_ = (h.Flags & ufModified) != 0;
  // Insert mode first, so that the caret may go back to the append position.
  ApplyInsertMode((h.Flags & ufInsert) != 0);
  RestoreUndoCaret(h);
  if (exactSelection) {
    StoreSelection(selection->Start, selection->End, selection->Anchor);
  } else if (selection) {
    // A step's selection ending at -1 only says where the caret goes.
    if (selection->End == -1) {
      if (selection->Start >= 0)
        SetCaretPosition(selection->Start, THexSeekOrigin::soBeginning);
    } else {
      StoreSelection(selection->Start, selection->End, selection->Anchor);
    }
  }
  // A layout value that is not possible any more (for example unicode mode
  // over data of odd size) is left as it stands rather than failing midway.
  try {
    // Unicode mode may no longer fit the data (odd size); the error is swallowed and the mode
    // stays as it was.
    SetUnicodeChars((h.Flags & ufUnicode) != 0);
  } catch (const EHexEditor &) {
  }
  SetUnicodeBigEndian((h.Flags & ufBigEndian) != 0);
  // Values beyond tkCustom are ignored. In unicode mode the translation is set directly, since
  // SetTranslation would throw for anything but tkAsIs.
  if (h.Translation <= std::uint8_t(THexTranslationKind::tkCustom)) {
    const auto kind = THexTranslationKind(h.Translation);
    if (unicodeChars_) {
      translation_ = kind;
      SyncTranslator();
    } else {
      SetTranslation(kind);
    }
  }
  try {
    // A unit that conflicts with the current unicode mode is left unchanged.
    SetBytesPerUnit(h.BytesPerUnit);
  } catch (const EHexEditor &) {
  }
}

// ---------------------------------------------------------------- undo

void THexEditorCore::Undo() {
  const auto operation = Operation();
  // A stream that cannot undo, or is too short for a header and a data byte, is reset without
  // applying anything.
  if (!undo_.CanUndoStep()) {
    undo_.Reset(false);
    return;
  }
  if (undo_.Size() < HeaderWithDataByte) {
    undo_.Reset(true);
    return;
  }
  // Work on a copy: the stream changes while the step is applied.
  const std::span<const std::uint8_t> newest = undo_.Newest();
  if (newest.empty()) {
    undo_.Reset(true);
    return;
  }
  // The record is copied because applying it changes the stream it lives in.
  const std::vector<std::uint8_t> record(newest.begin(), newest.end());
  const TStep step = ParseStep(record);
  const THeader &h = step.Header;
  const int kind = h.Kind();
  TSelection stored;
  if (step.Selection)
    stored = GetSelection(step.Selection);
  const TSelection *selection = step.Selection ? &stored : nullptr;

  // The group record goes first, then Count steps are undone in turn; the redo record left by the
  // last inner step is cleared.
  if (kind == ukGroup) {
    undo_.RemoveNewest();
    for (qint32 i = 0; i < h.Count; ++i)
      Undo();
    undo_.ClearRedo();
    return;
  }
  if (kind > ukAppend) {
    // Reserved kinds are never recorded; one found is dropped.
    undo_.RemoveNewest();
    undo_.ClearRedo();
    return;
  }

  // The redo record captures the state just before this step is taken back.
  undo_.ClearRedo();
  SetRedoRecord(h);
  // The editor state is restored before the change is reported.
  const auto restore = [&](const THexChange &change) {
    RestoreUndoState(h, selection, false);
    Changed(change);
  };

  const qint32 pos = h.Position;
  switch (kind) {
  // The old bytes go back along with their modified marks.
  case ukChange:
    WriteRaw(step.Data, pos, h.Count);
    SetByteModified(pos, (h.Flags & ufFirstMarked) != 0);
    if (h.Count == 2)
      SetByteModified(pos + 1, (h.Flags & ufSecondMarked) != 0);
    restore({pos, h.Count, h.Count});
    break;
  // The removed bytes go back in, and bookmarks from pos on move forward by Count, reversing the
  // shift AddUndoStep made.
  case ukRemove:
    InsertRaw(step.Data, h.Count, pos);
    restore({pos, 0, h.Count});
    MoveBookmarks(pos, h.Count, DataSize());
    CutMarksBack(pos);
    break;
  // Undoing 4 bytes inserted at 10 sends bookmark 12 to 10 and bookmark 20 to 16; a bookmark at 10
  // itself stays.
  case ukInsert:
    RemoveRange(pos, pos + h.Count, caret_);
    restore({pos, h.Count, 0});
    // A bookmark on a removed byte stays at the insertion point; only
    // those behind the removed bytes move back.
    for (THexBookmark &b : bookmarks_)
      if (b.Position > pos && b.Position < pos + h.Count)
        b.Position = pos;
    MoveBookmarks(pos + h.Count, -h.Count, DataSize());
    CutMarksBack(pos);
    break;
  // The Count new bytes are removed and the SecondCount old bytes reinserted, so bookmarks behind
  // them shift by SecondCount - Count.
  case ukReplace:
    RemoveRange(pos, pos + h.Count, caret_);
    InsertRaw(step.Data, h.SecondCount, pos);
    restore({pos, h.Count, h.SecondCount});
    MoveBookmarks(pos + h.Count, h.SecondCount - h.Count, DataSize());
    CutMarksBack(std::max(pos - 1, 0));
    break;
  case ukAppend: {
    // The appended length is measured before the data is cut back to pos.
    const qint32 appended = DataSize() - pos;
    // The caret goes to its row start before the data shrinks beneath it.
    MoveCaret(RowStartOfCaret());
    data_.SetSize(pos);
    NoteData(pos, -1);
    ExtentChanged();
    // The appended bytes are gone: so is a selection over them.
    if (selection_.Last >= pos)
      DropSelection(false);
    CutMarksBack(pos);
    restore({pos, appended, 0});
    break;
  }
  default:
    break;
  }
  // The step is removed only after it has been applied.
  undo_.RemoveNewest();
}

// Redo records are laid out as header, data, one BookmarkSize slot per bookmark (position, then
// field flag), and the selection.
void THexEditorCore::SetRedoRecord(const THeader &step) {
  const int kind = step.Kind();
  THeader r = CaptureUndoState(kind, step.Position, step.Count, step.SecondCount);
  qint32 length = 0;
  // Remove keeps no bytes, since redo removes them again; append keeps everything from Position to
  // the end.
  if (kind == ukChange || kind == ukInsert || kind == ukReplace)
    length = step.Count;
  else if (kind == ukAppend)
    length = DataSize() - step.Position;
  data_.CheckRange(step.Position, length);
  const qint64 dataArea = DataAreaSize(length);
  // Large inserted bytes are set aside rather than copied: the undo is about
  // to remove them from the data anyway.
  std::optional<THexMemoryStream::TKept> kept;
  // Non-change ranges of at least the stream's granularity are set aside instead of copied; the
  // record then holds no data bytes.
  if (kind != ukChange && length >= data_.Granularity())
    kept = data_.Keep(step.Position, length);
  const qint64 stored = kept ? 0 : dataArea;
  std::vector<std::uint8_t> record(size_t(HeaderSize + stored + BookmarksSize + SelectionSize), 0);
  // The header always counts the data area, which is how Redo finds the bookmarks when the data is
  // inline.
  PutHeader(record.data(), qint32(HeaderSize + dataArea), r);
  std::uint8_t *at = record.data() + HeaderSize;
  if (!kept)
    data_.Read(at, step.Position, length);
  at += stored;
  for (const THexBookmark &b : bookmarks_) {
    Put32(at, std::uint32_t(b.Position));
    Put32(at + 4, b.InCharField ? 1u : 0u);
    at += BookmarkSize;
  }
  PutSelection(at, {selection_.First, selection_.Last, selection_.Anchor});
  if (kept)
    undo_.SetRedo(std::move(record), HeaderSize, dataArea, std::move(*kept));
  else
    undo_.SetRedo(std::move(record));
}

// Returns false when there is nothing to redo.
bool THexEditorCore::Redo() {
  if (!undo_.HasRedo())
    return false;
  const auto operation = Operation();
  // A record whose data is set aside is read without it.
  std::optional<THexMemoryStream::TKept> kept;
  if (undo_.RedoData())
    kept = *undo_.RedoData();
  const std::span<const std::uint8_t> redo = kept ? undo_.RedoWithoutData() : undo_.RedoBytes();
  const std::vector<std::uint8_t> rec(redo.begin(), redo.end());
  const THeader h = GetHeader(rec.data());
  const int kind = h.Kind();
  const std::uint8_t *data = rec.data() + HeaderSize;
  // With set-aside data the bookmarks follow the header directly; otherwise they follow the data,
  // at the offset in the record's first 32 bits minus HeaderSize.
  const std::uint8_t *marks = kept ? data : data + (qint64(Get32(rec.data())) - HeaderSize);
  const auto insert = [&](qint32 at, qint32 count) {
    if (kept)
      InsertKeptRaw(*kept, at);
    else
      InsertRaw(data, count, at);
  };
  const TSelection selection = GetSelection(marks + BookmarksSize);
  const qint32 pos = h.Position;

  THexChange change;
  switch (kind) {
  case ukChange:
    WriteRaw(data, pos, h.Count);
    change = {pos, h.Count, h.Count};
    break;
  case ukRemove:
    RemoveRange(pos, pos + h.Count, caret_);
    change = {pos, h.Count, 0};
    break;
  case ukInsert:
    insert(pos, h.Count);
    change = {pos, 0, h.Count};
    break;
  // SecondCount old bytes are removed and the Count new bytes put in their place.
  case ukReplace:
    RemoveRange(pos, pos + h.SecondCount, caret_);
    insert(pos, h.Count);
    change = {pos, h.SecondCount, h.Count};
    break;
  case ukAppend:
    if (kept)
      InsertKeptRaw(*kept, DataSize());
    else
      AppendRaw(data, h.Count);
    change = {pos, 0, h.Count};
    break;
  default:
    break;
  }
  // Only steps that change the length need the marks cut back.
  if (kind != ukChange)
    CutMarksBack(pos);

  // The bookmarks saved in the record replace the current ones wholesale.
  for (int i = 0; i < BookmarkCount; ++i) {
    const std::uint8_t *mark = marks + qint64(BookmarkSize) * i;
    bookmarks_[size_t(i)] = THexBookmark{GetI32(mark), (Get32(mark + 4) & 0xFF) != 0};
  }
  NoteDisplay(0);
  // The selection from the record is stored exactly, then the field and modified marks are set
  // again.
  RestoreUndoState(h, &selection, true);
  inCharField_ = (h.Flags & ufCharField) != 0;
  SetByteModified(pos, (h.Flags & ufFirstMarked) != 0);
  if (kind == ukChange && h.Count == 2)
    SetByteModified(pos + 1, (h.Flags & ufSecondMarked) != 0);

  undo_.RestorePopped();
  BookmarkChanged();
  undo_.ClearRedo();
  Changed(change);
  return true;
}
