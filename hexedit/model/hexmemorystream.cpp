// The hex editor's data buffer: a block with a movable gap.
#include "hexedit/model/hexmemorystream.h"

#include "hexedit/model/exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
const QString OutOfBounds = QStringLiteral("Data position/length out of data bounds");

// Extra gap made whenever the gap has to grow: enough that typing moves the
// tail rarely, small enough that few new pages are touched at once.
qint64 Spare(qint64 size) { return std::clamp<qint64>(size / 1024, 4096, 1 << 20); }

// Room reserved behind the data whenever the block is (re)allocated, so that
// the gap can grow without another reallocation: moving a large block, even
// by remapping its pages, costs far more than the edit itself. Untouched, it
// costs address space only, not memory.
qint64 Headroom(qint64 size) { return std::clamp<qint64>(size / 4, 64 << 10, 64 << 20); }
// Backs [at, at + length) with memory in one go. Touching fresh pages one
// fault at a time is slow on virtual machines that back guest memory lazily;
// asking for the whole range at once is much cheaper. Only a hint: failure
// (an older kernel) changes nothing.
void Populate(std::uint8_t *at, qint64 length) {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;
#endif
  if (length < (256 << 10))
    return;
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(at) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(at) + std::uintptr_t(length) + page - 1) & ~(page - 1);
  (void)madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)at;
  (void)length;
#endif
}

} // namespace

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
  if (capacity > capacity_ - gapLength_) {
    // Room is wanted at the end: close the gap there first.
    MoveGap(size_);
    if (capacity + gapLength_ > capacity_)
      Reallocate(capacity + gapLength_);
  }
}

void THexMemoryStream::MoveGap(qint32 at) const {
  if (gapLength_ > 0 && at != gapStart_) {
    std::uint8_t *base = data_.get();
    if (at < gapStart_)
      std::memmove(base + at + gapLength_, base + at, static_cast<size_t>(gapStart_ - at));
    else
      std::memmove(base + gapStart_, base + gapStart_ + gapLength_, static_cast<size_t>(at - gapStart_));
  }
  gapStart_ = at;
}

void THexMemoryStream::WidenGap(qint64 count) {
  if (gapLength_ >= count)
    return;
  const qint64 extra = count - gapLength_ + Spare(size_);
  const qint64 need = qint64(size_) + gapLength_ + extra;
  if (need > capacity_)
    Reallocate(need + Headroom(need));
  std::uint8_t *base = data_.get();
  const qint64 backAt = gapStart_ + gapLength_;
  Populate(base + size_ + gapLength_, extra);
  if (size_ > gapStart_)
    std::memmove(base + backAt + extra, base + backAt, static_cast<size_t>(size_ - gapStart_));
  gapLength_ += extra;
}

void THexMemoryStream::MakeContiguous(qint32 position, qint32 count) const {
  if (gapLength_ == 0 || position >= gapStart_ || position + count <= gapStart_)
    return;
  if (gapStart_ - position <= position + count - gapStart_)
    MoveGap(position);
  else
    MoveGap(position + count);
}

void THexMemoryStream::SetSize(qint64 newSize) {
  if (newSize < 0 || newSize > MaxSize)
    throw EHexEditor(OutOfBounds);
  const auto size = static_cast<qint32>(newSize);
  if (size > size_) {
    // The new bytes are written next (a load, a fill): back them at once.
    const qint64 newBytesAt = gapStart_ == size_ ? size_ : size_ + gapLength_;
    if (gapStart_ == size_) {
      // The gap is at the end: the new bytes come out of it.
      if (gapLength_ < size - size_) {
        gapLength_ = 0;
        if (newSize > capacity_)
          Reallocate(newSize + Headroom(newSize));
        gapStart_ = size;
      } else {
        gapStart_ = size;
        gapLength_ -= size - size_;
      }
    } else {
      const qint64 need = newSize + gapLength_;
      if (need > capacity_)
        Reallocate(need + Headroom(need));
    }
    Populate(data_.get() + newBytesAt, size - size_);
  } else if (size < size_) {
    if (gapStart_ > size) {
      gapStart_ = size;
      gapLength_ = 0;
    }
    if (size == 0 || qint64(size) + gapLength_ < capacity_ / 4) {
      MoveGap(size);
      gapLength_ = 0;
      size_ = size;
      Reallocate(size);
    }
  }
  size_ = size;
  position_ = std::min(position_, size_);
}

void THexMemoryStream::InsertSpace(qint32 position, qint32 count) {
  if (position < 0 || position > size_ || count < 0 || qint64(size_) + count > MaxSize)
    throw EHexEditor(OutOfBounds);
  if (count == 0)
    return;
  WidenGap(count);
  MoveGap(position);
  gapStart_ += count;
  gapLength_ -= count;
  size_ += count;
}

void THexMemoryStream::RemoveSpace(qint32 position, qint32 count) {
  CheckRange(position, count);
  if (count == 0)
    return;
  if (gapStart_ < position)
    MoveGap(position);
  else if (gapStart_ > position + count)
    MoveGap(position + count);
  gapStart_ = position;
  gapLength_ += count;
  size_ -= count;
  position_ = std::min(position_, size_);
  // A large removal leaves a large gap: give the memory back.
  if (gapLength_ > (64 << 20) && gapLength_ > size_) {
    MoveGap(size_);
    gapLength_ = 0;
    Reallocate(size_);
  }
}

void THexMemoryStream::CheckRange(qint64 position, qint64 count) const {
  if (!IsValidRange(position, count))
    throw EHexEditor(OutOfBounds);
}

std::uint8_t *THexMemoryStream::DataPointer(qint32 position, qint32 count) {
  CheckRange(position, count);
  MakeContiguous(position, count);
  return Physical(position);
}

const std::uint8_t *THexMemoryStream::DataPointer(qint32 position, qint32 count) const {
  CheckRange(position, count);
  MakeContiguous(position, count);
  return Physical(position);
}

std::uint8_t THexMemoryStream::ByteAt(qint32 position) const {
  CheckRange(position, 1);
  return *Physical(position);
}

// Read and Write copy around the gap instead of moving it, so a source
// pointer obtained from DataPointer stays valid during the copy.
void THexMemoryStream::Read(void *dest, qint32 position, qint32 count) const {
  CheckRange(position, count);
  auto *out = static_cast<std::uint8_t *>(dest);
  const qint32 front = std::clamp(gapStart_ - position, 0, count);
  if (front > 0)
    std::memmove(out, Physical(position), static_cast<size_t>(front));
  if (count > front)
    std::memmove(out + front, Physical(position + front), static_cast<size_t>(count - front));
}

void THexMemoryStream::Write(const void *source, qint32 position, qint32 count) {
  CheckRange(position, count);
  const auto *in = static_cast<const std::uint8_t *>(source);
  const qint32 front = std::clamp(gapStart_ - position, 0, count);
  if (front > 0)
    std::memmove(Physical(position), in, static_cast<size_t>(front));
  if (count > front)
    std::memmove(Physical(position + front), in + front, static_cast<size_t>(count - front));
}

void THexMemoryStream::MoveRaw(qint32 from, qint32 to, qint32 count) {
  CheckRange(from, count);
  CheckRange(to, count);
  if (count == 0 || from == to)
    return;
  const qint32 low = std::min(from, to);
  MakeContiguous(low, std::max(from, to) + count - low);
  std::memmove(Physical(to), Physical(from), static_cast<size_t>(count));
}
