// The hex editor's data buffer.
#include "hexedit/model/hexmemorystream.h"

#include "hexedit/model/exceptions.h"

#include <algorithm>
#include <cstring>

namespace {
const QString OutOfBounds = QStringLiteral("Data position/length out of data bounds");
}

void THexMemoryStream::Reallocate(qint64 capacity) {
  if (capacity == 0) {
    data_.reset();
    capacity_ = 0;
    return;
  }
  // realloc lets the C library move large blocks by remapping pages instead
  // of copying them, and leaves new bytes untouched (so unmapped).
  void *grown = std::realloc(data_.get(), static_cast<size_t>(capacity));
  if (!grown)
    throw EHexEditor(QStringLiteral("Not enough memory for %1 bytes of data").arg(capacity));
  (void)data_.release();
  data_.reset(static_cast<std::uint8_t *>(grown));
  capacity_ = capacity;
}

void THexMemoryStream::Reserve(qint64 capacity) {
  if (capacity > MaxSize)
    throw EHexEditor(OutOfBounds);
  if (capacity > capacity_)
    Reallocate(capacity);
}

void THexMemoryStream::SetSize(qint64 newSize) {
  if (newSize < 0 || newSize > MaxSize)
    throw EHexEditor(OutOfBounds);
  if (newSize > capacity_) {
    // Grow in steps so that byte-by-byte appends do not reallocate each
    // time; a first fill (load) gets exactly its size.
    const qint64 step = size_ == 0 ? 0 : std::min<qint64>(capacity_ / 8, 64 << 20);
    Reallocate(std::min<qint64>(MaxSize, std::max(newSize, capacity_ + step)));
  } else if (newSize == 0 || newSize < capacity_ / 4) {
    Reallocate(newSize);
  }
  size_ = static_cast<qint32>(newSize);
  position_ = std::min(position_, size_);
}

void THexMemoryStream::CheckRange(qint64 position, qint64 count) const {
  if (!IsValidRange(position, count))
    throw EHexEditor(OutOfBounds);
}

std::uint8_t *THexMemoryStream::DataPointer(qint32 position, qint32 count) {
  CheckRange(position, count);
  return data_.get() + position;
}

const std::uint8_t *THexMemoryStream::DataPointer(qint32 position, qint32 count) const {
  CheckRange(position, count);
  return data_.get() + position;
}

void THexMemoryStream::Read(void *dest, qint32 position, qint32 count) const {
  CheckRange(position, count);
  if (count > 0)
    std::memcpy(dest, data_.get() + position, static_cast<size_t>(count));
}

void THexMemoryStream::Write(const void *source, qint32 position, qint32 count) {
  CheckRange(position, count);
  if (count > 0)
    std::memmove(data_.get() + position, source, static_cast<size_t>(count));
}

void THexMemoryStream::MoveRaw(qint32 from, qint32 to, qint32 count) {
  CheckRange(from, count);
  CheckRange(to, count);
  if (count > 0 && from != to)
    std::memmove(data_.get() + to, data_.get() + from, static_cast<size_t>(count));
}
