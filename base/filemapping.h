// SPDX-License-Identifier: GPL-3.0-or-later
// A file's bytes mapped into memory, read-only, instead of read: opening a
// big file then costs nothing until its pages are touched, and they come
// straight from the page cache.
//
// Another program may cut the file short while it is mapped; touching a
// page past its new end would raise SIGBUS and end the program. A handler
// puts zero pages in place of the lost ones instead and the mapping records
// where its bytes were lost (CutAt), so that nothing is written from them
// as if they were the file's.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

class QFile;

namespace filemapping {

// Files at least this large are mapped; smaller ones are read, which is
// cheaper than a mapping for a few pages.
inline constexpr qint64 MapFrom = qint64(1) << 20;

class TMapping {
public:
  // Maps the whole of an open regular file; null when it is smaller than
  // MapFrom or cannot be mapped (too many mappings, no address space, a
  // file system that cannot), in which case the caller reads it.
  [[nodiscard]] static std::shared_ptr<const TMapping> Map(const QFile &file);
  ~TMapping();
  TMapping(const TMapping &) = delete;
  TMapping &operator=(const TMapping &) = delete;

  [[nodiscard]] const char *Data() const noexcept { return data_; }
  [[nodiscard]] qint64 Size() const noexcept { return size_; }
  // The bytes as a QByteArray over the mapping, valid while it lives: a
  // copy kept elsewhere must keep the mapping too.
  [[nodiscard]] QByteArray Bytes() const { return QByteArray::fromRawData(data_, qsizetype(size_)); }
  // The offset from which the bytes read as zeros because the file was cut
  // short, or -1 while every byte is the file's.
  [[nodiscard]] qint64 CutAt() const noexcept;
  // Whether another program wrote to the file since it was mapped (its
  // modification time moved): bytes not copied yet may be that program's.
  [[nodiscard]] bool WrittenElsewhere() const noexcept;
  // Raises EReadError naming the file when bytes were lost or may have
  // been replaced.
  void RequireIntact() const;

private:
  TMapping(const char *data, qint64 size, qint64 mapped, int slot, int file, QString name);
  [[nodiscard]] qint64 ModifiedNs() const noexcept;
  const char *data_;
  qint64 size_;
  qint64 mapped_;
  int slot_;
  int file_;
  QString name_;
  qint64 modifiedNs_ = 0;
};

using TMappingPtr = std::shared_ptr<const TMapping>;

} // namespace filemapping
