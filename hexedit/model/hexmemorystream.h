// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's data buffer: a growable run of bytes with bounds-checked
// access. Positions and counts are 32-bit signed, so the buffer holds less
// than 2 GiB.
//
// Inside, the bytes lie in a list of chunks, each a view into a block of
// memory; several chunks may share one block. Splitting a chunk copies
// nothing, so inserting or removing a block in the middle of hundreds of
// megabytes costs the bytes inserted, not the bytes behind them. A block can
// also be bytes adopted from a QByteArray without a copy (AppendShared): a
// chunk over such bytes is copied, a small piece at a time, only when it is
// written. DataPointer still hands out one contiguous range: a range across
// chunks is first joined into one.
#pragma once

#include "base/filemapping.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class THexMemoryStream {
public:
  // Largest size a buffer can have: positions are 32-bit signed.
  static constexpr qint64 MaxSize = 0x7FFFFFFF;
  // The most bytes an edit moves or copies inside the buffer besides the
  // bytes it writes: shared bytes are copied in pieces this large when
  // written, an insert moves at most this many bytes within a chunk, and
  // neighbouring chunks together smaller than half of it are joined.
  static constexpr qint32 DefaultGranularity = 64 << 10;

  explicit THexMemoryStream(qint32 granularity = DefaultGranularity);
  ~THexMemoryStream();
  THexMemoryStream(const THexMemoryStream &) = delete;
  THexMemoryStream &operator=(const THexMemoryStream &) = delete;

  [[nodiscard]] qint32 Size() const noexcept { return size_; }
  [[nodiscard]] qint32 Granularity() const noexcept { return granularity_; }
  // Grows or shrinks at the end; bytes added have no defined value until
  // written. Raises EHexEditor when the size is out of range or memory runs out.
  void SetSize(qint64 newSize);
  // Bytes of memory the buffer itself holds, spare room included; bytes
  // shared with a QByteArray are not counted.
  [[nodiscard]] qint64 Capacity() const;
  // The number of chunks the bytes lie in.
  [[nodiscard]] qint32 ChunkCount() const noexcept { return qint32(chunks_.size()); }

  // The stream position; load and save start from 0.
  [[nodiscard]] qint32 Position() const noexcept { return position_; }
  void SetPosition(qint32 position) noexcept { position_ = position; }

  [[nodiscard]] bool IsValidRange(qint64 position, qint64 count) const noexcept {
    return position >= 0 && count >= 0 && position + count <= size_;
  }
  // Raises "Data position/length out of data bounds" for an invalid pair.
  void CheckRange(qint64 position, qint64 count) const;

  // Contiguous access; may join chunks, which leaves the contents as they
  // are but makes earlier pointers invalid.
  [[nodiscard]] std::uint8_t *DataPointer(qint32 position, qint32 count);
  [[nodiscard]] const std::uint8_t *DataPointer(qint32 position, qint32 count) const;
  [[nodiscard]] std::uint8_t ByteAt(qint32 position) const;
  void Read(void *dest, qint32 position, qint32 count) const;
  // A source pointer obtained from DataPointer stays valid during the copy.
  void Write(const void *source, qint32 position, qint32 count);
  void Fill(qint32 position, qint32 count, std::uint8_t value);
  // Moves count bytes inside the buffer; the ranges may overlap.
  void MoveRaw(qint32 from, qint32 to, qint32 count);

  // Opens count bytes of room at position, moving the bytes behind it up;
  // the new bytes have no defined value.
  void InsertSpace(qint32 position, qint32 count);
  // Removes [position, position + count), moving the bytes behind it down.
  void RemoveSpace(qint32 position, qint32 count);

  // Appends bytes [offset, offset + count) of bytes. They are shared, not
  // copied, while bytes holds its own data (a QByteArray over raw data is
  // copied); the QByteArray's owners then see no change when the buffer is
  // written, nor the buffer when they write.
  // Bytes that lie in a file mapping (mapping not null) are shared too, and
  // the mapping kept as long as any chunk or kept piece uses it.
  void AppendShared(const QByteArray &bytes, qint64 offset, qint32 count,
                    const filemapping::TMappingPtr &mapping = nullptr);
  // Raises EReadError when bytes shared from a file mapping were lost to
  // another program cutting the file short.
  void RequireIntact() const;
  // Whether AppendShared shares these bytes rather than copying them.
  [[nodiscard]] static bool CanShare(const QByteArray &bytes);

  // The chunk holding position (below Size()): its first position and bytes.
  struct TPiece {
    qint32 Start = 0;
    const std::uint8_t *Bytes = nullptr;
    qint32 Size = 0;
  };
  [[nodiscard]] TPiece PieceAt(qint32 position) const;
  // Writable bytes from position (below Size()) to the end of its chunk;
  // count is how many of them the caller means to write.
  [[nodiscard]] std::uint8_t *WritableAt(qint32 position, qint32 count, qint32 &available);

private:
  struct TBlock;
  struct TChunk {
    std::shared_ptr<TBlock> Block;
    std::uint8_t *Data = nullptr;
    qint32 Start = 0;
    qint32 Size = 0;
    // Writable bytes behind Data + Size that no other chunk uses.
    qint32 Room = 0;
    [[nodiscard]] bool Writable() const noexcept;
  };

public:
  // Bytes of the buffer set aside without a copy. The memory they lie in is
  // never written in place again: the buffer copies what it writes there.
  class TKept {
  public:
    [[nodiscard]] qint32 Size() const noexcept { return size_; }
    void Read(std::uint8_t *dest) const;

  private:
    friend class THexMemoryStream;
    std::vector<TChunk> chunks_;
    qint32 size_ = 0;
  };
  // [position, position + count) set aside; none when that would pin a
  // block of memory much larger than the bytes (a copy is cheaper then).
  [[nodiscard]] std::optional<TKept> Keep(qint32 position, qint32 count) const;
  // Inserts bytes set aside at position, still without a copy.
  void InsertKept(qint32 position, const TKept &kept);

private:
  using TKeep = std::vector<std::shared_ptr<TBlock>>;

  // A chunk of count bytes in a new block with room behind them.
  TChunk NewChunk(qint32 count, qint32 room) const;
  // The chunk holding position; the last chunk for the end position.
  [[nodiscard]] size_t Locate(qint32 position) const;
  void Renumber(size_t from) const;
  // Makes position the start of a chunk; returns that chunk's index (the
  // chunk count for the end position).
  size_t SplitAt(qint32 position) const;
  // Makes [position, position + count) one chunk; returns its index.
  size_t Join(qint32 position, qint32 count) const;
  // Replaces shared bytes in [position, position + count) by copies of
  // their own; blocks no longer used go to keep when given.
  void Own(qint32 position, qint32 count, TKeep *keep = nullptr);
  // Joins chunk i with small neighbours.
  void MergeAround(size_t i);
  // Gives back memory of blocks mostly removed.
  void Compact();

  mutable std::vector<TChunk> chunks_;
  mutable size_t hint_ = 0;
  qint32 granularity_;
  qint32 size_ = 0;
  qint32 position_ = 0;
};
