// SPDX-License-Identifier: GPL-3.0-or-later
// The SMART attribute section (section 10) of a module: its two header
// layouts, the value and threshold tables, and every text the attribute
// list, its clipboard export and the command line show (the list's columns
// are attributecolumns.h). Headless: the main window and the batch modes
// only lay these results out.
#pragma once

#include "module/moduleformat.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace module {

// Both tables are kept in buffers of this size; longer tables are cut to it.
inline constexpr int AttributeTableSize = 514;
// Entries scanned: table bytes 2 to 505.
inline constexpr int AttributeEntryCount = 42;
inline constexpr int AttributeRecordSize = 12;
// Section versions from here on use the 32-byte header.
inline constexpr int LongLayoutVersion = 1280;
inline constexpr int ShortHeaderSize = 20;
inline constexpr int LongHeaderSize = 32;
// Bit 7 of the flags: the drive hides the attribute.
inline constexpr std::uint16_t HiddenFlag = 0x0080;

enum class TDisplayMode { Hex, Decimal };

// When an attribute reached its threshold, as smartctl's WHEN_FAILED tells
// it: never, now (the value), or in the past (only the worst value).
enum class TWhenFailed { Never, Now, Past };

// One used table entry, with where its record lies in the module.
struct TAttributeEntry {
  int Index = 0;           // position in the table (0 .. 41)
  qint64 RecordOffset = 0; // file offset of the 12-byte record
  std::uint8_t Id = 0;
  std::uint16_t Flags = 0; // the whole word; the list shows the low byte
  std::uint8_t Value = 0;
  std::uint8_t Worst = 0;
  std::uint8_t Threshold = 0; // from the threshold entry at the same position
  std::uint64_t Raw = 0;      // 56 bits: six raw bytes and the extra byte on top

  [[nodiscard]] bool operator==(const TAttributeEntry &) const = default;
  [[nodiscard]] std::uint8_t FlagByte() const noexcept { return std::uint8_t(Flags & 0xFF); }
  [[nodiscard]] bool Hidden() const noexcept { return (Flags & HiddenFlag) != 0; }
  // Failing now: a threshold is set and the value has reached it.
  [[nodiscard]] bool Failing() const noexcept { return Threshold != 0 && Value <= Threshold; }
  // Failed in the past: the worst value reached the threshold, the value
  // has since come back above it.
  [[nodiscard]] bool FailedInPast() const noexcept { return Threshold != 0 && Worst <= Threshold && !Failing(); }
  [[nodiscard]] TWhenFailed WhenFailed() const noexcept {
    return Failing() ? TWhenFailed::Now : FailedInPast() ? TWhenFailed::Past : TWhenFailed::Never;
  }
};

struct TAttributeTable {
  // Empty with a zero length, and when the section is shorter than its
  // header: then nothing is decoded and the directory's label stays.
  bool Present = false;
  bool LongLayout = false;
  std::uint16_t Version = 0;
  qint64 SectionOffset = 0;
  std::uint32_t ValueOffset = 0, ValueLength = 0;
  std::uint32_t ThresholdOffset = 0, ThresholdLength = 0;
  QString Label; // the text of la1: "VESK2: Section Ver:500", or the directory's label
  std::array<std::uint8_t, AttributeTableSize> ValueTable{};
  std::array<std::uint8_t, AttributeTableSize> ThresholdTable{};
  std::vector<TAttributeEntry> Entries; // used entries in table order

  // The entry at table position index, or null when that entry is unused.
  [[nodiscard]] const TAttributeEntry *EntryAt(int index) const;
};

// Decodes section 10 as the directory reading left it in table. Raises
// EReadError ("Stream read error") when the section reaches past the end of
// the image.
[[nodiscard]] TAttributeTable DecodeAttributes(const QByteArray &image, const TSectionTable &table,
                                               const QString &directoryLabel);

// The entry at a table position as the decoded tables hold it, also when it
// is unused (ID 0): a record being edited keeps its place in the list.
[[nodiscard]] TAttributeEntry DecodeEntry(const TAttributeTable &table, int index);

// Reads the directory and decodes the attributes in one go: what opening a
// module needs. Raises EReadError as either step does.
[[nodiscard]] TAttributeTable DecodeModule(const QByteArray &image, TSectionTable &table, TDirectoryInfo &info);

// The ID as the list shows it: three places, blanks in front ("  5", " C2").
[[nodiscard]] QString IdText(std::uint8_t id, TDisplayMode mode);
// A value, worst or threshold: at least two upper-case hex digits, or
// plain decimal.
[[nodiscard]] QString ByteText(std::uint8_t value, TDisplayMode mode);
[[nodiscard]] QString AttributeName(std::uint16_t id);
[[nodiscard]] QString HealthText(int value, int threshold, int worst);
[[nodiscard]] QString FlagsText(std::uint8_t flagByte);
[[nodiscard]] QString RawText(std::uint8_t id, std::uint64_t raw, TDisplayMode mode);
// The whole flags word as four upper-case hex digits, as the list shows it
// after a check-box change.
[[nodiscard]] QString FlagsWordText(std::uint16_t flags);

// "now", "past", or "" for never: the export's when_failed.
[[nodiscard]] QString WhenFailedName(TWhenFailed when);

// The rows as a JSON document (UTF-8), field names after smartctl's.
[[nodiscard]] QByteArray ExportJson(const TAttributeTable &attributes);

} // namespace module
