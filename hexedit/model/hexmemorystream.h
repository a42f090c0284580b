// The hex editor's data buffer: one contiguous, growable block of bytes with
// bounds-checked access. Positions and counts are 32-bit signed, so the
// buffer holds less than 2 GiB.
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
  // Grows or shrinks; bytes added have no defined value until written.
  // Raises EHexEditor when the size is out of range or memory runs out.
  void SetSize(qint64 newSize);
  // Makes room for at least capacity bytes without changing the size.
  void Reserve(qint64 capacity);

  // The stream position; load and save start from 0.
  [[nodiscard]] qint32 Position() const noexcept { return position_; }
  void SetPosition(qint32 position) noexcept { position_ = position; }

  [[nodiscard]] bool IsValidRange(qint64 position, qint64 count) const noexcept {
    return position >= 0 && count >= 0 && position + count <= size_;
  }
  // Raises "Data position/length out of data bounds" for an invalid pair.
  void CheckRange(qint64 position, qint64 count) const;

  [[nodiscard]] std::uint8_t *DataPointer(qint32 position, qint32 count);
  [[nodiscard]] const std::uint8_t *DataPointer(qint32 position, qint32 count) const;
  void Read(void *dest, qint32 position, qint32 count) const;
  void Write(const void *source, qint32 position, qint32 count);
  // Moves count bytes inside the buffer; the ranges may overlap.
  void MoveRaw(qint32 from, qint32 to, qint32 count);

private:
  struct FreeDeleter {
    void operator()(std::uint8_t *p) const noexcept { std::free(p); }
  };
  void Reallocate(qint64 capacity);

  std::unique_ptr<std::uint8_t, FreeDeleter> data_;
  qint32 size_ = 0;
  qint64 capacity_ = 0;
  qint32 position_ = 0;
};
