// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's data buffer: chunks over shared blocks of memory.
#include "hexedit/model/hexmemorystream.h"

#include "base/exceptions.h"
#include "base/filecheck.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

// The buffer's size limit and the file checker's limit must stay equal, or the build fails.
static_assert(THexMemoryStream::MaxSize == filecheck::MaxFileSize, "a file read whole must fit the buffer");

namespace {
const QString OutOfBounds = QStringLiteral("Data position/length out of data bounds");

// Backs [at, at + length) with memory in one go. Touching fresh pages one
// fault at a time is slow on virtual machines that back guest memory lazily;
// asking for the whole range at once is much cheaper. Only a hint: failure
// (an older kernel) changes nothing.
void Populate(std::uint8_t *at, qint64 length) {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;
#endif
  // Ranges under 256 KiB are left to ordinary page faults.
  if (length < (256 << 10))
    return;
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  // madvise needs a page-aligned start, so the range is widened to whole pages. For example, with
  // 4096-byte pages, at 0x1234 and length 0x40000 give begin 0x1000 and end 0x42000.
  const auto begin = reinterpret_cast<std::uintptr_t>(at) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(at) + std::uintptr_t(length) + page - 1) & ~(page - 1);
  (void)madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)at;
  (void)length;
#endif
}

// Removals at least this large look for memory to give back.
constexpr qint32 CompactAfter = 1 << 20;

// Blocks of middling size given back lately, kept for the next blocks asked
// for: fresh memory costs a page fault per page, which on virtual machines
// costs more than filling the page, and an insert undone and redone, or a
// document closed and another opened, asks for the same sizes again.
class TSpareBlocks {
public:
  // The object is a function-local static, so spares still held are freed at program exit.
  ~TSpareBlocks() {
    for (const TSpare &b : spares_)
      std::free(b.Memory);
  }
  // A block of at least bytes (and not much more); its size in taken.
  std::uint8_t *Take(qint64 bytes, qint64 &taken) {
    // Only blocks from 256 KiB to 8 MiB are kept. A request takes the first spare from its own
    // size up to twice it, so 1 MiB may take a 1.5 MiB spare but not a 3 MiB one.
    if (bytes < MinBytes || bytes > MaxBytes)
      return nullptr;
    // The single instance serves every stream, so the list is guarded.
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < spares_.size(); ++i) {
      if (spares_[i].Bytes >= bytes && spares_[i].Bytes <= 2 * bytes) {
        const TSpare b = spares_[i];
        spares_.erase(spares_.begin() + std::ptrdiff_t(i));
        total_ -= b.Bytes;
        taken = b.Bytes;
        return b.Memory;
      }
    }
    return nullptr;
  }
  // Keeps the block when there is room for it; false when the caller frees it.
  bool Give(std::uint8_t *memory, qint64 bytes) {
    if (bytes < MinBytes || bytes > MaxBytes)
      return false;
    std::lock_guard lock(mutex_);
    // All spares together stay within 16 MiB; beyond that the block is freed instead.
    if (total_ + bytes > MaxTotal)
      return false;
    spares_.push_back({memory, bytes});
    total_ += bytes;
    return true;
  }

private:
  static constexpr qint64 MinBytes = 256 << 10, MaxBytes = 8 << 20, MaxTotal = 16 << 20;
  struct TSpare {
    std::uint8_t *Memory;
    qint64 Bytes;
  };
  std::mutex mutex_;
  std::vector<TSpare> spares_;
  qint64 total_ = 0;
};

// Calls f(bytes, done, n) for each piece of [position, position + count)
// in the chunks from index i on, done bytes into the range.
template <class Chunks, class F> void ForEachPiece(Chunks &chunks, size_t i, qint32 position, qint32 count, F f) {
  // i must be the chunk holding position and the chunks must lie back to back, since each step
  // clips n to the rest of chunk i and goes on with chunk i + 1.
  for (qint32 done = 0; done < count; ++i) {
    auto &c = chunks[i];
    const qint32 offset = position + done - c.Start;
    const qint32 n = std::min(count - done, c.Size - offset);
    f(c.Data + offset, done, n);
    done += n;
  }
}

