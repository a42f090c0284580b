// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's undo storage: appending, the budget, the newest step and
// the redo slot.
#include "hexedit/model/undostorage.h"

#include "hexedit/model/codepages.h"

#include <algorithm>
#include <cstring>

using namespace undorecord;

// A nonzero size is the logical length from head_ on, so the vector becomes head_ + size bytes
// long. Growing zero-fills the new bytes.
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
  // A stream shorter than a header plus one data byte cannot hold a step, so the count goes to
  // zero.
  if (size < HeaderWithDataByte)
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
  // Reset zeroes the suspension counter, so it is saved and put back: clearing while suspended
  // keeps the storage suspended.
  const qint32 suspended = suspended_;
  Reset(true);
  suspended_ = suspended;
}

void THexUndoStorage::SetRedo(std::vector<std::uint8_t> record) {
  ClearRedoData();
  redo_ = std::move(record);
}

void THexUndoStorage::SetRedo(std::vector<std::uint8_t> record, qint64 dataAt, qint64 dataArea,
                              THexMemoryStream::TKept data) {
  ClearRedoData();
  redo_ = std::move(record);
  redoDataAt_ = dataAt;
  redoDataArea_ = dataArea;
  redoData_ = std::move(data);
}

// Drops only the data set aside and the assembled copy; redo_ is left for the caller to replace or
// clear.
void THexUndoStorage::ClearRedoData() {
  redoData_.reset();
  redoDataAt_ = redoDataArea_ = 0;
  std::vector<std::uint8_t>().swap(redoWhole_);
}

std::span<const std::uint8_t> THexUndoStorage::RedoBytes() const {
  if (!redoData_)
    return redo_;
  // The record is assembled once and cached in redoWhole_ until ClearRedoData empties it. Example:
  // dataAt 29, dataArea 1000 and a 70-byte redo_ give 1070 bytes, with the data at 29 to 1028 and
  // redo_'s tail after it.
  if (redoWhole_.empty()) {
    redoWhole_.assign(redo_.size() + size_t(redoDataArea_), 0);
    std::copy_n(redo_.begin(), redoDataAt_, redoWhole_.begin());
    redoData_->Read(redoWhole_.data() + redoDataAt_);
    std::copy(redo_.begin() + std::ptrdiff_t(redoDataAt_), redo_.end(),
              redoWhole_.begin() + std::ptrdiff_t(redoDataAt_ + redoDataArea_));
  }
  return redoWhole_;
}

void THexUndoStorage::ClearRedo() {
  ClearRedoData();
  std::vector<std::uint8_t>().swap(redo_);
  std::vector<std::uint8_t>().swap(popped_);
  hasPopped_ = false;
  poppedDescription_.clear();
}

std::span<std::uint8_t> THexUndoStorage::AddStep(const THeader &header, qint64 kept, const QString &description,
                                                 const TSelection *selection, qint32 budget) {
  ClearRedo();
  // One byte per character, as every text of the control is stored.
  const QByteArray text = codepages::StringToAnsi(description);
  // The description is stored as it reads back after the one-byte conversion, so StepDescription
  // matches what StepText later reads from the record.
  description_ = description.isEmpty() ? DefaultDescription(header.Kind()) : codepages::AnsiToString(text);
  // Old steps are dropped before the new record is added, and only while some remain. A budget
  // smaller than one record therefore leaves just the new step.
  while (budget > 0 && stepCount_ > 0 && Size() > budget)
    DropOldest();

  const qint64 dataArea = DataAreaSize(kept);
  // Example: kept 100, a 5-character description and a selection give 29 + 100 + 4 + (5 + 4) + 12
  // = 154 bytes.
  const qint64 total = HeaderSize + dataArea + SizeFieldSize +
                       (description.isEmpty() ? 0 : text.size() + DescriptionLengthSize) +
                       (selection ? SelectionSize : 0);
  THeader h = header;
  if (!description.isEmpty())
    h.Flags |= ufDescription;
  if (selection)
    h.Flags |= ufSelection;

  const qint64 start = Size();
  ResizeStream(start + total);
  ++stepCount_;
  std::uint8_t *rec = StreamAt(start);
  PutHeader(rec, qint32(total), h);
  std::uint8_t *tail = rec + HeaderSize + dataArea;
  if (!description.isEmpty()) {
    std::memcpy(tail, text.constData(), size_t(text.size()));
    tail += text.size();
    Put32(tail, std::uint32_t(text.size()));
    tail += DescriptionLengthSize;
  }
  if (selection) {
    PutSelection(tail, *selection);
    tail += SelectionSize;
  }
  // The size copy at the end lets Newest, RemoveNewest and AttachSelection find the record's start
  // from the stream's end.
  Put32(tail, std::uint32_t(total));
  return {rec + HeaderSize, size_t(dataArea)};
}

