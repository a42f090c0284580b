// SPDX-License-Identifier: GPL-3.0-or-later
// Direct writes of big files, gathered from where the bytes lie.
#include "base/directwrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Alignment of memory, lengths and offsets for direct writes: a page
// satisfies every common device and file system.
constexpr qint64 Page = 4096;
// One write's size: large enough that the disk streams, small enough to
// report progress often.
constexpr qint64 Batch = qint64(16) << 20;
constexpr size_t MaxSegments = 512;

bool Aligned(const char *p) { return reinterpret_cast<std::uintptr_t>(p) % Page == 0; }

} // namespace

TDirectWriter::TDirectWriter(QFileDevice &file, qint64 expectedSize) : handle_(file.handle()) {
#ifdef O_DIRECT
  if (expectedSize >= DirectFrom && handle_ >= 0) {
    const int flags = fcntl(handle_, F_GETFL);
    void *staging = nullptr;
    if (flags >= 0 && posix_memalign(&staging, Page, size_t(Batch)) == 0) {
      staging_ = static_cast<char *>(staging);
      // Refused by file systems that cannot (older tmpfs, some network and
      // FUSE file systems): those are written the ordinary way.
      direct_ = fcntl(handle_, F_SETFL, flags | O_DIRECT) == 0;
    }
  }
#else
  (void)expectedSize;
#endif
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TDirectWriter::~TDirectWriter() { std::free(staging_); }

qint64 TDirectWriter::readData(char *, qint64) { return -1; }

qint64 TDirectWriter::writeData(const char *data, qint64 size) { return Add(data, size) ? size : -1; }

bool TDirectWriter::Fail() {
  setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
  return false;
}

void TDirectWriter::StopDirect() {
#ifdef O_DIRECT
  if (direct_) {
    const int flags = fcntl(handle_, F_GETFL);
    if (flags >= 0)
      (void)fcntl(handle_, F_SETFL, flags & ~O_DIRECT);
  }
#endif
  direct_ = false;
}

bool TDirectWriter::WriteAll(const struct iovec *vectors, int count, qint64 total) {
  std::vector<struct iovec> left(vectors, vectors + count);
  size_t first = 0;
  while (total > 0) {
    const ssize_t n = writev(handle_, left.data() + first, int(std::min<size_t>(left.size() - first, IOV_MAX)));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      // The first direct write tells whether the file system takes them.
      if (errno == EINVAL && direct_) {
        StopDirect();
        continue;
      }
      return Fail();
    }
    if (n == 0) {
      errno = ENOSPC;
      return Fail();
    }
    total -= n;
    for (size_t done = size_t(n); done > 0 && first < left.size();) {
      const size_t step = std::min(done, left[first].iov_len);
      left[first].iov_base = static_cast<char *>(left[first].iov_base) + step;
      left[first].iov_len -= step;
      done -= step;
      if (left[first].iov_len == 0)
        ++first;
    }
  }
  return true;
}

bool TDirectWriter::Add(const char *data, qint64 size) {
  while (size > 0) {
    if (!direct_ && segments_.empty()) {
      const struct iovec one { const_cast<char *>(data), size_t(size) };
      return WriteAll(&one, 1, size);
    }
    TSegment *last = segments_.empty() ? nullptr : &segments_.back();
    const bool partial = last && last->Staged && last->Size % Page != 0;
    const qint64 room = Batch - gathered_;
    qint64 n = 0;
    if (direct_ && Aligned(data) && !partial && size >= Page && room >= Page) {
      // Handed over where it lies.
      n = std::min(size, room) / Page * Page;
      if (last && !last->Staged && last->Data + last->Size == data)
        last->Size += n;
      else
        segments_.push_back({data, n, false});
    } else {
      n = std::min({size, room, Batch - staged_});
      if (n <= 0) {
        if (!Flush(false))
          return false;
        continue;
      }
      char *to = staging_ + staged_;
      std::memcpy(to, data, size_t(n));
      if (last && last->Staged && last->Data + last->Size == to)
        last->Size += n;
      else
        segments_.push_back({to, n, true});
      staged_ += n;
    }
    gathered_ += n;
    data += n;
    size -= n;
    if ((gathered_ >= Batch || segments_.size() >= MaxSegments) && !Flush(false))
      return false;
  }
  return true;
}

bool TDirectWriter::Flush(bool last) {
  if (segments_.empty())
    return true;
  // A staged tail short of a page waits for more bytes, or at the end goes
  // the ordinary way.
  const TSegment tail = segments_.back();
  const qint64 rest = tail.Staged ? tail.Size % Page : 0;
  std::vector<struct iovec> vectors;
  vectors.reserve(segments_.size());
  qint64 total = 0;
  for (const TSegment &s : segments_) {
    const qint64 n = &s == &segments_.back() ? s.Size - rest : s.Size;
    if (n > 0)
      vectors.push_back({const_cast<char *>(s.Data), size_t(n)});
    total += n;
  }
  if (!WriteAll(vectors.data(), int(vectors.size()), total))
    return false;
  segments_.clear();
  staged_ = 0;
  gathered_ = 0;
  if (rest == 0)
    return true;
  if (last) {
    StopDirect();
    const struct iovec one { const_cast<char *>(tail.Data + tail.Size - rest), size_t(rest) };
    return WriteAll(&one, 1, rest);
  }
  std::memmove(staging_, tail.Data + tail.Size - rest, size_t(rest));
  segments_.push_back({staging_, rest, true});
  staged_ = rest;
  gathered_ = rest;
  return true;
}

bool TDirectWriter::Finish() { return Flush(true); }
