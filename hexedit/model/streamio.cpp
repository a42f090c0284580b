// Checked stream helpers.
#include "hexedit/model/streamio.h"

#include "hexedit/model/exceptions.h"


namespace streamio {

void ReadBuffer(QIODevice &stream, void *dest, qint64 count) {
  // A zero or negative count touches neither the buffer nor the device and never raises.
  if (count <= 0)
    return;
  // read gives -1 on error and fewer bytes at the end of the data; both differ from count and
  // raise.
  if (stream.read(static_cast<char *>(dest), count) != count)
    throw EReadError();
}

void WriteBuffer(QIODevice &stream, const void *source, qint64 count) {
  if (count <= 0)
    return;
  if (stream.write(static_cast<const char *>(source), count) != count)
    throw EWriteError();
}

} // namespace streamio
