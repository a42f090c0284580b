// SPDX-License-Identifier: GPL-3.0-or-later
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

// All ones in a checksum field of width bytes.
std::uint32_t FieldMask(int width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1; }

QString HexDigits(std::uint32_t value, int width) {
  return QStringLiteral("%1").arg(value, 2 * width, 16, QLatin1Char('0')).toUpper();
}

} // namespace

std::uint32_t SumOfWords(const QByteArray &image) {
  std::uint32_t sum = 0;
  const qint64 words = image.size() / 4;
  const auto *data = reinterpret_cast<const uchar *>(image.constData());
  for (qint64 i = 0; i < words; ++i)
    sum += qFromLittleEndian<quint32>(data + i * 4);
  return sum;
}

std::uint32_t SumOfBytes(const QByteArray &image) {
  std::uint8_t sum = 0;
  for (char c : image)
    sum = static_cast<std::uint8_t>(sum + static_cast<uchar>(c));
  return sum;
}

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
  if (width == 1)
    return *Bytes(image, offset, 1);
  return width == 4 ? ReadU32(image, offset) : ReadU16(image, offset);
}

const TGenerationFormat &GenerationFormat(TGeneration generation) {
  for (const TGenerationFormat &format : GenerationFormats)
    if (format.Generation == generation)
      return format;
  Q_UNREACHABLE();
  return GenerationFormats[0];
}

const TGenerationFormat &GenerationFormatOf(const QByteArray &image) {
  const std::uint32_t word = ReadU32(image, 0);
  for (const TGenerationFormat &format : GenerationFormats)
    if (format.Signature != 0 && format.Signature == word)
      return format;
  // Without a known signature a module is of the generation that has none.
  for (const TGenerationFormat &format : GenerationFormats)
    if (format.Signature == 0)
      return format;
  Q_UNREACHABLE();
  return GenerationFormats[0];
}

TGeneration GenerationOf(const QByteArray &image) { return GenerationFormatOf(image).Generation; }

QString GenerationName(TGeneration generation) { return QLatin1StringView(GenerationFormat(generation).Name); }

void ReadSectionDirectory(const QByteArray &image, TSectionTable &table, TDirectoryInfo &info) {
  table.Clear();
  info = TDirectoryInfo{};
  // Too short for a signature: the header of a module without one is still
  // the nearest thing to say it falls short of.
  const TGenerationFormat &format =
      image.size() >= 4 ? GenerationFormatOf(image) : GenerationFormat(TGeneration::Older);
  info.Generation = format.Generation;
  if (image.size() < format.HeaderSize)
    throw EReadError(QStringLiteral("the file is %1 bytes, shorter than the %2-byte header")
                         .arg(image.size())
                         .arg(format.HeaderSize));
  info.Offset = format.DirectoryField >= 0 ? ReadU16(image, format.DirectoryField) : format.FixedDirectory;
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
  const TGenerationFormat &format = GenerationFormatOf(image);
  const int at = format.ChecksumOffset;
  const int width = format.ChecksumWidth;
  // The field must lie inside the image; a stream would grow the file to
  // make room, which is never what a save of a module wants.
  if (image.size() < at + width)
    throw EReadError(QStringLiteral("the checksum field (offset %1, %2 bytes) lies %3")
                         .arg(HexOffset(at))
                         .arg(width)
                         .arg(PastEnd(image)));
  const QByteArray stored = image.mid(at, width);
  const auto store = [&](std::uint32_t value) {
    for (int i = 0; i < width; ++i)
      image[at + i] = static_cast<char>(value >> (8 * i));
  };
  store(0);
  const std::uint32_t value = fix ? (0u - format.Sum(image)) & FieldMask(width) : 0u;
  store(value);
  // A field that lies inside another generation's signature could turn the
  // module into that generation, with another layout and sum: the older
  // format's byte at 3 is the last of "ROYL", so a module starting "ROY"
  // whose sum needs an "L" there is refused.
  if (const TGenerationFormat &now = GenerationFormatOf(image); &now != &format) {
    image.replace(at, width, stored);
    QByteArray signature(4, '\0');
    qToLittleEndian<quint32>(now.Signature, signature.data());
    throw EReadError(
        QStringLiteral("the checksum %1 (offset %2) would have to be %3h, which makes the module start with "
                       "\"%4\" and read as %5")
            .arg(width == 1 ? QStringLiteral("byte") : QStringLiteral("field"), HexOffset(at), HexDigits(value, width),
                 QString::fromLatin1(signature), QLatin1StringView(now.Called)));
  }
}

bool ChecksumIsRight(const QByteArray &image) {
  const TGenerationFormat &format = GenerationFormatOf(image);
  return (format.Sum(image) & FieldMask(format.ChecksumWidth)) == 0;
}

TChecksumState ChecksumState(const QByteArray &image) {
  const TGenerationFormat &format = GenerationFormatOf(image);
  TChecksumState state;
  state.Generation = format.Generation;
  // The field takes part in the sum: what a save stores there is the
  // stored value less the whole sum.
  state.Stored = ReadUInt(image, format.ChecksumOffset, format.ChecksumWidth);
  state.Computed = (state.Stored - format.Sum(image)) & FieldMask(format.ChecksumWidth);
  return state;
}

QString ChecksumFieldText(TGeneration generation, std::uint32_t value) {
  return HexDigits(value, GenerationFormat(generation).ChecksumWidth);
}

QString ChecksumText(const TChecksumState &state) {
  if (state.Right())
    return QStringLiteral("Checksum OK");
  return QStringLiteral("Checksum wrong: stored %1, computed %2")
      .arg(ChecksumFieldText(state.Generation, state.Stored), ChecksumFieldText(state.Generation, state.Computed));
}

} // namespace module
