// SPDX-License-Identifier: GPL-3.0-or-later
// What kind of file a path names, checked before reading or writing it.
// Reading a FIFO blocks, reading a device may never end, and an atomic
// write over a device node or a FIFO would replace it with a regular file:
// only regular files (or symbolic links to them) are read or written.
#pragma once

#include <QString>
#include <QtGlobal>

class QFile;
class QSaveFile;

namespace filecheck {

// The largest file read whole: the hex editor's sizes and positions are
// 32-bit signed, and a module is edited there too.
inline constexpr qint64 MaxFileSize = 0x7FFFFFFF;

// Empty when path does not exist or (after following symbolic links) is a
// regular file; otherwise what it is instead: "a directory", "a FIFO", ...
[[nodiscard]] QString NotRegular(const QString &path);
// The same for a file already open, so a path swapped between the check
// and the open is still caught.
[[nodiscard]] QString NotRegular(const QFile &file);

// Raises EFOpenError with reason when path exists and is not a regular
// file. Call before opening: opening a FIFO for reading blocks.
void RequireReadable(const QString &path);
void RequireReadable(const QFile &file);

// The texts of a refused open, shared by every reader of files.
[[nodiscard]] QString CannotOpen(const QString &name, const QString &reason);
[[nodiscard]] QString TooLarge(qint64 size);

// The file a write of path must replace: path itself, or the regular file
// a symbolic link at path leads to, so that the link stays a link. Raises
// EFCreateError when path exists and is not a regular file.
[[nodiscard]] QString WriteTarget(const QString &path);
// Gives the new file the permission bits of the one it replaces, if any.
void KeepPermissions(QSaveFile &file);

} // namespace filecheck
