// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the undo records: the step kinds and flags, the named sizes,
// the header and the little-endian field access. Knows nothing of the
// storage or the editor.
//
// Step record (little-endian, no padding):
//   0 size | 4 flags | 8 caret position | 12 position | 16 count |
//   20 second count | 24 translation (1 byte) | 25 bytes per unit |
//   29 data area (n + 1 bytes) | [description, its length] |
//   [selection start, end, anchor] | size
// Redo record: the header (its size field counts header and data area),
// the data area, ten bookmarks (position, word with the
// in-character-field flag), the selection.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <span>

namespace undorecord {

// Step kinds, as stored in the records.
enum Kind : int {
  ukChange = 0,
  ukRemove = 1,
  ukInsert = 2,
  ukReplace = 3,
  ukAppend = 4,
  ukInsertNibble = 5,
  ukDeleteNibble = 6,
  ukConvert = 7,
  ukCursor = 8,
  ukGroup = 9,
  ukAllSaved = 10,
};
// Flag bits beside the kind bit.
enum Flag : std::uint32_t {
  ufFirstMarked = 0x800,
  ufSecondMarked = 0x1000,
  ufModified = 0x2000,
  ufSecondDigit = 0x4000,
  ufCharField = 0x8000,
  ufSelection = 0x10000,
  ufInsert = 0x20000,
  ufUnicode = 0x40000,
  ufBigEndian = 0x80000,
  ufDescription = 0x100000,
};

inline constexpr qint32 HeaderSize = 29;
inline constexpr qint32 SizeFieldSize = 4;
// A header and the one byte every data area has: the least a stream that
// holds a step can be.
inline constexpr qint32 HeaderWithDataByte = HeaderSize + 1;
// A whole record without optional parts: header, one data byte, trailing size.
inline constexpr qint32 MinRecordSize = HeaderWithDataByte + SizeFieldSize;
inline constexpr qint32 DescriptionLengthSize = 4;
// Start, end and anchor.
inline constexpr qint32 SelectionSize = 12;
// Position and the in-character-field word.
inline constexpr qint32 BookmarkSize = 8;
// The longest text kept in a group step's data area.
inline constexpr qint32 GroupTextMax = 255;

// The kind of a record: the lowest kind bit set, 11 when none is.
[[nodiscard]] int KindOfFlags(std::uint32_t flags) noexcept;
[[nodiscard]] QString DefaultDescription(int kind);

struct THeader {
  std::uint32_t Flags = 0;
  qint32 Caret = 0, Position = 0, Count = 0, SecondCount = 0;
  std::uint8_t Translation = 0;
  qint32 BytesPerUnit = 1;
  [[nodiscard]] int Kind() const noexcept { return KindOfFlags(Flags); }
};

// A stored selection; End -1 in a step means "caret to Start".
struct TSelection {
  qint32 Start = -1, End = -1, Anchor = -1;
};

// The data area of a step keeping count bytes: count - 1 extra bytes beyond
// the one every record has.
[[nodiscard]] constexpr qint64 DataAreaSize(qint64 count) noexcept { return count > 1 ? count : 1; }

void Put32(std::uint8_t *at, std::uint32_t value) noexcept;
[[nodiscard]] std::uint32_t Get32(const std::uint8_t *at) noexcept;
[[nodiscard]] inline qint32 GetI32(const std::uint8_t *at) noexcept { return qint32(Get32(at)); }
void PutHeader(std::uint8_t *at, qint32 size, const THeader &header) noexcept;
[[nodiscard]] THeader GetHeader(const std::uint8_t *at) noexcept;
void PutSelection(std::uint8_t *at, const TSelection &selection) noexcept;
[[nodiscard]] TSelection GetSelection(const std::uint8_t *at) noexcept;

// A step record taken apart; the pointers point into the record.
struct TStep {
  THeader Header;
  const std::uint8_t *Data = nullptr;
  const std::uint8_t *Selection = nullptr; // null without a stored selection
};
[[nodiscard]] TStep ParseStep(std::span<const std::uint8_t> record) noexcept;
// The text a step stands for: a group's own text, its stored description,
// or the kind's default.
[[nodiscard]] QString StepText(std::span<const std::uint8_t> record);

} // namespace undorecord
