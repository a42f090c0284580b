// SPDX-License-Identifier: GPL-3.0-or-later
// Synthetic module 21 files.
#include "tools/modulebuilder.h"

#include <QtEndian>
#include <algorithm>

namespace modulebuilder {

namespace {

// The file format's numbers, written down here rather than taken from the
// program, so that a fault there cannot shape the fixtures that test it.
constexpr char Signature[] = "ROYL";
constexpr std::uint16_t ModuleId = 21;
constexpr std::uint32_t OlderDirectoryOffset = 24;
constexpr std::uint16_t WideEntryVersion = 0x500;  // directory entries of 4 bytes from here on
constexpr std::uint16_t LongHeaderVersion = 0x500; // section header of 32 bytes from here on
constexpr int AttributeEntry = 9;                  // section number 10
constexpr int DirectoryCountAt = 28;               // entries follow the count
constexpr int ChecksumWordAt = 12;                 // newer generation
constexpr int ChecksumByteAt = 3;                  // older generation

void Put16(QByteArray &b, qint64 at, std::uint32_t v) { qToLittleEndian<quint16>(quint16(v), b.data() + at); }
void Put32(QByteArray &b, qint64 at, std::uint32_t v) { qToLittleEndian<quint32>(v, b.data() + at); }
void PutUInt(QByteArray &b, qint64 at, std::uint32_t v, int width) { width == 4 ? Put32(b, at, v) : Put16(b, at, v); }

void Align(QByteArray &b, int to) {
  while (b.size() % to)
    b.append('\0');
}

// Word sum to 0 over the whole words (newer), byte sum to 0 (older).
void FixChecksum(QByteArray &b, bool royl) {
  if (royl) {
    Put32(b, ChecksumWordAt, 0);
    std::uint32_t sum = 0;
    for (qint64 i = 0; i + 4 <= b.size(); i += 4)
      sum += qFromLittleEndian<quint32>(b.constData() + i);
    Put32(b, ChecksumWordAt, 0u - sum);
  } else {
    b[ChecksumByteAt] = '\0';
    std::uint8_t sum = 0;
    for (char c : b)
      sum = std::uint8_t(sum + std::uint8_t(c));
    b[ChecksumByteAt] = char(std::uint8_t(0u - sum));
  }
}

} // namespace

std::vector<TAttribute> RealisticAttributes() {
  // A plausible table of a drive with a few hours on it: some reallocations,
  // a temperature word with its min/max in the upper bytes, one hidden row.
  return {
      {0x01, 0x000F, 200, 200, 0, 0, 51},
      {0x03, 0x0003, 178, 175, 6075, 0, 21},
      {0x04, 0x0032, 100, 100, 1204, 0, 0},
      {0x05, 0x0033, 198, 198, 37, 0, 140},
      {0x07, 0x000E, 200, 200, 0, 0, 0},
      {0x09, 0x0032, 83, 83, 12628, 0, 0},
      {0x0A, 0x0012, 100, 253, 0, 0, 0},
      {0x0B, 0x0012, 100, 253, 0, 0, 0},
      {0x0C, 0x0032, 100, 100, 1198, 0, 0},
      {0xC0, 0x0032, 200, 200, 71, 0, 0},
      {0xC1, 0x0032, 185, 185, 45912, 0, 0},
      {0xC2, 0x0022, 111, 97, (std::uint64_t(46) << 32) | (std::uint64_t(18) << 16) | 36, 0, 0},
      {0xC4, 0x0032, 163, 163, 37, 0, 0},
      {0xC5, 0x0032, 200, 200, 2, 0, 0},
      {0xC6, 0x0030, 200, 200, 0, 0, 0},
      {0xC7, 0x0032, 200, 200, 0, 0, 0},
      {0xC8, 0x0008, 200, 200, 0, 0, 0},
      {0xF0, 0x00B2, 100, 253, 0, 0, 0}, // hidden: flag bit 7
  };
}

TBuiltModule Build(const TModuleOptions &options) {
  TBuiltModule out;
  QByteArray &b = out.Image;
  const int w = options.DirectoryVersion >= WideEntryVersion ? 4 : 2;
  // Section 10 sits at entry index 9; filler sections take the other entries
  // and absent ones (length 0) pad the directory up to it.
  const int sectionCount =
      options.WithAttributeSection ? std::max(options.OtherSections, AttributeEntry) + 1 : options.OtherSections;

  // Header: 24 bytes, then the directory (at 24 in both generations, the
  // newer one points at it through offset 6 anyway).
  b = QByteArray(24, '\0');
  if (options.Royl) {
    b.replace(0, 4, QByteArray(Signature, 4));
    Put16(b, 4, ModuleId);
  } else {
    b[0] = 0x15;
    b[1] = 0x00;
  }
  out.DirectoryOffset = OlderDirectoryOffset;
  if (options.Royl)
    Put16(b, 6, out.DirectoryOffset);

  const int entries = sectionCount;
  const qint64 dirSize = DirectoryCountAt + w + qint64(entries) * 2 * w;
  b.append(QByteArray(dirSize, '\0'));
  Put16(b, out.DirectoryOffset, options.DirectoryVersion);
  PutUInt(b, out.DirectoryOffset + DirectoryCountAt, options.EntryCount.value_or(std::uint32_t(entries)), w);
  Align(b, 16);

  auto addSection = [&](int index, const QByteArray &bytes) {
    Align(b, 16);
    const auto offset = std::uint32_t(b.size());
    b.append(bytes);
    const qint64 at = out.DirectoryOffset + DirectoryCountAt + w + qint64(index) * 2 * w;
    PutUInt(b, at, offset, w);
    PutUInt(b, at + w, std::uint32_t(bytes.size()), w);
    out.SectionOffsets.resize(std::max<size_t>(out.SectionOffsets.size(), index + 1));
    out.SectionLengths.resize(out.SectionOffsets.size());
    out.SectionOffsets[index] = offset;
    out.SectionLengths[index] = std::uint32_t(bytes.size());
  };

  auto addFiller = [&](int i) {
    QByteArray filler(64 + 16 * i, '\0');
    for (int k = 0; k < filler.size(); ++k)
      filler[k] = char((i * 37 + k * 11) & 0xFF);
    Put16(filler, 0, 0x100 + i); // section version
    addSection(i, filler);
  };
  const int fillers = std::min(options.OtherSections, options.WithAttributeSection ? AttributeEntry : sectionCount);
  for (int i = 0; i < fillers; ++i)
    addFiller(i);

  if (options.WithAttributeSection) {
    const auto &attrs = options.Attributes;
    const bool longLayout = options.SectionVersion >= LongHeaderVersion;
    const int headerSize = longLayout ? 32 : 20;
    const int tableLength = 2 + 12 * options.TableEntries;
    QByteArray section(headerSize + options.TableGap + 2 * tableLength, '\0');
    const int valueAt = headerSize + options.TableGap;
    const int threshAt = valueAt + tableLength;
    const std::uint32_t valueLength = options.ValueLengthField.value_or(tableLength);
    const std::uint32_t threshLength = options.ThresholdLengthField.value_or(tableLength);
    Put16(section, 0, options.SectionVersion);
    if (longLayout) {
      Put32(section, 8, valueAt);
      Put32(section, 12, valueLength);
      Put32(section, 24, threshAt);
      Put32(section, 28, threshLength);
    } else {
      Put16(section, 8, valueAt);
      Put16(section, 10, valueLength);
      Put16(section, 16, threshAt);
      Put16(section, 18, threshLength);
    }
    Put16(section, valueAt, 0x0010); // table prefix
    Put16(section, threshAt, 0x0010);
    for (int i = 0; i < int(attrs.size()) && i < options.TableEntries; ++i) {
      const TAttribute &a = attrs[i];
      const int e = valueAt + 2 + 12 * i;
      section[e] = char(a.Id);
      Put16(section, e + 1, a.Flags);
      section[e + 3] = char(a.Value);
      section[e + 4] = char(a.Worst);
      for (int k = 0; k < 6; ++k)
        section[e + 5 + k] = char((a.Raw >> (8 * k)) & 0xFF);
      section[e + 11] = char(a.Extra);
      const int t = threshAt + 2 + 12 * i;
      section[t] = char(a.Id);
      section[t + 1] = char(a.Threshold);
    }
    addSection(AttributeEntry, section);
    if (options.AttributeSectionLength) {
      const qint64 at = out.DirectoryOffset + DirectoryCountAt + w + qint64(AttributeEntry) * 2 * w + w;
      PutUInt(b, at, *options.AttributeSectionLength, w);
      out.SectionLengths[AttributeEntry] = *options.AttributeSectionLength;
    }
    out.ValueTableOffset = out.SectionOffsets[AttributeEntry] + valueAt;
    out.ThresholdTableOffset = out.SectionOffsets[AttributeEntry] + threshAt;
    for (int i = AttributeEntry + 1; i < sectionCount; ++i)
      addFiller(i);
  }

  Align(b, 16);
  b.append(QByteArray(options.TrailingBytes, '\x5A'));
  if (options.FixChecksum)
    FixChecksum(b, options.Royl);
  return out;
}

} // namespace modulebuilder
