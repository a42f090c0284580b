// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads and atomic writes.
#include "base/atomicfile.h"

#include "base/directwrite.h"
#include "base/exceptions.h"
#include "base/filecheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace atomicfile {

namespace {

QByteArray Read(const QString &path, filemapping::TMappingPtr &mapping, bool map) {
  mapping.reset();
  filecheck::RequireReadable(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
  filecheck::RequireReadable(file);
  const qint64 size = file.size();
  if (size > filecheck::MaxFileSize)
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". It is %2 bytes; at most %3 bytes can be edited.")
                          .arg(path)
                          .arg(size)
                          .arg(filecheck::MaxFileSize));
  if (map) {
    mapping = filemapping::TMapping::Map(file);
    if (mapping)
      return mapping->Bytes();
  }
  // Exactly the size found above: a file that grows meanwhile cannot push
  // the read past the limit.
  QByteArray bytes(size, Qt::Uninitialized);
  const qint64 got = size > 0 ? file.read(bytes.data(), size) : 0;
  if (got != size || file.error() != QFileDevice::NoError)
    throw EReadError(
        QStringLiteral("only %1 of the file's %2 bytes could be read").arg(std::max<qint64>(got, 0)).arg(size));
  return bytes;
}

} // namespace

QByteArray ReadAll(const QString &path) {
  filemapping::TMappingPtr none;
  return Read(path, none, false);
}

QByteArray ReadAll(const QString &path, filemapping::TMappingPtr &mapping) { return Read(path, mapping, true); }

void WriteAll(const QString &path, const QByteArray &bytes) { (void)WriteAll(path, bytes, {}); }

bool WriteAll(const QString &path, const QByteArray &bytes, const TWriteProgress &progress) {
  QSaveFile file(filecheck::WriteTarget(path));
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
  filecheck::KeepPermissions(file);
  const auto fail = [&](const QString &reason) {
    file.cancelWriting();
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason));
  };
  const auto cancelled = [&](qint64 done, qint64 size) {
    if (!progress || !progress(size > 0 ? int(done * 100 / size) : 100))
      return false;
    file.cancelWriting();
    return true;
  };
  // Blocks large enough that the calls cost nothing, small enough that a
  // progress bar moves several times a second.
  constexpr qint64 Block = qint64(8) << 20;
  const qint64 size = bytes.size();
  // A big file goes to the disk past the page cache.
  TDirectWriter direct(file, size);
  for (qint64 done = 0; done < size;) {
    if (cancelled(done, size))
      return false;
    const qint64 n = std::min(Block, size - done);
    // A write cut short by a full disk or a size limit is not always
    // reported by the device: every block's count is checked, and the
    // written size before the file replaces the old one.
    if (direct.write(bytes.constData() + done, n) != n)
      fail(direct.errorString());
    done += n;
  }
  if (!direct.Finish())
    fail(direct.errorString());
  if (!file.flush() || file.size() != size)
    fail(file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("The disk may be full."));
  // The last moment a Cancel can keep the old file.
  if (cancelled(size, size))
    return false;
  if (!file.commit())
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
  return true;
}

} // namespace atomicfile
