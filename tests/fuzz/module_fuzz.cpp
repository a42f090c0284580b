// SPDX-License-Identifier: GPL-3.0-or-later
// Module decoding, the JSON export and the checksum. Checked: every
// directory entry and every row field is the module's own bytes (or zero
// where the tables are cut short), the JSON export reads back to the same
// rows, a repaired checksum is right and changed nothing else, and the map of
// the bytes stays inside them.
#include "base/exceptions.h"
#include "fuzzcheck.h"
#include "module/attributecolumns.h"
#include "module/attributes.h"
#include "module/moduleformat.h"
#include "module/modulemap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace module;

namespace {

// The byte the decoder must have seen at file offset at: the image's byte
// inside the copied part [from, to) of a table, zero outside it.
std::uint8_t Seen(const QByteArray &image, qint64 at, qint64 from, qint64 to) {
  return at >= from && at < to ? std::uint8_t(image[at]) : 0;
}

// The part of a table the decoder copies: as far as the section, the
// table's stored length and the buffer reach.
std::pair<qint64, qint64> Copied(const TAttributeTable &t, qint64 sectionLength, std::uint32_t offset,
                                 std::uint32_t length) {
  const qint64 from = t.SectionOffset + offset;
  if (offset >= sectionLength)
    return {from, from};
  return {from, from + std::min<qint64>({length, AttributeTableSize, sectionLength - offset})};
}

// The map of any bytes: it never raises, every region lies inside the image
// and inside its parent, and each field's number is its own bytes.
void CheckMap(const QByteArray &image) {
  const TModuleMap map = MapModule(image);
  for (const TMapRegion &r : map.Regions) {
    FUZZ_CHECK(r.Offset >= 0 && r.Length > 0 && r.Offset + r.Length <= image.size());
    if (r.Parent >= 0) {
      const TMapRegion &p = map.Regions[size_t(r.Parent)];
      FUZZ_CHECK(r.Offset >= p.Offset && r.Offset + r.Length <= p.Offset + p.Length);
      FUZZ_CHECK(r.Path == p.Path + QLatin1Char('/') + r.Name);
    }
    if (r.Width > 0 && !r.Name.startsWith(u"checksum")) {
      std::uint64_t number = 0;
      for (int i = r.Width - 1; i >= 0; --i)
        number = (number << 8) | std::uint8_t(image[r.Offset + i]);
      FUZZ_CHECK(r.Number == number);
    }
  }
}

void CheckChecksum(const QByteArray &image) {
  QByteArray fixed = image;
  try {
    UpdateChecksum(fixed, true);
  } catch (const EReadError &) {
    FUZZ_CHECK(fixed == image);
    return;
  }
  FUZZ_CHECK(ChecksumIsRight(fixed));
  const bool royl = GenerationOf(image) == TGeneration::Royl;
  for (qsizetype i = 0; i < image.size(); ++i)
    if (royl ? (i < 12 || i >= 16) : i != 3)
      FUZZ_CHECK(fixed[i] == image[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size > 1 << 20)
    return 0;
  const QByteArray image(reinterpret_cast<const char *>(data), qsizetype(size));
  CheckChecksum(image);
  CheckMap(image);

  TSectionTable table;
  TDirectoryInfo info;
  TAttributeTable attributes;
  try {
    attributes = DecodeModule(image, table, info);
  } catch (const EReadError &e) {
    // Always the window's text, and a second line saying what and where.
    FUZZ_CHECK(e.Message().startsWith(QStringLiteral("Stream read error\n")));
    FUZZ_CHECK(e.Message().size() > 20);
    return 0;
  }

  // The directory.
  const int w = info.EntryWidth;
  FUZZ_CHECK(w == 2 || w == 4);
  FUZZ_CHECK(info.Version == ReadU16(image, info.Offset));
  FUZZ_CHECK(info.EntryCount == ReadUInt(image, qint64(info.Offset) + 28, w));
  for (int i = 0; i < SectionCount; ++i) {
    const qint64 at = qint64(info.Offset) + 28 + w + 2 * w * i;
    const bool read = i < info.EntriesRead;
    FUZZ_CHECK(table.Offsets[i] == (read ? ReadUInt(image, at, w) : 0));
    FUZZ_CHECK(table.Lengths[i] == (read ? ReadUInt(image, at + w, w) : 0));
  }
  if (!attributes.Present) {
    FUZZ_CHECK(attributes.Entries.empty());
    return 0;
  }

  // The rows.
  const qint64 sectionLength = table.Lengths[AttributeSectionIndex];
  FUZZ_CHECK(attributes.SectionOffset == table.Offsets[AttributeSectionIndex]);
  FUZZ_CHECK(attributes.SectionOffset + sectionLength <= image.size());
  const auto [valueFrom, valueTo] = Copied(attributes, sectionLength, attributes.ValueOffset, attributes.ValueLength);
  const auto [threshFrom, threshTo] =
      Copied(attributes, sectionLength, attributes.ThresholdOffset, attributes.ThresholdLength);
  std::size_t next = 0;
  for (int i = 0; i < AttributeEntryCount; ++i) {
    const qint64 record = valueFrom + 2 + AttributeRecordSize * i;
    std::uint8_t bytes[AttributeRecordSize];
    for (int k = 0; k < AttributeRecordSize; ++k)
      bytes[k] = Seen(image, record + k, valueFrom, valueTo);
    if (bytes[0] == 0)
      continue;
    FUZZ_CHECK(next < attributes.Entries.size());
    const TAttributeEntry &e = attributes.Entries[next++];
    FUZZ_CHECK(e.Index == i);
    FUZZ_CHECK(e.RecordOffset == record);
    FUZZ_CHECK(e.Id == bytes[0]);
    FUZZ_CHECK(e.Flags == (bytes[1] | (bytes[2] << 8)));
    FUZZ_CHECK(e.Value == bytes[3]);
    FUZZ_CHECK(e.Worst == bytes[4]);
    std::uint64_t raw = 0;
    for (int k = 11; k >= 5; --k)
      raw = (raw << 8) | bytes[k];
    FUZZ_CHECK(e.Raw == raw);
    FUZZ_CHECK(e.Threshold == Seen(image, threshFrom + 2 + AttributeRecordSize * i + 1, threshFrom, threshTo));
  }
  FUZZ_CHECK(next == attributes.Entries.size());

  // The JSON export reads back to the same rows.
  QJsonParseError error{};
  const QJsonDocument json = QJsonDocument::fromJson(ExportJson(attributes), &error);
  FUZZ_CHECK(error.error == QJsonParseError::NoError);
  const QJsonArray rows = json.object().value(QStringLiteral("attributes")).toArray();
  FUZZ_CHECK(std::size_t(rows.size()) == attributes.Entries.size());
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const QJsonObject row = rows[r].toObject();
    const TAttributeEntry &e = attributes.Entries[std::size_t(r)];
    FUZZ_CHECK(row.value(QStringLiteral("id")).toInt() == e.Id);
    FUZZ_CHECK(row.value(QStringLiteral("name")).toString() == AttributeName(e.Id));
    FUZZ_CHECK(row.value(QStringLiteral("value")).toInt() == e.Value);
    FUZZ_CHECK(row.value(QStringLiteral("worst")).toInt() == e.Worst);
    FUZZ_CHECK(row.value(QStringLiteral("thresh")).toInt() == e.Threshold);
    const QJsonObject flags = row.value(QStringLiteral("flags")).toObject();
    FUZZ_CHECK(flags.value(QStringLiteral("value")).toInt() == e.Flags);
    FUZZ_CHECK(flags.value(QStringLiteral("hidden")).toBool() == e.Hidden());
    FUZZ_CHECK(row.value(QStringLiteral("raw")).toObject().value(QStringLiteral("value")).toInteger() == qint64(e.Raw));
  }
  // One text line per row.
  const QString text = ExportText(attributes, TDisplayMode::Hex);
  FUZZ_CHECK(std::size_t(text.count(QLatin1Char('\n'))) == attributes.Entries.size());
  return 0;
}
