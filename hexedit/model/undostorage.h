// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's undo storage: one byte stream of step records, appended
// at the end. Each record carries its size at both ends, so the newest step
// is found from the end and the oldest from the start. It keeps a byte
// budget, can be suspended, groups steps and holds one level of redo. It
// knows nothing of the editor: the core fills the records and replays them.
// Record layout: undorecord.h.
#pragma once

#include "hexedit/model/hexmemorystream.h"
#include "hexedit/model/undorecord.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class THexUndoStorage {
public:
  using enum undorecord::Kind;
  using enum undorecord::Flag;
  using THeader = undorecord::THeader;
  using TSelection = undorecord::TSelection;

  THexUndoStorage() = default;
  THexUndoStorage(const THexUndoStorage &) = delete;
  THexUndoStorage &operator=(const THexUndoStorage &) = delete;

  // Appends a zero-filled step record for a data area of DataAreaSize(kept)
  // bytes, with the description and the selection when given, and returns
  // the data area for the caller to fill. Before that the redo record goes
  // and the oldest steps are dropped while the stream is over budget (0 or
  // less: no limit), so the newest step may exceed the budget on its own.
  std::span<std::uint8_t> AddStep(const THeader &header, qint64 kept, const QString &description,
                                  const TSelection *selection, qint32 budget);
  // Gives the newest step a stored selection [position, position + length).
  void AttachSelection(qint32 position, qint32 length);
  // The newest record whole; empty when the stream holds none that fits.
  [[nodiscard]] std::span<const std::uint8_t> Newest() const noexcept;
  // Removes the newest record, keeping a copy as the popped step.
  void RemoveNewest();
  // Puts the popped step back unchanged; false when there is none.
  bool RestorePopped();

  [[nodiscard]] bool CanUndoStep() const noexcept { return stepCount_ > 0 && suspended_ == 0 && Size() > 0; }
  void Reset(bool clearRedo);
  // Drops every step and the redo data; the suspension counter stays.
  void Clear();
  void ClearRedo();
  void SetRedo(std::vector<std::uint8_t> record);
  // A redo record whose data area of dataArea bytes at dataAt is not in
  // record but set aside in the data buffer: a large undone insert is not
  // copied. Its first data.Size() bytes are the data, the rest zeros.
  void SetRedo(std::vector<std::uint8_t> record, qint64 dataAt, qint64 dataArea, THexMemoryStream::TKept data);
  // The data of a record set with its data aside; null otherwise.
  [[nodiscard]] const THexMemoryStream::TKept *RedoData() const noexcept { return redoData_ ? &*redoData_ : nullptr; }
  // Such a record without its data area.
  [[nodiscard]] std::span<const std::uint8_t> RedoWithoutData() const noexcept { return redo_; }

  [[nodiscard]] qint32 StepCount() const noexcept { return stepCount_; }
  [[nodiscard]] const QString &StepDescription() const noexcept { return description_; }
  [[nodiscard]] bool HasRedo() const noexcept { return !redo_.empty(); }
  [[nodiscard]] bool IsSuspended() const noexcept { return suspended_ > 0; }
  [[nodiscard]] qint32 Suspension() const noexcept { return suspended_; }
  void Suspend() noexcept { ++suspended_; }
  // Returns the new counter; never below 0.
  qint32 Resume() noexcept {
    if (suspended_ > 0)
      --suspended_;
    return suspended_;
  }

  // The stream and the redo record as bytes.
  [[nodiscard]] qint64 Size() const noexcept { return qint64(stream_.size()) - head_; }
  [[nodiscard]] std::span<const std::uint8_t> Bytes() const noexcept {
    return {stream_.data() + head_, stream_.size() - size_t(head_)};
  }
  // The whole redo record; one with its data aside is put together first.
  [[nodiscard]] std::span<const std::uint8_t> RedoBytes() const;

private:
  void ClearRedoData();
  void DropOldest();
  void ResizeStream(qint64 size);
  [[nodiscard]] std::uint8_t *StreamAt(qint64 offset) noexcept { return stream_.data() + head_ + offset; }
  [[nodiscard]] const std::uint8_t *StreamAt(qint64 offset) const noexcept { return stream_.data() + head_ + offset; }

  // The records live in stream_[head_, end): dropping the oldest step only
  // advances head_, and the storage is compacted when head_ grows large.
  std::vector<std::uint8_t> stream_;
  qint64 head_ = 0;
  qint32 stepCount_ = 0;
  qint32 suspended_ = 0;
  QString description_;
  std::vector<std::uint8_t> redo_;
  std::optional<THexMemoryStream::TKept> redoData_;
  qint64 redoDataAt_ = 0, redoDataArea_ = 0;
  mutable std::vector<std::uint8_t> redoWhole_;
  std::vector<std::uint8_t> popped_;
  bool hasPopped_ = false;
  QString poppedDescription_;
};
