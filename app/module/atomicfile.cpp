// Whole-file reads and atomic writes.
#include "app/module/atomicfile.h"

#include "hexedit/model/exceptions.h"
#include "hexedit/model/hexmemorystream.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace atomicfile {

QByteArray ReadAll(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
  // A device would be read without end, a directory not at all.
  if (!QFileInfo(path).isFile())
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". It is not a regular file.").arg(path));
  const qint64 size = file.size();
  if (size > THexMemoryStream::MaxSize)
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". It is %2 bytes; at most %3 bytes can be edited.")
                          .arg(path)
                          .arg(size)
                          .arg(THexMemoryStream::MaxSize));
  QByteArray bytes = file.readAll();
  if (bytes.size() != size || file.error() != QFileDevice::NoError)
    throw EReadError();
  return bytes;
}

void WriteAll(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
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
