// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads and writes for module images. Writes go to a temporary
// file beside the target that replaces it only once complete, so a failed
// write (disk full, no permission) leaves the previous file intact.
#pragma once

#include "base/filemapping.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace atomicfile {

// Reads the whole file; raises EFOpenError or EReadError. A file of 2 GiB
// or more is refused before reading.
[[nodiscard]] QByteArray ReadAll(const QString &path);
// The same, but a file of filemapping::MapFrom bytes or more is mapped when
// it can be: the bytes returned then lie in mapping, which must outlive
// every copy of them. Otherwise mapping is null.
[[nodiscard]] QByteArray ReadAll(const QString &path, filemapping::TMappingPtr &mapping);
// Writes the whole file atomically; raises EFCreateError or EWriteError.
void WriteAll(const QString &path, const QByteArray &bytes);
// Called between the blocks of a write with the part written, in percent;
// returning true cancels the write.
using TWriteProgress = std::function<bool(int percent)>;
// The same, reporting as it writes; false when cancelled, which leaves the
// target as it was.
bool WriteAll(const QString &path, const QByteArray &bytes, const TWriteProgress &progress);

} // namespace atomicfile
