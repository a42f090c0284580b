// Checked reads and writes on any QIODevice: a read that comes up short
// raises "Stream read error" instead of returning partial data.
#pragma once

#include <QIODevice>
#include <cstdint>

namespace streamio {

// Reads exactly count bytes or raises EReadError; the position is then
// wherever the device left it.
void ReadBuffer(QIODevice &stream, void *dest, qint64 count);
// Writes exactly count bytes or raises EWriteError.
void WriteBuffer(QIODevice &stream, const void *source, qint64 count);
} // namespace streamio
