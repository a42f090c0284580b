// The hex editor's undo storage: recording, undoing and redoing steps.
#include "hexedit/model/undostorage.h"

#include "hexedit/model/codepages.h"
#include "hexedit/model/exceptions.h"
#include "hexedit/model/hexeditorcore.h"

#include <algorithm>
#include <cstring>

namespace {

void Put32(std::uint8_t *at, std::uint32_t v) noexcept {
  at[0] = std::uint8_t(v);
  at[1] = std::uint8_t(v >> 8);
  at[2] = std::uint8_t(v >> 16);
  at[3] = std::uint8_t(v >> 24);
}

std::uint32_t Get32(const std::uint8_t *at) noexcept {
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

qint32 GetI32(const std::uint8_t *at) noexcept { return qint32(Get32(at)); }

// Three positions of a stored selection: start, end, anchor.
constexpr qint64 SelectionSize = 12;
constexpr qint64 BookmarksSize = 8 * THexEditorCore::BookmarkCount;
// The longest text kept in a group step's data area.
constexpr qint32 GroupTextMax = 255;

} // namespace

QString THexUndoStorage::DefaultDescription(int kind) {
  static const char *const texts[] = {
      "Change byte(s)",  "Remove data", "Insert buffer",   "Replace",
      "Append buffer",   "Insert nibble", "Delete nibble", "Convert",
      "Cursor movement", "Multiple modification", "All data saved",
  };
  return kind >= 0 && kind <= ukAllSaved ? QString::fromLatin1(texts[kind]) : QString();
}

int THexUndoStorage::KindOfFlags(std::uint32_t flags) noexcept {
  for (int kind = 0; kind <= ukAllSaved; ++kind)
    if (flags & (1u << kind))
      return kind;
  return ukAllSaved + 1;
}

void THexUndoStorage::ResizeStream(qint64 size) {
  if (size == 0) {
    // A large stream gives its memory back once it is emptied.
    if (stream_.capacity() > (4u << 20))
      std::vector<std::uint8_t>().swap(stream_);
    else
      stream_.clear();
    head_ = 0;
  } else {
    stream_.resize(size_t(head_ + size));
  }
  if (size < 30)
    stepCount_ = 0;
}

void THexUndoStorage::Reset(bool clearRedo) {
  ResizeStream(0);
  stepCount_ = 0;
  suspended_ = 0;
  description_.clear();
  if (clearRedo)
    ClearRedo();
}

void THexUndoStorage::Clear() {
  const qint32 suspended = suspended_;
  Reset(true);
  suspended_ = suspended;
}

void THexUndoStorage::ClearRedo() {
  std::vector<std::uint8_t>().swap(redo_);
  std::vector<std::uint8_t>().swap(popped_);
  hasPopped_ = false;
  poppedDescription_.clear();
}

THexUndoStorage::THeader THexUndoStorage::CaptureState(int kind, qint32 position, qint32 count,
                                                       qint32 secondCount) const {
  THexEditorCore &e = editor_;
  THeader h;
  h.Flags = 1u << kind;
  h.Caret = e.CellToPosition(e.currentCell_.Col, e.currentCell_.Row);
  if (e.inCharField_)
    h.Flags |= ufCharField;
  else if (e.IsOnSecondDigit())
    h.Flags |= ufSecondDigit;
  if (e.insertFlag_)
    h.Flags |= ufInsert;
  if (e.unicodeChars_)
    h.Flags |= ufUnicode;
  if (e.unicodeBigEndian_)
    h.Flags |= ufBigEndian;
  if (e.dataModified_)
    h.Flags |= ufModified;
  if (e.HasSelection())
    h.Flags |= ufSelection;
  h.Position = position;
  h.Count = count;
  h.SecondCount = secondCount;
  h.Translation = std::uint8_t(e.translation_);
  h.BytesPerUnit = e.bytesPerUnit_;
  return h;
}

void THexUndoStorage::PutHeader(std::uint8_t *at, qint32 size, const THeader &h) {
  Put32(at, std::uint32_t(size));
  Put32(at + 4, h.Flags);
  Put32(at + 8, std::uint32_t(h.Caret));
  Put32(at + 12, std::uint32_t(h.Position));
  Put32(at + 16, std::uint32_t(h.Count));
  Put32(at + 20, std::uint32_t(h.SecondCount));
  at[24] = h.Translation;
  Put32(at + 25, std::uint32_t(h.BytesPerUnit));
}

THexUndoStorage::THeader THexUndoStorage::GetHeader(const std::uint8_t *at) {
  THeader h;
  h.Flags = Get32(at + 4);
  h.Caret = GetI32(at + 8);
  h.Position = GetI32(at + 12);
  h.Count = GetI32(at + 16);
  h.SecondCount = GetI32(at + 20);
  h.Translation = at[24];
  h.BytesPerUnit = GetI32(at + 25);
  return h;
}

void THexUndoStorage::AddStep(int kind, qint32 position, qint32 count, qint32 secondCount,
                              const QString &description) {
  if (suspended_ > 0)
    return;
  THexEditorCore &e = editor_;
  // The bytes a step keeps must exist; checked before anything changes.
  if (kind == ukChange || kind == ukRemove)
    e.data_.CheckRange(position, count);
  else if (kind == ukReplace)
    e.data_.CheckRange(position, secondCount);
  ClearRedo();
  // One byte per character, as every text of the control is stored.
  const QByteArray text = codepages::StringToAnsi(description);
  description_ = description.isEmpty() ? DefaultDescription(kind) : codepages::AnsiToString(text);
  // The budget is enforced before the new step is added, so the newest
  // step may exceed it on its own.
  while (e.maxUndo_ > 0 && stepCount_ > 0 && Size() > e.maxUndo_)
    DropOldest();

  qint64 n = 0;
  switch (kind) {
  case ukChange:
  case ukRemove:
    n = qint64(count) - 1;
    break;
  case ukReplace:
    n = qint64(secondCount) - 1;
    break;
  case ukGroup:
    n = text.size();
    break;
  default:
    break;
  }
  n = std::max<qint64>(n, 0);
  THeader h = CaptureState(kind, position, count, secondCount);
  if (!description.isEmpty())
    h.Flags |= ufDescription;
  const bool withSelection = (h.Flags & ufSelection) != 0;
  const qint64 total =
      MinRecordSize + n + (description.isEmpty() ? 0 : text.size() + 4) + (withSelection ? SelectionSize : 0);

  // Bookmarks are checked against the size the edit leaves behind.
  const qint32 size = e.DataSize();
  const qint64 start = Size();
  ResizeStream(start + total);
  ++stepCount_;
  std::uint8_t *rec = StreamAt(start);
  std::uint8_t *data = rec + HeaderSize;
  switch (kind) {
  case ukChange:
    e.data_.Read(data, position, count);
    if (e.IsByteModified(position))
      h.Flags |= ufFirstMarked;
    if (count == 2 && e.IsByteModified(position + 1))
      h.Flags |= ufSecondMarked;
    break;
  case ukRemove:
    e.data_.Read(data, position, count);
    e.MoveBookmarks(position + count, -count, size - count);
    break;
  case ukInsert:
    e.MoveBookmarks(position, count, size + count);
    break;
  case ukReplace:
    e.data_.Read(data, position, secondCount);
    // Bookmarks behind the old range follow their bytes.
    e.MoveBookmarks(position + secondCount, count - secondCount, size + count - secondCount);
    break;
  case ukGroup: {
    const auto kept = std::min<qsizetype>(text.size(), GroupTextMax);
    data[0] = std::uint8_t(kept);
    std::memcpy(data + 1, text.constData(), size_t(kept));
    break;
  }
  default:
    break;
  }
  rec = StreamAt(start); // bookmark notifications cannot move the stream, but stay safe
  PutHeader(rec, qint32(total), h);
  std::uint8_t *tail = rec + HeaderSize + n + 1;
  if (!description.isEmpty()) {
    std::memcpy(tail, text.constData(), size_t(text.size()));
    tail += text.size();
    Put32(tail, std::uint32_t(text.size()));
    tail += 4;
  }
  if (withSelection) {
    Put32(tail, std::uint32_t(e.selStart_));
    Put32(tail + 4, std::uint32_t(e.selEnd_));
    Put32(tail + 8, std::uint32_t(e.selAnchor_));
    tail += SelectionSize;
  }
  Put32(tail, std::uint32_t(total));
}

void THexUndoStorage::DropOldest() {
  const qint64 size = Size();
  const std::uint32_t first = size > 3 ? Get32(StreamAt(0)) : 0;
  if (first > std::uint32_t(HeaderSize) && qint64(first) <= size) {
    head_ += first;
    stepCount_ = std::max(0, stepCount_ - 1);
    if (Size() < 30) {
      ResizeStream(0);
    } else if (head_ > qint64(stream_.size()) / 2) {
      stream_.erase(stream_.begin(), stream_.begin() + head_);
      head_ = 0;
    }
  } else {
    ResizeStream(0);
    stepCount_ = 0;
  }
}

void THexUndoStorage::AttachSelection(qint32 position, qint32 length) {
  if (!CanUndoStep())
    return;
  const qint64 end = Size();
  qint64 total = Get32(StreamAt(end - 4));
  std::uint8_t *rec = StreamAt(end - total);
  std::uint32_t flags = Get32(rec + 4);
  if (!(flags & ufSelection)) {
    ResizeStream(end + SelectionSize);
    total += SelectionSize;
    rec = StreamAt(end + SelectionSize - total);
    Put32(rec + 4, flags | ufSelection);
    Put32(rec, std::uint32_t(total));
    Put32(rec + total - 4, std::uint32_t(total));
  }
  Put32(rec + 8, std::uint32_t(position));
  std::uint8_t *sel = rec + total - 4 - SelectionSize;
  Put32(sel, std::uint32_t(position));
  Put32(sel + 4, std::uint32_t(length > 0 ? position + length - 1 : -1));
  Put32(sel + 8, std::uint32_t(position));
}

QString THexUndoStorage::DescriptionOfNewest() const {
  const qint64 end = Size();
  const qint64 total = Get32(StreamAt(end - 4));
  if (total < MinRecordSize || total > end)
    return QString();
  const std::uint8_t *rec = StreamAt(end - total);
  const THeader h = GetHeader(rec);
  if (h.Kind() == ukGroup && rec[HeaderSize] > 0)
    return codepages::AnsiToString(QByteArrayView(rec + HeaderSize + 1, rec[HeaderSize]));
  if (h.Flags & ufDescription) {
    const qint64 lengthAt = end - 4 - ((h.Flags & ufSelection) ? SelectionSize : 0) - 4;
    const qint64 length = Get32(StreamAt(lengthAt));
    if (length <= total)
      return codepages::AnsiToString(QByteArrayView(StreamAt(lengthAt - length), length));
  }
  return DefaultDescription(h.Kind());
}

void THexUndoStorage::RemoveNewest() {
  const qint64 end = Size();
  const qint64 total = Get32(StreamAt(end - 4));
  popped_.assign(StreamAt(end - total), StreamAt(end));
  hasPopped_ = true;
  poppedDescription_ = description_;
  ResizeStream(end - total);
  stepCount_ = std::max(0, stepCount_ - 1);
  if (Size() >= 30)
    description_ = DescriptionOfNewest();
  else
    Reset(false);
}

void THexUndoStorage::RestoreCaret(const THeader &h) {
  THexEditorCore &e = editor_;
  const bool inChar = (h.Flags & ufCharField) != 0;
  const qint32 last = e.InsertMode() ? e.DataSize() : e.DataSize() - 1;
  const qint32 position = std::clamp(h.Caret, 0, std::max(last, 0));
  THexCell cell = e.PositionToCell(position, inChar);
  if ((h.Flags & ufSecondDigit) && !inChar && e.DataSize() > 0)
    ++cell.Col;
  e.inCharField_ = inChar;
  e.MoveCurrentCell(cell);
}

void THexUndoStorage::RestoreState(const THeader &h, const std::uint8_t *selection) {
  THexEditorCore &e = editor_;
  e.dataModified_ = (h.Flags & ufModified) != 0;
  // Insert mode first, so that the caret may go back to the append position.
  e.ApplyInsertMode((h.Flags & ufInsert) != 0);
  RestoreCaret(h);
  if (selection) {
    const qint32 start = GetI32(selection), end = GetI32(selection + 4), anchor = GetI32(selection + 8);
    if (end == -1) {
      if (start >= 0)
        e.SetCaretPosition(start, 0);
    } else {
      e.StoreSelection(start, end, anchor);
    }
  }
  // A layout value that is not possible any more (for example unicode mode
  // over data of odd size) is left as it stands rather than failing midway.
  try {
    e.SetUnicodeChars((h.Flags & ufUnicode) != 0);
  } catch (const EHexEditor &) {
  }
  e.SetUnicodeBigEndian((h.Flags & ufBigEndian) != 0);
  if (h.Translation <= std::uint8_t(THexTranslationKind::tkCustom)) {
    const auto kind = THexTranslationKind(h.Translation);
    if (e.unicodeChars_)
      e.translation_ = kind;
    else
      e.SetTranslation(kind);
  }
  try {
    e.SetBytesPerUnit(h.BytesPerUnit);
  } catch (const EHexEditor &) {
  }
  e.view_->Repaint();
  e.Changed();
}

void THexUndoStorage::UndoStep() {
  if (!CanUndoStep()) {
    Reset(false);
    return;
  }
  if (Size() < 30) {
    Reset(true);
    return;
  }
  THexEditorCore &e = editor_;
  const qint64 end = Size();
  const qint64 total = Get32(StreamAt(end - 4));
  if (total < MinRecordSize || total > end) {
    Reset(true);
    return;
  }
  // Work on a copy: the stream may change while the step is applied.
  std::vector<std::uint8_t> record(StreamAt(end - total), StreamAt(end));
  const std::uint8_t *rec = record.data();
  const THeader h = GetHeader(rec);
  const int kind = h.Kind();
  qint64 tail = total - 4;
  const std::uint8_t *selection = nullptr;
  if (h.Flags & ufSelection) {
    tail -= SelectionSize;
    selection = rec + tail;
  }
  if (h.Flags & ufDescription)
    tail -= 4 + qint64(Get32(rec + tail - 4));
  const std::uint8_t *data = rec + HeaderSize;

  if (kind == ukGroup) {
    RemoveNewest();
    for (qint32 i = 0; i < h.Count; ++i)
      UndoStep();
    ClearRedo();
    return;
  }
  if (kind > ukAppend) {
    // Reserved kinds are never recorded; one found is dropped.
    RemoveNewest();
    ClearRedo();
    return;
  }

  // The redo record: the editor as it is now.
  ClearRedo();
  {
    THeader r = CaptureState(kind, h.Position, h.Count, h.SecondCount);
    qint32 length = 0;
    if (kind == ukChange || kind == ukInsert || kind == ukReplace)
      length = h.Count;
    else if (kind == ukAppend)
      length = e.DataSize() - h.Position;
    e.data_.CheckRange(h.Position, length);
    if (kind == ukChange) {
      if (e.IsByteModified(h.Position))
        r.Flags |= ufFirstMarked;
      if (h.Count == 2 && e.IsByteModified(h.Position + 1))
        r.Flags |= ufSecondMarked;
    }
    const qint64 n = std::max<qint64>(qint64(length) - 1, 0);
    redo_.assign(size_t(HeaderSize + n + 1 + BookmarksSize + SelectionSize), 0);
    PutHeader(redo_.data(), qint32(30 + n), r);
    std::uint8_t *at = redo_.data() + HeaderSize;
    e.data_.Read(at, h.Position, length);
    at += n + 1;
    for (const THexBookmark &b : e.bookmarks_) {
      Put32(at, std::uint32_t(b.Position));
      Put32(at + 4, b.InCharField ? 1u : 0u);
      at += 8;
    }
    Put32(at, std::uint32_t(e.selStart_));
    Put32(at + 4, std::uint32_t(e.selEnd_));
    Put32(at + 8, std::uint32_t(e.selAnchor_));
  }

  const qint32 pos = h.Position;
  switch (kind) {
  case ukChange:
    e.WriteData(data, pos, h.Count);
    e.SetByteModified(pos, (h.Flags & ufFirstMarked) != 0);
    if (h.Count == 2)
      e.SetByteModified(pos + 1, (h.Flags & ufSecondMarked) != 0);
    RestoreState(h, selection);
    break;
  case ukRemove:
    e.InsertRaw(data, h.Count, pos);
    RestoreState(h, selection);
    e.MoveBookmarks(pos, h.Count, e.DataSize());
    e.marks_.CutBack(pos);
    break;
  case ukInsert:
    e.RemoveRange(pos, pos + h.Count, e.currentCell_.Row, e.currentCell_.Col);
    RestoreState(h, selection);
    // A bookmark on a removed byte stays at the insertion point; only
    // those behind the removed bytes move back.
    for (THexBookmark &b : e.bookmarks_)
      if (b.Position > pos && b.Position < pos + h.Count)
        b.Position = pos;
    e.MoveBookmarks(pos + h.Count, -h.Count, e.DataSize());
    e.marks_.CutBack(pos);
    break;
  case ukReplace:
    e.RemoveRange(pos, pos + h.Count, e.currentCell_.Row, e.currentCell_.Col);
    e.InsertRaw(data, h.SecondCount, pos);
    RestoreState(h, selection);
    e.MoveBookmarks(pos + h.Count, h.SecondCount - h.Count, e.DataSize());
    e.marks_.CutBack(std::max(pos - 1, 0));
    break;
  case ukAppend:
    e.MoveCurrentCell(THexCell{2, e.currentCell_.Row});
    e.data_.SetSize(pos);
    e.UpdateGridSize();
    // The appended bytes are gone: so is a selection over them.
    if (e.selEnd_ >= pos)
      e.DropSelection(false);
    e.marks_.CutBack(pos);
    RestoreState(h, selection);
    break;
  default:
    break;
  }
  e.view_->Repaint();
  RemoveNewest();
}

bool THexUndoStorage::RedoStep() {
  if (redo_.empty())
    return false;
  THexEditorCore &e = editor_;
  const std::vector<std::uint8_t> rec = redo_;
  const THeader h = GetHeader(rec.data());
  const int kind = h.Kind();
  const qint64 dataLength = qint64(Get32(rec.data())) - HeaderSize;
  const std::uint8_t *data = rec.data() + HeaderSize;
  const std::uint8_t *marks = data + dataLength;
  const std::uint8_t *selection = marks + BookmarksSize;
  const qint32 pos = h.Position;

  switch (kind) {
  case ukChange:
    e.WriteData(data, pos, h.Count);
    break;
  case ukRemove:
    e.RemoveRange(pos, pos + h.Count, e.currentCell_.Row, e.currentCell_.Col);
    break;
  case ukInsert:
    e.InsertRaw(data, h.Count, pos);
    break;
  case ukReplace:
    e.RemoveRange(pos, pos + h.SecondCount, e.currentCell_.Row, e.currentCell_.Col);
    e.InsertRaw(data, h.Count, pos);
    break;
  case ukAppend:
    e.AppendRaw(data, h.Count);
    break;
  default:
    break;
  }
  if (kind != ukChange)
    e.marks_.CutBack(pos);

  for (int i = 0; i < THexEditorCore::BookmarkCount; ++i)
    e.bookmarks_[size_t(i)] = THexBookmark{GetI32(marks + 8 * i), (Get32(marks + 8 * i + 4) & 0xFF) != 0};
  e.dataModified_ = (h.Flags & ufModified) != 0;
  e.ApplyInsertMode((h.Flags & ufInsert) != 0);
  RestoreCaret(h);
  e.StoreSelection(GetI32(selection), GetI32(selection + 4), GetI32(selection + 8));
  if (h.Translation <= std::uint8_t(THexTranslationKind::tkCustom)) {
    const auto translation = THexTranslationKind(h.Translation);
    try {
      e.SetTranslation(translation);
    } catch (const EHexEditor &) {
    }
    e.translation_ = translation;
  }
  try {
    e.SetUnicodeChars((h.Flags & ufUnicode) != 0);
  } catch (const EHexEditor &) {
  }
  e.SetUnicodeBigEndian((h.Flags & ufBigEndian) != 0);
  try {
    e.SetBytesPerUnit(h.BytesPerUnit);
  } catch (const EHexEditor &) {
  }
  e.inCharField_ = (h.Flags & ufCharField) != 0;
  e.SetByteModified(pos, (h.Flags & ufFirstMarked) != 0);
  if (kind == ukChange && h.Count == 2)
    e.SetByteModified(pos + 1, (h.Flags & ufSecondMarked) != 0);

  if (hasPopped_) {
    const qint64 size = Size();
    ResizeStream(size + qint64(popped_.size()));
    std::memcpy(StreamAt(size), popped_.data(), popped_.size());
    ++stepCount_;
    description_ = poppedDescription_;
  }
  e.view_->Repaint();
  e.BookmarkChanged();
  ClearRedo();
  e.Changed();
  return true;
}
