// SPDX-License-Identifier: GPL-3.0-or-later
// SMART attribute section: decoding and the texts of the attribute list.
#include "module/attributes.h"

#include "base/exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

namespace module {

namespace {

// Both readers take the bytes in little-endian order from any alignment; each caller makes sure
// that two or four bytes are there to read.
std::uint16_t U16(const uchar *p) { return qFromLittleEndian<quint16>(p); }
std::uint32_t U32(const uchar *p) { return qFromLittleEndian<quint32>(p); }

// Copies length bytes at offset of the section into buffer, as far as the
// section and the buffer reach; the rest of the buffer stays zero.
void ReadTable(const uchar *section, qint64 sectionLength, std::uint32_t offset, std::uint32_t length,
               std::array<std::uint8_t, AttributeTableSize> &buffer) {
  // An offset at or past the section's end copies nothing, and the buffer keeps its zeros.
  if (offset >= sectionLength)
    return;
  // The copy is cut to whichever is least: the table's stated length, the buffer, or what is left
  // of the section. For example, with a 600-byte section, offset 100 and length 1000, min(1000,
  // 514, 500) copies 500 bytes.
  const qint64 count = std::min<qint64>({length, AttributeTableSize, sectionLength - offset});
  std::copy_n(section + offset, count, buffer.begin());
}

// Pads with zeros up to digits places and upper-cases the result: Hex(5, 3) gives "005". A value
// that needs more places keeps all of them.
QString Hex(std::uint64_t value, int digits) {
  return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// IDs whose raw value holds up to four 16-bit counters.
bool IsCounterId(std::uint8_t id) {
  // A linear search over these 34 IDs; each RawText call in decimal mode runs it once.
  static constexpr std::uint8_t ids[] = {1,   3,   5,   7,   9,   12,  169, 170, 173, 187, 188, 189,
                                         191, 192, 196, 197, 198, 199, 203, 208, 211, 213, 216, 217,
                                         218, 220, 221, 223, 225, 226, 227, 228, 240, 252};
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// IDs whose raw value is a temperature with its extremes.
bool IsTemperatureId(std::uint8_t id) { return id == 190 || id == 194 || id == 231; }

// Joins the numbers with slashes in the given order: {20, 50, 40} gives "20/50/40".
QString Parts(std::initializer_list<std::uint32_t> parts) {
  QStringList texts;
  for (std::uint32_t p : parts)
    texts << QString::number(p);
  return texts.join(QLatin1Char('/'));
}

} // namespace

// Looks entries up by their Index field, not by their place in the vector, because unused table
// positions are left out of Entries.
const TAttributeEntry *TAttributeTable::EntryAt(int index) const {
  for (const TAttributeEntry &entry : Entries)
    if (entry.Index == index)
      return &entry;
  return nullptr;
}

TAttributeTable DecodeAttributes(const QByteArray &image, const TSectionTable &table, const QString &directoryLabel) {
  TAttributeTable out;
  out.Label = directoryLabel;
  const qint64 length = table.Lengths[AttributeSectionIndex];
  const qint64 offset = table.Offsets[AttributeSectionIndex];
  // An empty section gives Present false and the directory's label, and no bounds check is made.
  if (length == 0)
    return out;
  // The section has to lie wholly inside the image before anything is read from it; the message
  // counts sections from 1.
  if (offset + length > image.size())
    throw EReadError(QStringLiteral("section %1 (offset %2, %3 bytes) ends %4")
                         .arg(AttributeSectionIndex + 1)
                         .arg(HexOffset(offset))
                         .arg(length)
                         .arg(PastEnd(image)));
  const auto *section = reinterpret_cast<const uchar *>(image.constData()) + offset;
  // A section too short for its own header has nothing to decode; it is
  // shown like a module without attributes rather than read from whatever
  // follows it.
  if (length < ShortHeaderSize)
    return out;
  // The first 16-bit word is the version, and the version alone picks the header layout: 1280 and
  // above is the long one.
  const std::uint16_t version = U16(section);
  const bool longLayout = version >= LongLayoutVersion;
  if (longLayout && length < LongHeaderSize)
    return out;

  // Present is set only after the header size checks, so a table that returns early keeps Present,
  // LongLayout and Version at their defaults.
  out.Present = true;
  out.LongLayout = longLayout;
  out.Version = version;
  out.SectionOffset = offset;
  // Long headers hold 32-bit offsets and lengths at bytes 8, 12, 24 and 28. Short headers hold
  // 16-bit ones at 8, 10, 16 and 18. The size checks above keep these reads inside the header.
  if (longLayout) {
    out.ValueOffset = U32(section + 8);
    out.ValueLength = U32(section + 12);
    out.ThresholdOffset = U32(section + 24);
    out.ThresholdLength = U32(section + 28);
  } else {
    out.ValueOffset = U16(section + 8);
    out.ValueLength = U16(section + 10);
    out.ThresholdOffset = U16(section + 16);
    out.ThresholdLength = U16(section + 18);
  }
  // Replaces the directory's label. Version 1280 in the long layout gives "VESK2: Section
  // Ver:500".
  out.Label =
      (longLayout ? QStringLiteral("VESK2: Section Ver:") : QStringLiteral("STD: Section Ver:")) + Hex(version, 3);
  // Lengths beyond the buffers are cut to them: the 42 scanned entries all
  // lie inside the first 514 bytes anyway.
  ReadTable(section, length, out.ValueOffset, out.ValueLength, out.ValueTable);
  // Both table offsets count from the section's start, not from the image's start.
  ReadTable(section, length, out.ThresholdOffset, out.ThresholdLength, out.ThresholdTable);

  // All 42 positions are decoded, but only those with a non-zero ID are kept, so Entries follows
  // table order with gaps closed.
  for (int i = 0; i < AttributeEntryCount; ++i) {
    TAttributeEntry entry = DecodeEntry(out, i);
    if (entry.Id != 0)
      out.Entries.push_back(entry);
  }
  return out;
}

// Record i starts at byte 2 + 12 i of the table buffer. The last one, i = 41, covers bytes 494 to
// 505, inside the 514-byte buffer.
TAttributeEntry DecodeEntry(const TAttributeTable &table, int index) {
  // An index outside 0 to 41 raises EReadError rather than reading outside the buffers.
  if (index < 0 || index >= AttributeEntryCount)
    throw EReadError();
  const std::uint8_t *e = table.ValueTable.data() + 2 + AttributeRecordSize * index;
  TAttributeEntry entry;
  entry.Index = index;
  // The full table offset: the long layout's offset may exceed 16 bits.
  entry.RecordOffset = table.SectionOffset + qint64(table.ValueOffset) + 2 + AttributeRecordSize * index;
  entry.Id = e[0];
  entry.Flags = U16(e + 1);
  entry.Value = e[3];
  entry.Worst = e[4];
  // The threshold is byte 1 of the threshold table's record at the same position.
  entry.Threshold = table.ThresholdTable[2 + AttributeRecordSize * index + 1];
  // Raw comes from record bytes 5 to 11 in little-endian order: k starts at 6, so byte 11 ends up
  // as the top of the 56 bits. Bytes 01 02 00 00 00 00 00 give 0x0201.
  for (int k = 6; k >= 0; --k)
    entry.Raw = (entry.Raw << 8) | e[5 + k];
  return entry;
}

// The directory read has to come first: it fills table and info, and the attributes are found from
// them. An EReadError from either step passes through to the caller.
TAttributeTable DecodeModule(const QByteArray &image, TSectionTable &table, TDirectoryInfo &info) {
  ReadSectionDirectory(image, table, info);
  return DecodeAttributes(image, table, info.Label);
}

// Three places, padded with blanks, in base 16 or 10 and upper-cased: 194 gives " C2" in hex and
// "194" in decimal.
QString IdText(std::uint8_t id, TDisplayMode mode) {
  return QStringLiteral("%1").arg(id, 3, mode == TDisplayMode::Hex ? 16 : 10, QLatin1Char(' ')).toUpper();
}

QString ByteText(std::uint8_t value, TDisplayMode mode) {
  return mode == TDisplayMode::Hex ? Hex(value, 2) : QString::number(value);
}

// Several IDs share a name. ID 0 has its own text, and any ID not listed falls to "Unknown
// Attributes".
QString AttributeName(std::uint16_t id) {
  switch (id) {
  case 0:
    return QStringLiteral("Invalid attribute identifier");
  case 1:
    return QStringLiteral("Raw Read Error Count");
  case 2:
    return QStringLiteral("Throughput Performance Internally");
  case 3:
    return QStringLiteral("Spin Up Time");
  case 4:
    return QStringLiteral("Number of Spin-Up Times / Start/Stop Count");
  case 5:
    return QStringLiteral("Reallocated Sectors Count");
  case 6:
    return QStringLiteral("Read Channel Margin Test");
  case 7:
    return QStringLiteral("Seek Error Rate");
  case 8:
    return QStringLiteral("Seek Time Performance");
  case 9:
    return QStringLiteral("Power-On Hours Count (POH)");
  case 10:
    return QStringLiteral("Spin Retry Count");
  case 11:
    return QStringLiteral("ReCalibration Retry Count");
  case 12:
    return QStringLiteral("Start/stop count");
  case 13:
    return QStringLiteral("Soft Read Error Rate");
  case 96:
    return QStringLiteral("Average MRR (Maxtor)");
  case 97:
    return QStringLiteral("Minimum MRR (Maxtor)");
  case 98:
    return QStringLiteral("Maximum MRR (Maxtor)");
  case 99:
    return QStringLiteral("Average FHC (Maxtor)");
  case 100:
    return QStringLiteral("Erase/program cycles Count");
  case 101:
    return QStringLiteral("Maximum Positive FHC");
  case 103:
    return QStringLiteral("Translation Table Rebuild");
  case 170:
    return QStringLiteral("Reserved Block Count");
  case 171:
    return QStringLiteral("Program Fail Count");
  case 172:
    return QStringLiteral("Erase Fail Count");
  case 173:
    return QStringLiteral("Wear Leveling Count");
  case 174:
    return QStringLiteral("Unexpected Power Loss");
  case 175:
    return QStringLiteral("Program Fail Count (chip)");
  case 176:
    return QStringLiteral("Erase Fail Count (chip)");
  case 177:
    return QStringLiteral("Wear Leveling Count");
  case 178:
    return QStringLiteral("Used Reserved Block Count (Chip)");
  case 179:
    return QStringLiteral("Used Reserved Block Count (Total)");
  case 180:
    return QStringLiteral("Unused Reserved Block Count (Total)");
  case 181:
    return QStringLiteral("Program Fail Count (Total)");
  case 182:
    return QStringLiteral("Erase Fail Count (Total)");
  case 183:
    return QStringLiteral("Runtime Bad Block (Total)");
  case 184:
    return QStringLiteral("End-to-end Error Detection");
  case 185:
    return QStringLiteral("Head Stability");
  case 186:
    return QStringLiteral("Induced Op-Vibration Detection");
  case 187:
    return QStringLiteral("Uncorrectable Error Count");
  case 188:
    return QStringLiteral("Command Time-out Error Count");
  case 189:
    return QStringLiteral("High Fly writes");
  case 190:
    return QStringLiteral("AirFlow Temperature (WDC)");
  case 191:
    return QStringLiteral("G-SENSOR Shock Counter");
  case 192:
    return QStringLiteral("Power-off Retract Count");
  case 193:
    return QStringLiteral("Load/Unload Cycle Count (LUL)");
  case 194:
    return QStringLiteral("HDA Temperature \u00B0C (Cur/Max/Min)");
  case 195:
    return QStringLiteral("Hardware ECC Recovered / ECC OFT Correct");
  case 196:
    return QStringLiteral("Reallocation Event Count");
  case 197:
    return QStringLiteral("Current Pending Sector Count");
  case 198:
    return QStringLiteral("Off-line scan UNC sectors");
  case 199:
    return QStringLiteral("UDMA CRC Error Count");
  case 200:
    return QStringLiteral("Write Error Rate/Count / Multi Zone Error Rate (WD)");
  case 201:
    return QStringLiteral("Soft Read Error Rate / Thermal Asperity Counter Detected");
  case 202:
    return QStringLiteral("Erase Fail Count");
  case 203:
    return QStringLiteral("ECC Errors / Wear Leveling Count");
  case 204:
    return QStringLiteral("Soft ECC Correction");
  case 205:
    return QStringLiteral("Thermal Asperity Rate (TAR)");
  case 206:
    return QStringLiteral("Calibration Time");
  case 207:
    return QStringLiteral("Spin High Current");
  case 208:
    return QStringLiteral("Erase Count Average / Spin Buzzes Count");
  case 209:
    return QStringLiteral("Offline Seek Performance");
  case 210:
    return QStringLiteral("Vibration During Write");
  case 211:
    return QStringLiteral("Vibration During Read");
  case 212:
    return QStringLiteral("Shock During Write");
  case 213:
    return QStringLiteral("Ground Seek Errors Count");
  case 214:
    return QStringLiteral("Ground Load Errors Count (IBM)");
  case 215:
    return QStringLiteral("Ground SpinUp Errors (IBM)");
  case 216:
    return QStringLiteral("Unexpectant Errors Count (IBM)");
  case 217:
    return QStringLiteral("Unlock/Mis Read Count (IBM)");
  case 218:
    return QStringLiteral("FlashROM ECC Corr. count  (IBM)");
  case 220:
    return QStringLiteral("Disk Shift Value");
  case 221:
    return QStringLiteral("G-SENSOR Shock Counter");
  case 222:
    return QStringLiteral("Loaded Hours");
  case 223:
    return QStringLiteral("Load/Unload Retry Count");
  case 224:
    return QStringLiteral("Load Friction");
  case 225:
    return QStringLiteral("Load/Unload Cycle Count");
  case 226:
    return QStringLiteral("Load-In Time");
  case 227:
    return QStringLiteral("Torque Amplification Count");
  case 228:
    return QStringLiteral("Power-Off Retract Count");
  case 229:
    return QStringLiteral("Fly Height Measurement");
  case 230:
    return QStringLiteral("GMR Head Amplitude / Head Fly Hours");
  case 231:
    return QStringLiteral("HDA Temperature %\u00F8C at WrCom");
  case 240:
    return QStringLiteral("Head Flying Hours/Write Head (Hitachi)");
  case 241:
    return QStringLiteral("Total LBA Write (IBM)");
  case 242:
    return QStringLiteral("Total LBA Read (IBM)");
  case 250:
    return QStringLiteral("Read Error Retry Rate");
  case 251:
    return QStringLiteral("Non-Gua Temp Hours");
  case 252:
    return QStringLiteral("Reported Errors Count");
  case 253:
    return QStringLiteral("PZT Failure Detect");
  case 254:
    return QStringLiteral("Free Fall Protection / G-SENSOR Shock Counter");
  default:
    return QStringLiteral("Unknown Attributes");
  }
}

// The scale is 100, 200 or 235, picked from the larger of value and worst. It is raised by one
// when it equals the threshold, so that the divisor is never zero. A threshold above the scale
// gives 0 percent.
QString HealthText(int value, int threshold, int worst) {
  const int m = std::max(value, worst);
  int scale = m > 200 ? 235 : m > 100 ? 200 : 100;
  if (threshold == scale)
    ++scale;
  // For example, value 150, worst 150 and threshold 10 give scale 200 and percent 140 * 100 / 190
  // = 73.
  const int percent = threshold > scale ? 0 : std::abs(value - threshold) * 100 / (scale - threshold);
  // There is always one star, plus one for each step of 11, 21, ..., 101 that lies below percent,
  // so 1 to 11 stars in all. At 73 percent, 11 to 71 add seven, giving eight stars.
  QString text = QStringLiteral("*");
  for (int k = 11; k <= 101; k += 10)
    if (k < percent)
      text += QLatin1Char('*');
  return text;
}

// Each set bit adds its three-character name, lowest bit first: 0x03 gives "L  Pf ", and 0 gives
// an empty string.
QString FlagsText(std::uint8_t flagByte) {
  static const char *const names[8] = {"L  ", "Pf ", "Pr ", "Er ", "C  ", "S  ", "U  ", "H  "};
  QString text;
  for (int bit = 0; bit < 8; ++bit)
    if (flagByte & (1u << bit))
      text += QLatin1String(names[bit]);
  return text;
}

QString RawText(std::uint8_t id, std::uint64_t raw, TDisplayMode mode) {
  // Fourteen hex digits cover all 56 bits.
  if (mode == TDisplayMode::Hex)
    return Hex(raw, 14);
  // In decimal mode the raw value is split into three 16-bit words and the top byte, bits 48 to
  // 55.
  const auto w0 = std::uint32_t(raw & 0xFFFF);
  const auto w1 = std::uint32_t((raw >> 16) & 0xFFFF);
  const auto w2 = std::uint32_t((raw >> 32) & 0xFFFF);
  const auto w3 = std::uint32_t((raw >> 48) & 0xFF);
  // A counter whose upper words are all zero shows as one number. Otherwise the words are shown
  // high to low: raw 0x20001 gives "0/2/1".
  if (IsCounterId(id)) {
    if (w1 == 0 && w2 == 0 && w3 == 0)
      return QString::number(w0);
    return w3 == 0 ? Parts({w2, w1, w0}) : Parts({w3, w2, w1, w0});
  }
  // For example, words w2 = 20, w1 = 50 and w0 = 40 give "20/50/40°C". With w1 and w2 both zero,
  // only w0 is shown.
  if (IsTemperatureId(id)) {
    const QString degrees = QStringLiteral("\u00B0C");
    // With both upper words zero the extra byte is not looked at.
    if (w1 == 0 && w2 == 0)
      return QString::number(w0) + degrees;
    return (w3 == 0 ? Parts({w2, w1, w0}) : Parts({w3, w2, w1, w0})) + degrees;
  }
  // Any other ID shows the whole 56-bit value in decimal.
  return QString::number(raw);
}

QString FlagsWordText(std::uint16_t flags) { return Hex(flags, 4); }

// Never leaves the switch and gives an empty string.
QString WhenFailedName(TWhenFailed when) {
  switch (when) {
  case TWhenFailed::Now:
    return QStringLiteral("now");
  case TWhenFailed::Past:
    return QStringLiteral("past");
  case TWhenFailed::Never:
    break;
  }
  return {};
}

// One object per used entry. The flags object gives the whole word with its hidden bit apart. The
// raw string always uses decimal mode, whatever the list shows.
QByteArray ExportJson(const TAttributeTable &attributes) {
  QJsonArray list;
  for (const TAttributeEntry &e : attributes.Entries) {
    list.append(QJsonObject{
        {QStringLiteral("id"), e.Id},
        {QStringLiteral("name"), AttributeName(e.Id)},
        {QStringLiteral("value"), e.Value},
        {QStringLiteral("worst"), e.Worst},
        {QStringLiteral("thresh"), e.Threshold},
        {QStringLiteral("flags"),
         QJsonObject{{QStringLiteral("value"), e.Flags}, {QStringLiteral("hidden"), e.Hidden()}}},
        // 56 bits exceed a double's exact range; Qt writes qint64 values as
        // integers, digit for digit.
        {QStringLiteral("raw"), QJsonObject{{QStringLiteral("value"), qint64(e.Raw)},
                                            {QStringLiteral("string"), RawText(e.Id, e.Raw, TDisplayMode::Decimal)}}},
        {QStringLiteral("health"), HealthText(e.Value, e.Threshold, e.Worst)},
        {QStringLiteral("when_failed"), WhenFailedName(e.WhenFailed())},
    });
  }
  // The array goes under the key "attributes" in an indented document.
  return QJsonDocument(QJsonObject{{QStringLiteral("attributes"), list}}).toJson(QJsonDocument::Indented);
}

} // namespace module
