// The hex editor's data buffer: a growable run of bytes with bounds-checked
// access. Positions and counts are 32-bit signed, so the buffer holds less
// than 2 GiB.
//
// Inside, the bytes lie in one block with a movable gap: an insert or a
// removal near the last edit moves only the bytes between the two edits, so
// typing into a dump of hundreds of megabytes does not move its whole tail
// on every keystroke. DataPointer still hands out one contiguous range: it
// first moves the gap out of the requested range, to its nearer end.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <memory>

class THexMemoryStream {
public:
  // Largest size a buffer can have: positions are 32-bit signed.
  static constexpr qint64 MaxSize = 0x7FFFFFFF;

  THexMemoryStream() = default;
  THexMemoryStream(const THexMemoryStream &) = delete;
  THexMemoryStream &operator=(const THexMemoryStream &) = delete;

  [[nodiscard]] qint32 Size() const noexcept { return size_; }
  // Grows or shrinks at the end; bytes added have no defined value until
  // written. Raises EHexEditor when the size is out of range or memory runs out.
  void SetSize(qint64 newSize);
  // Makes room for at least capacity bytes without changing the size.
  void Reserve(qint64 capacity);
  // Bytes held in memory, gap and spare room included.
  [[nodiscard]] qint64 Capacity() const noexcept { return capacity_; }

  // The stream position; load and save start from 0.
  [[nodiscard]] qint32 Position() const noexcept { return position_; }
  void SetPosition(qint32 position) noexcept { position_ = position; }

  [[nodiscard]] bool IsValidRange(qint64 position, qint64 count) const noexcept {
    return position >= 0 && count >= 0 && position + count <= size_;
  }
  // Raises "Data position/length out of data bounds" for an invalid pair.
  void CheckRange(qint64 position, qint64 count) const;

  // Contiguous access; may move the gap, which leaves the contents as they are.
  [[nodiscard]] std::uint8_t *DataPointer(qint32 position, qint32 count);
  [[nodiscard]] const std::uint8_t *DataPointer(qint32 position, qint32 count) const;
  [[nodiscard]] std::uint8_t ByteAt(qint32 position) const;
  void Read(void *dest, qint32 position, qint32 count) const;
  void Write(const void *source, qint32 position, qint32 count);
  // Moves count bytes inside the buffer; the ranges may overlap.
  void MoveRaw(qint32 from, qint32 to, qint32 count);

  // Opens count bytes of room at position, moving the bytes behind it up;
  // the new bytes have no defined value. The same as growing the buffer and
  // moving the tail, without moving the tail.
  void InsertSpace(qint32 position, qint32 count);
  // Removes [position, position + count), moving the bytes behind it down.
  void RemoveSpace(qint32 position, qint32 count);

private:
  struct FreeDeleter {
    void operator()(std::uint8_t *p) const noexcept { std::free(p); }
  };
  void Reallocate(qint64 capacity);
  // Moves the gap so that it starts at logical position at.
  void MoveGap(qint32 at) const;
  // Makes the gap at least count bytes long.
  void WidenGap(qint64 count);
  [[nodiscard]] std::uint8_t *Physical(qint32 position) const noexcept {
    return data_.get() + (position < gapStart_ ? qint64(position) : qint64(position) + gapLength_);
  }
  // Moves the gap out of [position, position + count), to its nearer end.
  void MakeContiguous(qint32 position, qint32 count) const;

  // Layout: logical [0, gapStart_) at the start of the block, then gapLength_
  // bytes of gap, then logical [gapStart_, size_); spare room after that.
  mutable std::unique_ptr<std::uint8_t, FreeDeleter> data_;
  qint64 capacity_ = 0;
  qint32 size_ = 0;
  mutable qint32 gapStart_ = 0;
  qint64 gapLength_ = 0;
  qint32 position_ = 0;
};
