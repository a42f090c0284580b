// Whole-file reads and atomic writes.
#include "base/atomicfile.h"

#include "base/exceptions.h"
#include "base/filecheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace atomicfile {

QByteArray ReadAll(const QString &path) {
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
  // Exactly the size found above: a file that grows meanwhile cannot push
  // the read past the limit.
  QByteArray bytes(size, Qt::Uninitialized);
  const qint64 got = size > 0 ? file.read(bytes.data(), size) : 0;
  if (got != size || file.error() != QFileDevice::NoError)
    throw EReadError(
        QStringLiteral("only %1 of the file's %2 bytes could be read").arg(std::max<qint64>(got, 0)).arg(size));
  return bytes;
}

void WriteAll(const QString &path, const QByteArray &bytes) {
  QSaveFile file(filecheck::WriteTarget(path));
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
  filecheck::KeepPermissions(file);
  // A write cut short by a full disk or a size limit is not always reported
  // by the device, so the written size is checked before the file replaces
  // the old one.
  if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
    const QString reason =
        file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("The disk may be full.");
    file.cancelWriting();
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason));
  }
  if (!file.commit())
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace atomicfile
