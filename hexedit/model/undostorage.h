// The hex editor's undo storage: one byte stream of step records, appended
// at the end. Each record carries its size at both ends, so the newest step
// is found from the end and the oldest from the start. It keeps a byte
// budget, can be suspended, groups steps, and keeps one level of redo.
//
// Step record (little-endian, no padding):
//   0 size | 4 flags | 8 caret position | 12 position | 16 count |
//   20 second count | 24 translation (1 byte) | 25 bytes per unit |
//   29 data area (n + 1 bytes) | [description, its length] |
//   [selection start, end, anchor] | size
// Redo record: the first 29 bytes (size field 30 + n), the data area, ten
// bookmarks (position, word with the in-character-field flag), selection.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <span>
#include <vector>

class THexEditorCore;

class THexUndoStorage {
public:
  // Step kinds, as stored in the records.
  enum Kind : int {
    ukChange = 0,
    ukRemove = 1,
    ukInsert = 2,
    ukReplace = 3,
    ukAppend = 4,
    ukInsertNibble = 5,
    ukDeleteNibble = 6,
    ukConvert = 7,
    ukCursor = 8,
    ukGroup = 9,
    ukAllSaved = 10,
  };
  // Flag bits beside the kind bit.
  enum Flag : std::uint32_t {
    ufFirstMarked = 0x800,
    ufSecondMarked = 0x1000,
    ufModified = 0x2000,
    ufSecondDigit = 0x4000,
    ufCharField = 0x8000,
    ufSelection = 0x10000,
    ufInsert = 0x20000,
    ufUnicode = 0x40000,
    ufBigEndian = 0x80000,
    ufDescription = 0x100000,
  };
  // Size of a record's fixed part: header, one data byte, trailing size.
  static constexpr qint32 HeaderSize = 29;
  static constexpr qint32 MinRecordSize = 34;

  explicit THexUndoStorage(THexEditorCore &editor) : editor_(editor) {}
  THexUndoStorage(const THexUndoStorage &) = delete;
  THexUndoStorage &operator=(const THexUndoStorage &) = delete;

  [[nodiscard]] static QString DefaultDescription(int kind);
  // The kind of a record: the lowest kind bit set, 11 when none is.
  [[nodiscard]] static int KindOfFlags(std::uint32_t flags) noexcept;

  void AddStep(int kind, qint32 position, qint32 count, qint32 secondCount, const QString &description);
  [[nodiscard]] bool CanUndoStep() const noexcept { return stepCount_ > 0 && suspended_ == 0 && Size() > 0; }
  void UndoStep();
  bool RedoStep();
  void Reset(bool clearRedo);
  // Drops every step and the redo data; the suspension counter stays.
  void Clear();
  void ClearRedo();
  // Gives the newest step a stored selection [position, position + length).
  void AttachSelection(qint32 position, qint32 length);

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

  // The stream and the redo record as bytes (for inspection).
  [[nodiscard]] qint64 Size() const noexcept { return qint64(stream_.size()) - head_; }
  [[nodiscard]] std::span<const std::uint8_t> Bytes() const noexcept {
    return {stream_.data() + head_, stream_.size() - size_t(head_)};
  }
  [[nodiscard]] std::span<const std::uint8_t> RedoBytes() const noexcept { return redo_; }

private:
  struct THeader {
    std::uint32_t Flags = 0;
    qint32 Caret = 0, Position = 0, Count = 0, SecondCount = 0;
    std::uint8_t Translation = 0;
    qint32 BytesPerUnit = 1;
    [[nodiscard]] int Kind() const noexcept { return KindOfFlags(Flags); }
  };
  // The editor's state as the header stores it.
  [[nodiscard]] THeader CaptureState(int kind, qint32 position, qint32 count, qint32 secondCount) const;
  static void PutHeader(std::uint8_t *at, qint32 size, const THeader &h);
  static THeader GetHeader(const std::uint8_t *at);
  void RestoreState(const THeader &h, const std::uint8_t *selection);
  void RestoreCaret(const THeader &h);
  void DropOldest();
  // Removes the newest record, keeping a copy as the popped step.
  void RemoveNewest();
  [[nodiscard]] QString DescriptionOfNewest() const;
  void ResizeStream(qint64 size);
  [[nodiscard]] std::uint8_t *StreamAt(qint64 offset) noexcept { return stream_.data() + head_ + offset; }
  [[nodiscard]] const std::uint8_t *StreamAt(qint64 offset) const noexcept { return stream_.data() + head_ + offset; }

  THexEditorCore &editor_;
  // The records live in stream_[head_, end): dropping the oldest step only
  // advances head_, and the storage is compacted when head_ grows large.
  std::vector<std::uint8_t> stream_;
  qint64 head_ = 0;
  qint32 stepCount_ = 0;
  qint32 suspended_ = 0;
  QString description_;
  std::vector<std::uint8_t> redo_;
  std::vector<std::uint8_t> popped_;
  bool hasPopped_ = false;
  QString poppedDescription_;
};
