// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes in memory for whatever loads from or saves to a stream (the hex
// editor and its core): the QBuffer in between, in one place. The buffer is
// read-only, so a loader may share the bytes rather than copy them.
#pragma once

#include <QBuffer>
#include <QByteArray>

// target.LoadFromStream over bytes.
template <class TTarget> void LoadFromBytes(TTarget &target, const QByteArray &bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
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