TSpareBlocks &Spares() {
  static TSpareBlocks spares;
  return spares;
}

} // namespace

// Memory chunks point into: allocated here, or a QByteArray's bytes.
struct THexMemoryStream::TBlock {
  std::uint8_t *Memory = nullptr; // null for shared bytes
  qint64 Bytes = 0;
  // Holding the QByteArray keeps the bytes that chunks point into alive while the block lives.
  QByteArray Shared;
  // What keeps shared bytes that lie in a file mapping.
  filemapping::TMappingPtr Mapping;
  // Some of the bytes are kept aside: no chunk writes here any more.
  bool Frozen = false;
  TBlock() = default;
  TBlock(const TBlock &) = delete;
  TBlock &operator=(const TBlock &) = delete;
  // The block lives as long as any chunk or kept range holds its shared pointer; its own memory
  // then goes back to the spares when they take it.
  ~TBlock() {
    if (Memory && !Spares().Give(Memory, Bytes))
      std::free(Memory);
  }
};

// Shared bytes and frozen blocks are never written in place; Own copies them first.
bool THexMemoryStream::TChunk::Writable() const noexcept { return Block->Memory != nullptr && !Block->Frozen; }

// The granularity is at least 1 because Own divides by it.
THexMemoryStream::THexMemoryStream(qint32 granularity) : granularity_(std::max(granularity, 1)) {}

THexMemoryStream::~THexMemoryStream() = default;

// The block may come from the spares and be up to twice the asked size, yet Room reports only what
// was asked. malloc gets at least 1 byte so a zero count still yields memory. The caller sets
// Start.
THexMemoryStream::TChunk THexMemoryStream::NewChunk(qint32 count, qint32 room) const {
  const qint64 bytes = qint64(count) + room;
  auto block = std::make_shared<TBlock>();
  qint64 taken = 0;
  block->Memory = Spares().Take(bytes, taken);
  if (block->Memory) {
    block->Bytes = taken;
  } else {
    block->Memory = static_cast<std::uint8_t *>(std::malloc(static_cast<size_t>(std::max<qint64>(bytes, 1))));
    if (!block->Memory)
      throw EHexEditor(QStringLiteral("Not enough memory for %1 bytes of data").arg(bytes));
    block->Bytes = bytes;
    // The bytes are written next (a load, an insert): back them at once.
    Populate(block->Memory, bytes);
  }
  TChunk c;
  c.Data = block->Memory;
  c.Block = std::move(block);
  c.Size = count;
  c.Room = room;
  return c;
}

size_t THexMemoryStream::Locate(qint32 position) const {
  const size_t n = chunks_.size();
  // Sequential access usually stays in the hinted chunk, so the binary search is skipped. The
  // data's end position belongs to the last chunk so that appends locate it.
  if (hint_ < n) {
    const TChunk &c = chunks_[hint_];
    if (position >= c.Start && (position < c.Start + c.Size || (hint_ + 1 == n && position == c.Start + c.Size)))
      return hint_;
  }
  const auto it =
      std::upper_bound(chunks_.begin(), chunks_.end(), position, [](qint32 p, const TChunk &c) { return p < c.Start; });
  // upper_bound finds the first chunk starting after position, and the one before it holds
  // position. This expects at least one chunk.
  hint_ = size_t(it - chunks_.begin()) - 1;
  return hint_;
}

void THexMemoryStream::Renumber(size_t from) const {
  // Starts are recomputed from the chunk before, so they stay contiguous after sizes or the list
  // change.
  qint32 at = from == 0 ? 0 : chunks_[from - 1].Start + chunks_[from - 1].Size;
  for (size_t i = from; i < chunks_.size(); ++i) {
    chunks_[i].Start = at;
    at += chunks_[i].Size;
  }
}

