// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes in memory for whatever loads from or saves to a stream (the hex
// editor and its core): the QBuffer in between, in one place. The buffer is
// read-only, so a loader may share the bytes rather than copy them.
#pragma once

#include "base/filemapping.h"

#include <QBuffer>
#include <QByteArray>
#include <utility>

// A read-only buffer over bytes that lie in a file mapping: a loader that
// shares the bytes keeps the mapping with them.
class TMappedBuffer : public QBuffer {
public:
  explicit TMappedBuffer(filemapping::TMappingPtr mapping) : mapping_(std::move(mapping)) {
    setData(mapping_->Bytes());
    open(QIODevice::ReadOnly);
  }
  [[nodiscard]] const filemapping::TMappingPtr &Mapping() const noexcept { return mapping_; }

private:
  filemapping::TMappingPtr mapping_;
};

// target.LoadFromStream over bytes.
template <class TTarget> void LoadFromBytes(TTarget &target, const QByteArray &bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  target.LoadFromStream(buffer);
}

// The same for bytes that lie in mapping when it is not null, shared with it.
template <class TTarget>
void LoadFromBytes(TTarget &target, const QByteArray &bytes, const filemapping::TMappingPtr &mapping) {
  if (!mapping || mapping->Data() != bytes.constData() || mapping->Size() != bytes.size())
    return LoadFromBytes(target, bytes);
  TMappedBuffer buffer(mapping);
  target.LoadFromStream(buffer);
}

// What source.SaveToStream writes.
template <class TSource> [[nodiscard]] QByteArray SavedBytes(TSource &source) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    source.SaveToStream(buffer);
  }
  return bytes;
}
