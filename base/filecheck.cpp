// SPDX-License-Identifier: GPL-3.0-or-later
// File kind checks.
#include "base/filecheck.h"

#include "base/exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>

namespace filecheck {

namespace {

QString KindOf(mode_t mode) {
  if (S_ISREG(mode))
    return {};
  if (S_ISDIR(mode))
    return QStringLiteral("a directory");
  if (S_ISFIFO(mode))
    return QStringLiteral("a FIFO");
  if (S_ISSOCK(mode))
    return QStringLiteral("a socket");
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return QStringLiteral("a device");
  return QStringLiteral("not a regular file");
}

QString Refusal(const QString &path, const QString &kind) {
  return QStringLiteral("Cannot open file \"%1\". It is %2, not a regular file.").arg(path, kind);
}

} // namespace

QString CannotOpen(const QString &name, const QString &reason) {
  return QStringLiteral("Cannot open %1.\r\n(%2.)").arg(name, reason);
}

QString TooLarge(qint64 size) {
  return QStringLiteral("%1 bytes is too large; the editor holds at most %2 bytes").arg(size).arg(MaxFileSize);
}

QString NotRegular(const QString &path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return {};
  return KindOf(st.st_mode);
}

QString NotRegular(const QFile &file) {
  struct stat st {};
  const int handle = file.handle();
  if (handle < 0 || ::fstat(handle, &st) != 0)
    return {};
  return KindOf(st.st_mode);
}

void RequireReadable(const QString &path) {
  if (const QString kind = NotRegular(path); !kind.isEmpty())
    throw EFOpenError(Refusal(path, kind));
}

void RequireReadable(const QFile &file) {
  if (const QString kind = NotRegular(file); !kind.isEmpty())
    throw EFOpenError(Refusal(file.fileName(), kind));
}

QString WriteTarget(const QString &path) {
  const QFileInfo info(path);
  QString target = path;
  // A link to a file that exists is written through; one that leads
  // nowhere is left to the write to report or create.
  if (info.isSymLink() && info.exists())
    target = info.canonicalFilePath();
  if (const QString kind = NotRegular(target); !kind.isEmpty())
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". It is %2, not a regular file; nothing was written.")
                            .arg(path, kind));
  return target;
}

void KeepPermissions(QSaveFile &file) {
  // The new file is a fresh one renamed over the old: without this a
  // replaced file would come back with default bits.
  const QFileInfo old(file.fileName());
  if (old.exists() && !file.setPermissions(old.permissions()))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

} // namespace filecheck