// Returns the index of the chunk that starts at position, or the end index at or past the data's
// end. For example, a chunk at 100 of size 50 split at 120 becomes 100 (size 20) and 120 (size
// 30), both in one block. The tail keeps the Room because that room lies after it.
size_t THexMemoryStream::SplitAt(qint32 position) const {
  if (position >= size_)
    return chunks_.size();
  const size_t i = Locate(position);
  TChunk &c = chunks_[i];
  const qint32 offset = position - c.Start;
  if (offset == 0)
    return i;
  TChunk tail{c.Block, c.Data + offset, position, c.Size - offset, c.Room};
  c.Size = offset;
  c.Room = 0;
  chunks_.insert(chunks_.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
  return i + 1;
}

size_t THexMemoryStream::Join(qint32 position, qint32 count) const {
  const size_t first = SplitAt(position);
  // The second split lies behind the first, so index first stays valid.
  const size_t last = SplitAt(position + count);
  if (last - first == 1)
    return first;
  // The pieces are copied into one new owned block so DataPointer can return a single contiguous
  // pointer.
  TChunk joined = NewChunk(count, 0);
  std::uint8_t *out = joined.Data;
  for (size_t k = first; k < last; ++k) {
    std::memcpy(out, chunks_[k].Data, size_t(chunks_[k].Size));
    out += chunks_[k].Size;
  }
  joined.Start = position;
  chunks_[first] = std::move(joined);
  chunks_.erase(chunks_.begin() + std::ptrdiff_t(first) + 1, chunks_.begin() + std::ptrdiff_t(last));
  hint_ = first;
  return first;
}

// Afterwards every byte of the range lies in writable chunks. keep, when given, holds the replaced
// blocks so their bytes outlive the copy.
void THexMemoryStream::Own(qint32 position, qint32 count, TKeep *keep) {
  const qint64 end = qint64(position) + count;
  qint64 at = position;
  while (at < end) {
    const size_t i = Locate(qint32(at));
    const TChunk &c = chunks_[i];
    const qint64 chunkEnd = qint64(c.Start) + c.Size;
    if (c.Writable()) {
      at = chunkEnd;
      continue;
    }
    // The written bytes, widened to whole pieces of the granularity: writing
    // near the last write then finds its bytes already copied.
    const qint64 g = granularity_;
    const qint64 from = std::max<qint64>(c.Start, at - at % g);
    // For example, with granularity 4096, writing 10 bytes at 5000 inside a shared chunk spanning
    // 0 to 100000 copies 4096 to 8192.
    const qint64 to = std::min(chunkEnd, (std::min(end, chunkEnd) + g - 1) / g * g);
    const size_t s = SplitAt(qint32(from));
    (void)SplitAt(qint32(to));
    TChunk copy = NewChunk(qint32(to - from), 0);
    std::memcpy(copy.Data, chunks_[s].Data, size_t(to - from));
    copy.Start = qint32(from);
    if (keep)
      keep->push_back(chunks_[s].Block);
    // Without keep, this drops the chunk's reference to the old block, which may then be released.
    chunks_[s] = std::move(copy);
    at = to;
  }
}

void THexMemoryStream::MergeAround(size_t i) {
  // Merges chunk l with the one behind it when both together are small:
  // so no two neighbours are, and a chunk holds a quarter of the
  // granularity on average, whatever the edits.
  auto merge = [this](size_t l) {
    if (l + 1 >= chunks_.size())
      return false;
    TChunk &a = chunks_[l];
    const TChunk &b = chunks_[l + 1];
    const qint64 total = qint64(a.Size) + b.Size;
    if (total > granularity_ / 2)
      return false;
    // When a has room, b is appended in place. Otherwise both go into a new block with up to 4096
    // bytes of room.
    if (a.Writable() && a.Room >= b.Size) {
      std::memcpy(a.Data + a.Size, b.Data, size_t(b.Size));
      a.Size += b.Size;
      a.Room -= b.Size;
    } else {
      TChunk m = NewChunk(qint32(total), std::min(4096, granularity_));
      std::memcpy(m.Data, a.Data, size_t(a.Size));
      std::memcpy(m.Data + a.Size, b.Data, size_t(b.Size));
      m.Start = a.Start;
      a = std::move(m);
    }
    chunks_.erase(chunks_.begin() + std::ptrdiff_t(l) + 1);
    return true;
  };
  // If i - 1 merges, the merged chunk is now at i - 1, so the second merge tests it against its
  // next neighbour. An i at the end index only tries i - 1.
  if (i > 0 && i <= chunks_.size() && merge(i - 1))
    --i;
  (void)merge(i);
}

void THexMemoryStream::Compact() {
  // Usage per block is counted before any copying, because each copy moves its chunk to a new
  // block.
  std::unordered_map<const TBlock *, qint64> used;
  for (const TChunk &c : chunks_)
    if (c.Writable())
      used[c.Block.get()] += qint64(c.Size) + c.Room;
  for (TChunk &c : chunks_) {
    const TBlock *b = c.Block.get();
    // Only writable blocks of at least 1 MiB whose chunks use under half are copied. For example,
    // a 4 MiB block holding 1 MiB of chunks is copied, after which it can go back to the spares or
    // be freed.
    if (!c.Writable() || b->Bytes < CompactAfter || used[b] * 2 >= b->Bytes)
      continue;
    TChunk copy = NewChunk(c.Size, 0);
    std::memcpy(copy.Data, c.Data, size_t(c.Size));
    copy.Start = c.Start;
    c = std::move(copy);
  }
}

// Counts each owned block once, frozen ones included; shared bytes take no memory of the stream's
// own.
qint64 THexMemoryStream::Capacity() const {
  std::unordered_set<const TBlock *> seen;
  qint64 bytes = 0;
  for (const TChunk &c : chunks_)
    if (c.Block->Memory && seen.insert(c.Block.get()).second)
      bytes += c.Block->Bytes;
  return bytes;
}

// dest must hold the kept size; the pieces are copied in order.
void THexMemoryStream::TKept::Read(std::uint8_t *dest) const {
  for (const TChunk &c : chunks_) {
    std::memcpy(dest, c.Data, size_t(c.Size));
    dest += c.Size;
  }
}

// The range is kept by reference to its blocks, not copied. An owned block larger than 2 * count +
// granularity refuses the keep so a small range does not pin a large block. For example, with
// count 1000 and granularity 4096, any owned block over 6096 bytes refuses.
std::optional<THexMemoryStream::TKept> THexMemoryStream::Keep(qint32 position, qint32 count) const {
  CheckRange(position, count);
  TKept kept;
  kept.size_ = count;
  for (size_t i = count > 0 ? Locate(position) : 0; count > 0; ++i) {
    const TChunk &c = chunks_[i];
    const qint32 offset = position - c.Start;
    const qint32 n = std::min(count, c.Size - offset);
    if (c.Block->Memory && c.Block->Bytes > 2 * qint64(kept.size_) + granularity_)
      return std::nullopt;
    TChunk part;
    part.Block = c.Block;
    part.Data = c.Data + offset;
    part.Size = n;
    kept.chunks_.push_back(std::move(part));
    position += n;
    count -= n;
  }
  // Blocks are frozen only after every piece passed, so a refused keep freezes nothing. Later
  // writes to these blocks copy first.
  for (const TChunk &c : kept.chunks_)
    c.Block->Frozen = true;
  return kept;
}

void THexMemoryStream::InsertKept(qint32 position, const TKept &kept) {
  if (position < 0 || position > size_ || qint64(size_) + kept.size_ > MaxSize)
    throw EHexEditor(OutOfBounds);
  // An empty keep returns here, since at + size - 1 below needs at least one chunk.
  if (kept.size_ == 0)
    return;
  const size_t at = SplitAt(position);
  chunks_.insert(chunks_.begin() + std::ptrdiff_t(at), kept.chunks_.begin(), kept.chunks_.end());
  Renumber(at);
  size_ += kept.size_;
  // The hint is reset because the inserted chunks shift the indexes after at.
  hint_ = 0;
  MergeAround(at + kept.chunks_.size() - 1);
  MergeAround(at);
}

void THexMemoryStream::SetSize(qint64 newSize) {
  if (newSize < 0 || newSize > MaxSize)
    throw EHexEditor(OutOfBounds);
  const auto size = static_cast<qint32>(newSize);
  if (size > size_) {
    qint32 grow = size - size_;
    // Growth first fills the last chunk's room; the new bytes are not initialised here.
    if (!chunks_.empty() && chunks_.back().Writable()) {
      TChunk &last = chunks_.back();
      const qint32 taken = std::min(last.Room, grow);
      last.Size += taken;
      last.Room -= taken;
      grow -= taken;
    }
    if (grow > 0) {
      // A load asks for all its bytes at once; small growth gets room for more.
      TChunk c = NewChunk(grow, grow < granularity_ ? std::min(4096, granularity_) : 0);
      c.Start = size - grow;
      chunks_.push_back(std::move(c));
      size_ = size;
      MergeAround(chunks_.size() - 1);
    }
    size_ = size;
  } else if (size == 0) {
    chunks_.clear();
    hint_ = 0;
    size_ = 0;
  } else if (size < size_) {
    RemoveSpace(size, size_ - size);
  }
  // The position is kept within the new size.
  position_ = std::min(position_, size_);
}

void THexMemoryStream::InsertSpace(qint32 position, qint32 count) {
  if (position < 0 || position > size_ || count < 0 || qint64(size_) + count > MaxSize)
    throw EHexEditor(OutOfBounds);
  if (count == 0)
    return;
  const qint32 room = std::min(4096, granularity_);
  // An empty stream gets one chunk with room; the bytes themselves are left for the caller to
  // write.
  if (chunks_.empty()) {
    chunks_.push_back(NewChunk(count, room));
    hint_ = 0;
    size_ = count;
    return;
  }
  size_t i = Locate(position);
  qint32 offset = position - chunks_[i].Start;
  // At a boundary the chunk in front may have room at its end.
  if (offset == 0 && i > 0) {
    --i;
    // At a boundary the chunk in front is used, so with Size - offset 0 its room takes the insert
    // without moving a byte.
    offset = chunks_[i].Size;
  }
  TChunk &c = chunks_[i];
  // Working in place is limited to at most granularity bytes behind the insert point. For example,
  // inserting 100 bytes at offset 1000 of a 3000-byte chunk moves 2000 bytes.
  if (c.Writable() && c.Room >= count && c.Size - offset <= granularity_) {
    std::memmove(c.Data + offset + count, c.Data + offset, size_t(c.Size - offset));
    c.Size += count;
    c.Room -= count;
    Renumber(i + 1);
    size_ += count;
    return;
  }
  // Elsewhere the new bytes get a chunk of their own: nothing behind them moves.
  const size_t at = SplitAt(position);
  chunks_.insert(chunks_.begin() + std::ptrdiff_t(at), NewChunk(count, room));
  Renumber(at);
  size_ += count;
  MergeAround(at);
}

void THexMemoryStream::RemoveSpace(qint32 position, qint32 count) {
  CheckRange(position, count);
  if (count == 0)
    return;
  const size_t i = Locate(position);
  TChunk &c = chunks_[i];
  const qint32 offset = position - c.Start;
  size_t at = i;
  // Working in place is limited to a removal inside one writable chunk that moves at most
  // granularity bytes behind it. The bytes removed become room at the chunk's end.
  if (c.Writable() && offset > 0 && offset + count <= c.Size && c.Size - offset - count <= granularity_) {
    std::memmove(c.Data + offset, c.Data + offset + count, size_t(c.Size - offset - count));
    c.Size -= count;
    c.Room += count;
    Renumber(i + 1);
  } else {
    const size_t first = SplitAt(position);
    const size_t last = SplitAt(position + count);
    // Chunks are erased instead of copied, and their blocks go when the last reference goes.
    chunks_.erase(chunks_.begin() + std::ptrdiff_t(first), chunks_.begin() + std::ptrdiff_t(last));
    Renumber(first);
    at = first;
  }
  size_ -= count;
  position_ = std::min(position_, size_);
  hint_ = 0;
  MergeAround(at);
  if (count >= CompactAfter)
    Compact();
}

void THexMemoryStream::CheckRange(qint64 position, qint64 count) const {
  if (!IsValidRange(position, count))
    throw EHexEditor(OutOfBounds);
}

// Returns count contiguous writable bytes: a range crossing chunks is joined into a new owned
// block, and bytes in one non-writable chunk are copied by Own. An empty stream gives a null
// pointer.
std::uint8_t *THexMemoryStream::DataPointer(qint32 position, qint32 count) {
  CheckRange(position, count);
  if (chunks_.empty())
    return nullptr;
  size_t i = Locate(position);
  if (count > 0) {
    if (position + count > chunks_[i].Start + chunks_[i].Size) {
      i = Join(position, count);
    } else if (!chunks_[i].Writable()) {
      Own(position, count);
      // Own may have split chunks, so the index is looked up again.
      i = Locate(position);
    }
  }
  return chunks_[i].Data + (position - chunks_[i].Start);
}

// The const form may join but never copies, so the pointer can lie in shared or frozen bytes and
// is for reading only.
const std::uint8_t *THexMemoryStream::DataPointer(qint32 position, qint32 count) const {
  CheckRange(position, count);
  if (chunks_.empty())
    return nullptr;
  size_t i = Locate(position);
  if (count > 0 && position + count > chunks_[i].Start + chunks_[i].Size)
    i = Join(position, count);
  return chunks_[i].Data + (position - chunks_[i].Start);
}

std::uint8_t THexMemoryStream::ByteAt(qint32 position) const {
  CheckRange(position, 1);
  const TChunk &c = chunks_[Locate(position)];
  return c.Data[position - c.Start];
}

void THexMemoryStream::Read(void *dest, qint32 position, qint32 count) const {
  CheckRange(position, count);
  if (count == 0)
    return;
  auto *out = static_cast<std::uint8_t *>(dest);
  // memmove allows dest to overlap the stream's own bytes.
  ForEachPiece(chunks_, Locate(position), position, count,
               [out](const std::uint8_t *at, qint32 done, qint32 n) { std::memmove(out + done, at, size_t(n)); });
}

void THexMemoryStream::Write(const void *source, qint32 position, qint32 count) {
  CheckRange(position, count);
  if (count == 0)
    return;
  // The source may lie in shared bytes being replaced: they stay until the end.
  TKeep keep;
  Own(position, count, &keep);
  const auto *in = static_cast<const std::uint8_t *>(source);
  ForEachPiece(chunks_, Locate(position), position, count,
               [in](std::uint8_t *at, qint32 done, qint32 n) { std::memmove(at, in + done, size_t(n)); });
}

void THexMemoryStream::Fill(qint32 position, qint32 count, std::uint8_t value) {
  CheckRange(position, count);
  if (count == 0)
    return;
  Own(position, count);
  ForEachPiece(chunks_, Locate(position), position, count,
               [value](std::uint8_t *at, qint32, qint32 n) { std::memset(at, value, size_t(n)); });
}

void THexMemoryStream::MoveRaw(qint32 from, qint32 to, qint32 count) {
  CheckRange(from, count);
  CheckRange(to, count);
  if (count == 0 || from == to)
    return;
  const qint32 low = std::min(from, to);
  // The span from the lower position to the end of the higher range is made one writable run, and
  // memmove handles the overlap. For example, from 10 to 4 with count 3 gives a 9-byte span and
  // moves p + 6 to p.
  std::uint8_t *p = DataPointer(low, std::max(from, to) + count - low);
  std::memmove(p + (to - low), p + (from - low), static_cast<size_t>(count));
}

void THexMemoryStream::AppendShared(const QByteArray &bytes, qint64 offset, qint32 count,
                                    const filemapping::TMappingPtr &mapping) {
  if (offset < 0 || count < 0 || offset + count > bytes.size() || qint64(size_) + count > MaxSize)
    throw EHexEditor(OutOfBounds);
  if (count == 0)
    return;
  // The local copy shares the array's data and keeps it alive while the checks below run.
  QByteArray held = bytes;
  const auto *from = reinterpret_cast<const std::uint8_t *>(held.constData()) + offset;
  // Bytes that lie inside the file mapping are referenced, and the block keeps the mapping.
  const bool mapped = mapping && from >= reinterpret_cast<const std::uint8_t *>(mapping->Data()) &&
                      from + count <= reinterpret_cast<const std::uint8_t *>(mapping->Data()) + mapping->Size();
  // Raw data belongs to someone who may free it: copied.
  if (!mapped && !CanShare(held)) {
    const qint32 at = size_;
    SetSize(qint64(size_) + count);
    Write(from, at, count);
    return;
  }
  if (!chunks_.empty()) {
    TChunk &last = chunks_.back();
    // Consecutive appends from one array extend the last chunk when the new piece begins where it
    // ends.
    if (!last.Writable() && last.Block->Shared.constData() == held.constData() && last.Data + last.Size == from) {
      last.Size += count;
      size_ += count;
      return;
    }
  }
  auto block = std::make_shared<TBlock>();
  block->Shared = std::move(held);
  if (mapped)
    block->Mapping = mapping;
  TChunk c;
  c.Block = std::move(block);
  // The cast is needed only for the chunk's type; a chunk without own memory is not writable, so
  // these bytes are never written.
  c.Data = const_cast<std::uint8_t *>(from);
  c.Start = size_;
  c.Size = count;
  chunks_.push_back(std::move(c));
  size_ += count;
}

void THexMemoryStream::RequireIntact() const {
  const filemapping::TMapping *checked = nullptr;
  for (const TChunk &c : chunks_) {
    const filemapping::TMapping *m = c.Block->Mapping.get();
    // A mapping is checked once per run of chunks; a mapping met again after another one is
    // checked again.
    if (m && m != checked) {
      m->RequireIntact();
      checked = m;
    }
  }
}

bool THexMemoryStream::CanShare(const QByteArray &bytes) {
  QByteArray held = bytes;
  // Only arrays whose data pointer reports mutable storage are shared; AppendShared copies the
  // others.
  return held.data_ptr().isMutable();
}

// Hands out the whole chunk holding position so a caller can scan it without a lookup per byte.
// The bytes may be shared, so they are for reading only.
THexMemoryStream::TPiece THexMemoryStream::PieceAt(qint32 position) const {
  CheckRange(position, 1);
  const TChunk &c = chunks_[Locate(position)];
  return {c.Start, c.Data, c.Size};
}

std::uint8_t *THexMemoryStream::WritableAt(qint32 position, qint32 count, qint32 &available) {
  CheckRange(position, 1);
  size_t i = Locate(position);
  if (!chunks_[i].Writable()) {
    // Only the part up to count that lies in this chunk is copied. For example, with granularity
    // 4096, a shared chunk from 100 to 200 and position 150 with count 1000 copies 100 to 200,
    // giving available 50.
    Own(position, std::min(count, chunks_[i].Start + chunks_[i].Size - position));
    i = Locate(position);
  }
  const TChunk &c = chunks_[i];
  // available runs to the chunk's end, so it can be less or more than count.
  available = c.Start + c.Size - position;
  return c.Data + (position - c.Start);
}
