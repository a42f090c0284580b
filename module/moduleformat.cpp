// Module header, section directory and checksums.
#include "module/moduleformat.h"

#include "base/exceptions.h"

#include <QtEndian>
#include <algorithm>

namespace module {

namespace {

const uchar *Bytes(const QByteArray &image, qint64 offset, qint64 width) {
  if (offset < 0 || offset + width > image.size())
    throw EReadError();
  return reinterpret_cast<const uchar *>(image.constData()) + offset;
}

std::uint32_t WordSum(const QByteArray &image) {
  std::uint32_t sum = 0;
  const qint64 words = image.size() / 4;
  const auto *data = reinterpret_cast<const uchar *>(image.constData());
  for (qint64 i = 0; i < words; ++i)
    sum += qFromLittleEndian<quint32>(data + i * 4);
  return sum;
}

std::uint8_t ByteSum(const QByteArray &image) {
  std::uint8_t sum = 0;
  for (char c : image)
    sum = static_cast<std::uint8_t>(sum + static_cast<uchar>(c));
  return sum;
}

} // namespace

QString HexOffset(qint64 offset) { return QStringLiteral("0x") + QString::number(offset, 16).toUpper(); }

QString PastEnd(const QByteArray &image) {
  return QStringLiteral("past the end of the %1-byte module").arg(image.size());
}

std::uint32_t ReadU32(const QByteArray &image, qint64 offset) {
  return qFromLittleEndian<quint32>(Bytes(image, offset, 4));
}

std::uint16_t ReadU16(const QByteArray &image, qint64 offset) {
  return qFromLittleEndian<quint16>(Bytes(image, offset, 2));
}

std::uint32_t ReadUInt(const QByteArray &image, qint64 offset, int width) {
  return width == 4 ? ReadU32(image, offset) : ReadU16(image, offset);
}

TGeneration GenerationOf(const QByteArray &image) {
  return ReadU32(image, 0) == RoylSignature ? TGeneration::Royl : TGeneration::Older;
}

QString GenerationName(TGeneration generation) {
  return generation == TGeneration::Royl ? QStringLiteral("ROYL") : QStringLiteral("older");
}

void ReadSectionDirectory(const QByteArray &image, TSectionTable &table, TDirectoryInfo &info) {
  table.Clear();
  info = TDirectoryInfo{};
  // Too short for a signature: an older module's header is still the
  // nearest thing to say it falls short of.
  info.Generation = image.size() >= 4 ? GenerationOf(image) : TGeneration::Older;
  const int header = info.Generation == TGeneration::Royl ? RoylHeaderSize : OlderDirectoryOffset;
  if (image.size() < header)
    throw EReadError(
        QStringLiteral("the file is %1 bytes, shorter than the %2-byte header").arg(image.size()).arg(header));
  info.Offset = info.Generation == TGeneration::Royl ? ReadU16(image, 6) : OlderDirectoryOffset;
  const auto directoryPastEnd = [&] {
    return EReadError(
        QStringLiteral("the section directory (offset %1) ends %2").arg(HexOffset(info.Offset), PastEnd(image)));
  };
  if (qint64(info.Offset) + 2 > image.size())
    throw directoryPastEnd();
  info.Version = ReadU16(image, info.Offset);
  const bool wide = info.Version >= WideEntryVersion;
  info.EntryWidth = wide ? 4 : 2;
  info.Label = wide ? QStringLiteral("VESK2") : QStringLiteral("STD");
  const int w = info.EntryWidth;
  qint64 at = qint64(info.Offset) + 28;
  if (at + w > image.size())
    throw directoryPastEnd();
  info.EntryCount = ReadUInt(image, at, w);
  at += w;
  // A count that reads as negative (only possible with 4-byte entries)
  // means no entries.
  const qint64 count =
      static_cast<std::int32_t>(info.EntryCount) < 0 ? 0 : std::min<qint64>(info.EntryCount, SectionCount);
  for (int i = 0; i < count; ++i) {
    if (at + 2 * w > image.size())
      throw EReadError(
          QStringLiteral("directory entry %1 (offset %2) lies %3").arg(i + 1).arg(HexOffset(at), PastEnd(image)));
    table.Offsets[i] = ReadUInt(image, at, w);
    table.Lengths[i] = ReadUInt(image, at + w, w);
    at += 2 * w;
    info.EntriesRead = i + 1;
  }
}

void UpdateChecksum(QByteArray &image, bool fix) {
  if (GenerationOf(image) == TGeneration::Royl) {
    // The checksum word must lie inside the image; a stream would grow the
    // file to make room, which is never what a save of a module wants.
    if (image.size() < RoylHeaderSize)
      throw EReadError(QStringLiteral("the checksum field (offset 0xC, 4 bytes) lies %1").arg(PastEnd(image)));
    qToLittleEndian<quint32>(0, image.data() + 12);
    const std::uint32_t sum = WordSum(image);
    qToLittleEndian<quint32>(fix ? 0u - sum : 0u, image.data() + 12);
  } else {
    const char stored = image[3];
    image[3] = 0;
    const std::uint8_t sum = ByteSum(image);
    image[3] = static_cast<char>(fix ? static_cast<std::uint8_t>(0u - sum) : 0u);
    // The older format's checksum byte is the signature's last byte: a
    // module starting "ROY" whose sum needs an "L" there would be saved as
    // one that reads as the newer format, with another layout and sum.
    if (GenerationOf(image) == TGeneration::Royl) {
      image[3] = stored;
      throw EReadError(QStringLiteral("the checksum byte (offset 0x3) would have to be 4Ch, which makes the module "
                                      "start with \"ROYL\" and read as the newer format"));
    }
  }
}

bool ChecksumIsRight(const QByteArray &image) {
  if (GenerationOf(image) == TGeneration::Royl)
    return WordSum(image) == 0;
  return ByteSum(image) == 0;
}

TChecksumState ChecksumState(const QByteArray &image) {
  TChecksumState state;
  state.Generation = GenerationOf(image);
  // The field takes part in the sum: what a save stores there is the
  // stored value less the whole sum.
  if (state.Generation == TGeneration::Royl) {
    state.Stored = ReadU32(image, 12);
    state.Computed = state.Stored - WordSum(image);
  } else {
    state.Stored = static_cast<uchar>(image[3]);
    state.Computed = static_cast<std::uint8_t>(state.Stored - ByteSum(image));
  }
  return state;
}

QString ChecksumText(const TChecksumState &state) {
  if (state.Right())
    return QStringLiteral("Checksum OK");
  const int digits = state.Generation == TGeneration::Royl ? 8 : 2;
  auto hex = [digits](std::uint32_t v) { return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper(); };
  return QStringLiteral("Checksum wrong: stored %1, computed %2").arg(hex(state.Stored), hex(state.Computed));
}

} // namespace module
