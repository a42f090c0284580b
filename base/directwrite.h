// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a big file past the page cache (O_DIRECT): the bytes go from
// memory to the disk without first being copied into the kernel's cache,
// which for hundreds of megabytes costs more than the disk itself, and a
// save must reach the disk anyway before it replaces the old file.
//
// Direct writes want aligned memory, lengths and file offsets. Bytes that
// come aligned (a file mapping, whole pages of a buffer) are handed to the
// kernel where they lie, gathered into large writes; the rest is copied
// into an aligned staging area first. The last partial page, and every
// write on a file system that refuses direct writes, goes the ordinary way.
#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <memory>
#include <vector>

struct iovec;

// A write-only device over an open file that nothing has been written to
// through its own QFileDevice. Call Finish() after the last write.
class TDirectWriter : public QIODevice {
public:
  // Files smaller than this are written the ordinary way: a few synchronous
  // disk writes cost more than copying them.
  static constexpr qint64 DirectFrom = qint64(4) << 20;

  TDirectWriter(QFileDevice &file, qint64 expectedSize);
  ~TDirectWriter() override;
  // Writes what is held back; false on an error, in errorString().
  bool Finish();
  // Whether the writes so far went past the page cache.
  [[nodiscard]] bool Direct() const noexcept { return direct_; }

protected:
  qint64 readData(char *data, qint64 maxSize) override;
  qint64 writeData(const char *data, qint64 size) override;

private:
  struct TSegment {
    const char *Data;
    qint64 Size;
    bool Staged;
  };
  bool Add(const char *data, qint64 size);
  // Writes the gathered segments' whole pages; keeps a partial staged tail.
  bool Flush(bool last);
  bool WriteAll(const struct iovec *vectors, int count, qint64 total);
  bool Fail();
  void StopDirect();

  int handle_;
  bool direct_ = false;
  char *staging_ = nullptr;
  qint64 staged_ = 0;
  std::vector<TSegment> segments_;
  qint64 gathered_ = 0;
};