void THexUndoStorage::DropOldest() {
  const qint64 size = Size();
  const std::uint32_t first = size > 3 ? Get32(StreamAt(0)) : 0;
  // A leading size no larger than the header, or past the stream's end, cannot be a record. In
  // that case the whole stream is dropped instead.
  if (first > std::uint32_t(HeaderSize) && qint64(first) <= size) {
    head_ += first;
    stepCount_ = std::max(0, stepCount_ - 1);
    if (Size() < HeaderWithDataByte) {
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
  qint64 total = Get32(StreamAt(end - SizeFieldSize));
  std::uint8_t *rec = StreamAt(end - total);
  const std::uint32_t flags = Get32(rec + 4);
  if (!(flags & ufSelection)) {
    // The record grows by 12 bytes at its end, so its start stays at end - old total. The old
    // trailing size field now lies inside the selection area and is overwritten there.
    ResizeStream(end + SelectionSize);
    total += SelectionSize;
    rec = StreamAt(end + SelectionSize - total);
    Put32(rec + 4, flags | ufSelection);
    Put32(rec, std::uint32_t(total));
    Put32(rec + total - SizeFieldSize, std::uint32_t(total));
  }
  THeader h = GetHeader(rec);
  h.Caret = position;
  PutHeader(rec, qint32(total), h);
  // A length of 0 or less stores End -1, meaning caret to Start. Example: position 100 and length
  // 5 store 100, 104 and anchor 100.
  PutSelection(rec + total - SizeFieldSize - SelectionSize,
               {position, length > 0 ? position + length - 1 : -1, position});
}

std::span<const std::uint8_t> THexUndoStorage::Newest() const noexcept {
  const qint64 end = Size();
  if (end < MinRecordSize)
    return {};
  const qint64 total = Get32(StreamAt(end - SizeFieldSize));
  if (total < MinRecordSize || total > end)
    return {};
  return {StreamAt(end - total), size_t(total)};
}

void THexUndoStorage::RemoveNewest() {
  const qint64 end = Size();
  // Reads the trailing size without the checks Newest makes, so the stream must hold a whole
  // record when this is called.
  const qint64 total = Get32(StreamAt(end - SizeFieldSize));
  popped_.assign(StreamAt(end - total), StreamAt(end));
  hasPopped_ = true;
  poppedDescription_ = description_;
  ResizeStream(end - total);
  stepCount_ = std::max(0, stepCount_ - 1);
  const std::span<const std::uint8_t> newest = Newest();
  // While a step remains, the description becomes the new newest step's text. Otherwise the
  // storage is reset, but the redo data and the popped copy are kept.
  if (Size() >= HeaderWithDataByte)
    description_ = newest.empty() ? QString() : StepText(newest);
  else
    Reset(false);
}

bool THexUndoStorage::RestorePopped() {
  if (!hasPopped_)
    return false;
  const qint64 size = Size();
  ResizeStream(size + qint64(popped_.size()));
  // The popped record is appended byte for byte and becomes the newest step again.
  std::memcpy(StreamAt(size), popped_.data(), popped_.size());
  ++stepCount_;
  description_ = poppedDescription_;
  return true;
}
