// SPDX-License-Identifier: GPL-3.0-or-later
// The map of a module's bytes. It reads the same fields as the directory
// reading and the attribute decoding, but never raises: what lies past the
// end of the image is left out and the region that wanted it says so.
#include "module/modulemap.h"

#include "module/attributes.h"
#include "module/moduleformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace module {

namespace {

// Formats a number as uppercase hex followed by decimal, so 144 becomes "0x90 (144)"; fields that
// hold offsets are shown this way.
QString HexAndDecimal(std::uint64_t value) {
  return QStringLiteral("0x%1 (%2)").arg(QString::number(value, 16).toUpper()).arg(value);
}

// Two uppercase hex digits with a leading zero: 5 gives "05" and 200 gives "C8". Attribute records
// are named with it.
QString TwoDigits(std::uint8_t value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

// Builds an unsigned little-endian number by starting at the highest byte and shifting each lower
// byte in, so bytes 0x90 0x01 at width 2 give 0x0190 = 400. It checks no bounds, so callers first
// make sure all width bytes lie in the image.
std::uint64_t ReadLittle(const QByteArray &image, qint64 offset, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = (value << 8) | std::uint8_t(image[offset + i]);
  return value;
}

// Mapping and RefreshValues both use this, so a flags field reads the same either way: the text of
// the whole word, then a space and the names of its low byte when those are not blank.
QString FlagsValue(std::uint16_t word) {
  QString text = FlagsWordText(word);
  if (const QString names = FlagsText(std::uint8_t(word & 0xFF)).simplified(); !names.isEmpty())
    text += QLatin1Char(' ') + names;
  return text;
}

// Stores the checksum in Number and writes either the stored value marked right or both values
// with a Problem. The right branch clears Problem, so a refresh after an edit that mends the sum
// also removes the old complaint.
void SetChecksum(TMapRegion &field, const QByteArray &image) {
  const TChecksumState state = ChecksumState(image);
  const QString stored = ChecksumFieldText(state.Generation, state.Stored);
  const QString computed = ChecksumFieldText(state.Generation, state.Computed);
  field.Number = state.Stored;
  if (state.Right()) {
    field.Value = stored + QStringLiteral(" (right)");
    field.Problem.clear();
  } else {
    field.Value = stored + QStringLiteral(" (computed ") + computed + QLatin1Char(')');
    field.Problem = QStringLiteral("stored %1, but the sum needs %2").arg(stored, computed);
  }
}

// Maps one image in a single pass: the header, then the directory it points to, then each listed
// section, and inside the attribute section its header and two tables. Regions are only ever
// appended, so a parent always comes before its children. image_ is held by reference, so the
// image must outlive the mapper.
class TMapper {
public:
  explicit TMapper(const QByteArray &image) : image_(image) {}

  // Runs the whole mapping and hands the result over by moving map_ out, so it is called once per
  // mapper.
  TModuleMap Map() {
    MapHeader();
    return std::move(map_);
  }

private:
  // Every Read is gated by this check. It is true only when all width bytes from offset lie inside
  // the image, and a negative offset or width fails.
  [[nodiscard]] bool Has(qint64 offset, qint64 width) const {
    return offset >= 0 && width >= 0 && offset + width <= image_.size();
  }
  [[nodiscard]] std::uint64_t Read(qint64 offset, int width) const { return ReadLittle(image_, offset, width); }

  // Adds a region cut to the image; returns its index, or -1 when none of
  // it lies inside.
  int Add(int parent, const QString &name, qint64 offset, qint64 length, const QString &value = {}) {
    // The region is clipped at the image end rather than refused: a 100-byte region at 0x3F0 in a
    // 1024-byte image is kept as 16 bytes.
    const qint64 end = std::min<qint64>(offset + length, image_.size());
    // Nothing of it lies inside when the offset is negative, at or past the end, or the length is
    // not positive. Then nothing is appended.
    if (offset < 0 || offset >= end)
      return -1;
    TMapRegion region;
    region.Offset = offset;
    region.Length = end - offset;
    region.Name = name;
    // The path is built from the parent's path, so the parent must already be in Regions;
    // "directory" and "entry 10" give "directory/entry 10".
    region.Path = parent < 0 ? name : map_.Regions[size_t(parent)].Path + QLatin1Char('/') + name;
    region.Value = value;
    region.Parent = parent;
    map_.Regions.push_back(std::move(region));
    // An index stays valid as more regions are added, but a reference from Region() may not
    // survive the next push_back.
    return int(map_.Regions.size()) - 1;
  }

  // An integer field that must lie whole inside the image.
  int AddNumber(int parent, const QString &name, qint64 offset, int width, bool asOffset = false) {
    // Unlike Add, a number is never clipped: a field with even one byte past the end is left out,
    // since its value cannot be read.
    if (!Has(offset, width))
      return -1;
    const std::uint64_t number = Read(offset, width);
    const int index = Add(parent, name, offset, width, asOffset ? HexAndDecimal(number) : QString::number(number));
    Region(index).Width = width;
    Region(index).Number = number;
    return index;
  }

  // The reference points into the vector, so each use reads or writes at once, before the next
  // Add.
  TMapRegion &Region(int index) { return map_.Regions[size_t(index)]; }

  // An image of at least 4 bytes is asked for its generation; a shorter one is mapped as the older
  // format. An empty image yields an empty header region, so nothing at all is mapped.
  void MapHeader() {
    const TGenerationFormat &format =
        image_.size() >= 4 ? GenerationFormatOf(image_) : GenerationFormat(TGeneration::Older);
    const int header = Add(-1, QStringLiteral("header"), 0, format.HeaderSize, QString::fromLatin1(format.Name));
    if (header < 0)
      return;
    Region(header).Tint = TRegionTint::Header;
    // A short header keeps its clipped region and says how short it is; its fields are still
    // mapped wherever they lie whole inside.
    if (image_.size() < format.HeaderSize)
      Region(header).Problem = QStringLiteral("the module is %1 bytes, shorter than the %2-byte header")
                                   .arg(image_.size())
                                   .arg(format.HeaderSize);
    if (format.Signature != 0)
      (void)Add(header, QStringLiteral("signature"), 0, 4, QString::fromLatin1(image_.left(4)));
    // The directory position comes from a 2-byte header field when the format has one, and from
    // the format's fixed directory otherwise.
    const int directoryField = format.DirectoryField >= 0 ? AddNumber(header, QStringLiteral("directory offset"),
                                                                      format.DirectoryField, 2, true)
                                                          : -1;
    // The checksum is mapped before the short-header return, so a truncated image still shows its
    // sum when the field is inside.
    MapChecksum(header, format);
    if (image_.size() < format.HeaderSize)
      return;
    MapDirectory(directoryField >= 0 ? std::uint32_t(Region(directoryField).Number) : format.FixedDirectory);
  }

  // A 4-byte checksum is named "checksum word", any other width "checksum byte". Being Live, it is
  // updated by RefreshValues instead of by a new mapping.
  void MapChecksum(int header, const TGenerationFormat &format) {
    const bool word = format.ChecksumWidth == 4;
    const int field = AddNumber(header, word ? QStringLiteral("checksum word") : QStringLiteral("checksum byte"),
                                format.ChecksumOffset, format.ChecksumWidth);
    if (field < 0)
      return;
    SetChecksum(Region(field), image_);
    Region(field).Live = true;
  }

  void MapDirectory(std::uint32_t offset) {
    // When not even the version fits, the problem goes on the header's directory offset field.
    // With a fixed directory there is no such field, and nothing is marked.
    if (!Has(offset, 2)) {
      // Nothing of it to show: the field that points there says why.
      const int field = map_.Find(QStringLiteral("header/directory offset"));
      if (field >= 0)
        Region(field).Problem = QStringLiteral("points past the end of the %1-byte module").arg(image_.size());
      return;
    }
    const std::uint16_t version = std::uint16_t(Read(offset, 2));
    // Directory versions from WideEntryVersion up use a 4-byte count and 4-byte entry halves;
    // older ones use 2 bytes.
    const int w = version >= WideEntryVersion ? 4 : 2;
    const qint64 countAt = qint64(offset) + 28;
    std::uint32_t count = Has(countAt, w) ? std::uint32_t(Read(countAt, w)) : 0;
    // Only a 4-byte count can read as negative; with its top bit set it is taken as no entries at
    // all.
    const bool negative = w == 4 && std::int32_t(count) < 0;
    // Capping at SectionCount keeps a huge count from stretching the region or the loop.
    const qint64 entries = negative ? 0 : std::min<qint64>(count, SectionCount);
    // The directory reaches to the end of its last entry: with w = 2 and 3 entries that is countAt
    // + 2 + 12. Add clips it at the image end.
    const qint64 end = countAt + w + entries * 2 * w;
    const int directory = Add(-1, QStringLiteral("directory"), offset, end - offset,
                              w == 4 ? QStringLiteral("VESK2") : QStringLiteral("STD"));
    Region(directory).Tint = TRegionTint::Directory;
    // Has(offset, 2) above guarantees this field exists, so its index is used unchecked.
    const int versionField = AddNumber(directory, QStringLiteral("version"), offset, 2, true);
    Region(versionField).Value += w == 4 ? QStringLiteral(", 4-byte entries") : QStringLiteral(", 2-byte entries");
    const int countField = AddNumber(directory, QStringLiteral("entry count"), countAt, w);
    if (countField < 0) {
      Region(directory).Problem =
          QStringLiteral("cut short: the entry count lies past the end of the %1-byte module").arg(image_.size());
      return;
    }
    if (negative)
      Region(countField).Problem = QStringLiteral("reads as a negative number: no entries are read");
    else if (count > SectionCount)
      Region(countField).Problem = QStringLiteral("above %1: only the first %1 entries are read").arg(SectionCount);

    // Entries are collected here and their sections mapped after the loop, once every entry is in
    // place.
    struct TSection {
      int Index;
      qint64 Offset, Length;
      QString Problem;
    };
    std::vector<TSection> sections;
    qint64 at = countAt + w;
    int whole = 0;
    for (int i = 0; i < entries; ++i, at += 2 * w) {
      // Stops at the first entry that is not whole inside; whole counts the entries that were
      // mapped.
      if (!Has(at, 2 * w))
        break;
      ++whole;
      const std::uint32_t sectionOffset = std::uint32_t(Read(at, w));
      const std::uint32_t sectionLength = std::uint32_t(Read(at + w, w));
      const int entry = Add(directory, QStringLiteral("entry %1").arg(i + 1), at, 2 * w,
                            sectionLength == 0 ? QStringLiteral("absent")
                                               : QStringLiteral("section %1 at %2, %3 bytes")
                                                     .arg(i + 1)
                                                     .arg(HexAndDecimal(sectionOffset))
                                                     .arg(sectionLength));
      (void)AddNumber(entry, QStringLiteral("offset"), at, w, true);
      (void)AddNumber(entry, QStringLiteral("length"), at + w, w);
      // A zero length marks an absent section: its entry is shown, but no section region is made.
      if (sectionLength == 0)
        continue;
      // The sum is taken in qint64 so a 32-bit offset plus length cannot wrap. A section running
      // past the end is flagged here and still mapped, clipped.
      if (qint64(sectionOffset) + sectionLength > image_.size())
        Region(entry).Problem = QStringLiteral("the section ends at %1, past the end of the %2-byte module")
                                    .arg(HexAndDecimal(qint64(sectionOffset) + sectionLength))
                                    .arg(image_.size());
      sections.push_back({i, sectionOffset, sectionLength, Region(entry).Problem});
    }
    if (whole < entries)
      Region(directory).Problem = QStringLiteral("cut short: %1 of its %2 entries lie inside the %3-byte module")
                                      .arg(whole)
                                      .arg(entries)
                                      .arg(image_.size());
    // The sections follow the directory, so that a byte of both (a damaged
    // module) is named by the section.
    for (const TSection &s : sections)
      MapSection(s.Index, s.Offset, s.Length, s.Problem);
  }

  // Sections are top-level regions numbered from one. A section starting at or past the image end
  // gets none, and its entry's problem remains.
  void MapSection(int index, qint64 offset, qint64 length, const QString &problem) {
    const bool attributes = index == AttributeSectionIndex;
    const int section =
        Add(-1, QStringLiteral("section %1").arg(index + 1), offset, length,
            (attributes ? QStringLiteral("attributes, %1 bytes") : QStringLiteral("%1 bytes")).arg(length));
    if (section < 0)
      return;
    Region(section).Problem = problem;
    // Only the attribute section is decoded further, and only as far as its clipped end.
    if (attributes)
      MapAttributes(section, offset, std::min<qint64>(offset + length, image_.size()));
  }

  // start to end is the part of the attribute section inside the image. With fewer than 2 bytes
  // there is no version, so nothing is mapped.
  void MapAttributes(int section, qint64 start, qint64 end) {
    const qint64 length = end - start;
    if (length < 2)
      return;
    const std::uint16_t version = std::uint16_t(Read(start, 2));
    const bool longLayout = version >= LongLayoutVersion;
    const int headerSize = longLayout ? LongHeaderSize : ShortHeaderSize;
    // The header region is clipped to the section; the version always fits because length is at
    // least 2 here.
    const int header = Add(section, QStringLiteral("header"), start, std::min<qint64>(headerSize, length),
                           longLayout ? QStringLiteral("VESK2") : QStringLiteral("STD"));
    (void)AddNumber(header, QStringLiteral("version"), start, 2, true);
    // The table fields lie within the header, so a short header ends the mapping of the section.
    if (length < headerSize) {
      Region(header).Problem =
          QStringLiteral("cut short: the section has %1 of the header's %2 bytes").arg(length).arg(headerSize);
      return;
    }
    const int w = longLayout ? 4 : 2;
    const qint64 valueOffsetAt = start + 8;
    const qint64 valueLengthAt = start + 8 + w;
    // Relative to the section start, the long layout puts the fields at 8, 12, 24 and 28, and the
    // short layout at 8, 10, 16 and 18.
    const qint64 thresholdOffsetAt = start + (longLayout ? 24 : 16);
    const qint64 thresholdLengthAt = thresholdOffsetAt + w;
    (void)AddNumber(header, QStringLiteral("value table offset"), valueOffsetAt, w, true);
    (void)AddNumber(header, QStringLiteral("value table length"), valueLengthAt, w);
    (void)AddNumber(header, QStringLiteral("threshold table offset"), thresholdOffsetAt, w, true);
    (void)AddNumber(header, QStringLiteral("threshold table length"), thresholdLengthAt, w);

    std::vector<std::pair<int, QString>> records; // entry position, record name
    // Empty slots have ID 0. Tints alternate by the count of records kept, not by position, so the
    // stripes stay even across empty slots.
    MapTable(section, QStringLiteral("value table"), start, end, Read(valueOffsetAt, w), Read(valueLengthAt, w),
             [&](int table, int i, qint64 at) {
               const std::uint8_t id = std::uint8_t(image_[at]);
               if (id == 0)
                 return;
               const QString name = QStringLiteral("attribute ") + TwoDigits(id);
               const int record = Add(table, name, at, AttributeRecordSize, AttributeName(id));
               Region(record).Entry = i;
               Region(record).Tint = records.size() % 2 == 0 ? TRegionTint::RecordEven : TRegionTint::RecordOdd;
               records.push_back({i, name});
               MapRecord(record, at);
             });
    // Runs after the value table because a threshold entry is mapped only where a record sits at
    // the same position, and it takes that record's name.
    MapTable(section, QStringLiteral("threshold table"), start, end, Read(thresholdOffsetAt, w),
             Read(thresholdLengthAt, w), [&](int table, int i, qint64 at) {
               const auto used =
                   std::find_if(records.begin(), records.end(), [i](const auto &r) { return r.first == i; });
               if (used == records.end())
                 return;
               const int entry = Add(table, used->second, at, AttributeRecordSize);
               // AddNumber appends the threshold field right after the entry, so entry + 1 below
               // is that field; the entry shows the threshold as its own value.
               Region(AddNumber(entry, QStringLiteral("threshold"), at + 1, 1)).Live = true;
               Region(entry).Value = Region(entry + 1).Value;
             });
  }

  // A table of 12-byte entries after a 2-byte prefix, as far as its length,
  // the buffer and the section let it be read.
  template <typename TEach>
  void MapTable(int section, const QString &name, qint64 start, qint64 end, std::uint64_t offset, std::uint64_t length,
                TEach each) {
    // A zero length gives neither a region nor a problem.
    if (length == 0)
      return;
    // The table offset is relative to the section start and is clamped to the section's visible
    // end. A 512-byte section with offset 600 gives inside 0, so Add refuses and the offset field
    // is flagged instead.
    const qint64 tableStart = start + qint64(std::min<std::uint64_t>(offset, std::uint64_t(end - start)));
    const qint64 inside = offset >= std::uint64_t(end - start) ? 0 : std::min<qint64>(qint64(length), end - tableStart);
    const int table = Add(section, name, tableStart, inside, QStringLiteral("%1 bytes").arg(length));
    if (table < 0) {
      // The field is found by path, such as "section 3/header/value table offset".
      const int field =
          map_.Find(map_.Regions[size_t(section)].Path + QStringLiteral("/header/") + name + QStringLiteral(" offset"));
      if (field >= 0)
        Region(field).Problem = QStringLiteral("points past the end of the section");
      return;
    }
    // Truncation is reported in preference to excess length.
    if (inside < qint64(length))
      Region(table).Problem =
          QStringLiteral("cut short: %1 of its %2 bytes lie inside the section").arg(inside).arg(length);
    else if (length > std::uint64_t(AttributeTableSize))
      Region(table).Problem = QStringLiteral("longer than %1 bytes: only those are read").arg(AttributeTableSize);
    const qint64 readable = std::min<qint64>(inside, AttributeTableSize);
    // Entry i starts at 2 + 12·i for 12-byte records and is visited only if it lies whole within
    // readable: with readable 100, entries 0 to 7 are visited, since entry 8 would end at 110.
    for (int i = 0; i < AttributeEntryCount; ++i) {
      const qint64 first = 2 + qint64(AttributeRecordSize) * i;
      if (first + AttributeRecordSize > readable)
        break;
      each(table, i, tableStart + first);
    }
  }

  // Reads the record at these offsets: ID at 0, flags at 1 (2 bytes), value at 3, worst at 4, raw
  // at 5 (6 bytes), extra byte at 11.
  void MapRecord(int record, qint64 at) {
    const std::uint8_t id = std::uint8_t(image_[at]);
    const int idField = AddNumber(record, QStringLiteral("ID"), at, 1);
    Region(idField).Value = TwoDigits(id) + QStringLiteral(" (") + QString::number(id) + QLatin1Char(')');
    const int flags = AddNumber(record, QStringLiteral("flags"), at + 1, 2);
    Region(flags).Value = FlagsValue(std::uint16_t(Region(flags).Number));
    const int raw = AddNumber(record, QStringLiteral("raw"), at + 5, 6);
    // The raw field's text depends on the ID, so RefreshValues reads the ID again from the record
    // start.
    Region(raw).Value = RawText(id, Region(raw).Number, TDisplayMode::Decimal);
    // Every field except the ID is Live; an edit to the ID changes the record's name and meaning
    // and so forces a new mapping.
    for (const int field : {flags, AddNumber(record, QStringLiteral("value"), at + 3, 1),
                            AddNumber(record, QStringLiteral("worst"), at + 4, 1), raw,
                            AddNumber(record, QStringLiteral("extra byte"), at + 11, 1)})
      Region(field).Live = true;
  }

  const QByteArray &image_;
  TModuleMap map_;
};

} // namespace

TModuleMap MapModule(const QByteArray &image) { return TMapper(image).Map(); }

// Keeps the last match. Given the order of the regions, that is the innermost one, and a byte
// lying in both the directory and a section goes to the section.
int TModuleMap::RegionAt(qint64 position) const {
  // The deepest holder comes last: children follow their parents.
  int found = -1;
  for (int i = 0; i < int(Regions.size()); ++i) {
    const TMapRegion &r = Regions[size_t(i)];
    if (position >= r.Offset && position < r.Offset + r.Length)
      found = i;
  }
  return found;
}

// Returns the first region with exactly this path; a duplicate path yields the earliest.
int TModuleMap::Find(QStringView path) const {
  for (int i = 0; i < int(Regions.size()); ++i)
    if (Regions[size_t(i)].Path == path)
      return i;
  return -1;
}

QString TModuleMap::Tip(int index) const {
  if (index < 0 || index >= int(Regions.size()))
    return {};
  const TMapRegion &region = Regions[size_t(index)];
  QString tip;
  // Inside a record the attribute's ID and name say more than the path.
  int record = index;
  // Walks up the parents to the nearest record, the one with Entry set. Only a field below a
  // record takes the record's name and value as its prefix; a record itself, and anything outside
  // a record, uses its path.
  while (record >= 0 && Regions[size_t(record)].Entry < 0)
    record = Regions[size_t(record)].Parent;
  if (record >= 0 && record != index) {
    const TMapRegion &r = Regions[size_t(record)];
    tip = r.Name + QLatin1Char(' ') + r.Value + QStringLiteral(" / ") + region.Name;
  } else {
    tip = region.Path;
  }
  if (!region.Value.isEmpty())
    tip += QStringLiteral(" = ") + region.Value;
  // The problem goes on a line of its own below the value.
  if (!region.Problem.isEmpty())
    tip += QStringLiteral("\n") + region.Problem;
  return tip;
}

// Nothing is written before the scan ends, so returning false leaves the map as it was. Bytes
// outside any region are skipped. A byte in a field that is not Live stops the refresh, since that
// field may move regions.
bool RefreshValues(TModuleMap &map, const QByteArray &image, qint64 first, qint64 last) {
  // A wide change is mapped anew: that is cheaper than a look-up per byte.
  if (last - first >= 4096)
    return false;
  std::vector<int> fields;
  for (qint64 p = std::max<qint64>(first, 0); p <= last && p < image.size(); ++p) {
    const int region = map.RegionAt(p);
    if (region < 0)
      continue; // a byte that means nothing still counts in the sum
    if (!map.Regions[size_t(region)].Live)
      return false;
    // Consecutive bytes of one field are listed once: two changed raw bytes give one entry.
    if (fields.empty() || fields.back() != region)
      fields.push_back(region);
  }
  int checksum = -1;
  // Looks for the checksum among the first eight regions, as a child of region 0 whose name starts
  // with "checksum". It is refreshed whenever one exists, since any changed byte can change the
  // sum.
  for (int i = 0; i < int(map.Regions.size()) && i < 8; ++i)
    if (map.Regions[size_t(i)].Parent == 0 && map.Regions[size_t(i)].Name.startsWith(u"checksum"))
      checksum = i;
  for (const int index : fields) {
    TMapRegion &r = map.Regions[size_t(index)];
    if (index == checksum)
      continue;
    // The offset and width still hold because the size is unchanged and only Live fields were
    // edited.
    r.Number = ReadLittle(image, r.Offset, r.Width);
    const TMapRegion &parent = map.Regions[size_t(r.Parent)];
    if (r.Name == u"flags")
      r.Value = FlagsValue(std::uint16_t(r.Number));
    else if (r.Name == u"raw")
      r.Value = RawText(std::uint8_t(image[parent.Offset]), r.Number, TDisplayMode::Decimal);
    else
      r.Value = QString::number(r.Number);
    // A threshold entry shows its threshold.
    if (r.Name == u"threshold")
      map.Regions[size_t(r.Parent)].Value = r.Value;
  }
  if (checksum >= 0)
    SetChecksum(map.Regions[size_t(checksum)], image);
  return true;
}

// Only value-table records have Entry set, so this finds the first record at that position.
int RecordRegion(const TModuleMap &map, int entryIndex) {
  for (int i = 0; i < int(map.Regions.size()); ++i)
    if (map.Regions[size_t(i)].Entry == entryIndex)
      return i;
  return -1;
}

QString MapText(const TModuleMap &map) {
  QString out;
  for (const TMapRegion &r : map.Regions) {
    out += QStringLiteral("0x%1\t%2\t%3\t%4")
               .arg(QString::number(r.Offset, 16).toUpper())
               .arg(r.Length)
               .arg(r.Path, r.Value);
    if (!r.Problem.isEmpty())
      out += QStringLiteral("\t! ") + r.Problem;
    out += QLatin1Char('\n');
  }
  return out;
}

// The JSON keeps only offset, length, path, value and problem, in an indented array in map order.
QByteArray MapJson(const TModuleMap &map) {
  QJsonArray regions;
  for (const TMapRegion &r : map.Regions)
    regions.append(QJsonObject{{QStringLiteral("offset"), r.Offset},
                               {QStringLiteral("length"), r.Length},
                               {QStringLiteral("path"), r.Path},
                               {QStringLiteral("value"), r.Value},
                               {QStringLiteral("problem"), r.Problem}});
  return QJsonDocument(regions).toJson(QJsonDocument::Indented);
}

} // namespace module
