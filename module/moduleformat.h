// SPDX-License-Identifier: GPL-3.0-or-later
// The module 21 file: format generation, section directory and checksum.
// The whole module is held in memory as one byte array; every read checks
// its bounds and raises "Stream read error" when it runs past the end.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace module {

// "ROYL" read as a little-endian 32-bit word.
inline constexpr std::uint32_t RoylSignature = 0x4C594F52;
// First directory version whose entries are 32 bits wide.
inline constexpr int WideEntryVersion = 1280;
inline constexpr int SectionCount = 100;
// Entry index of section 10, the SMART attribute section.
inline constexpr int AttributeSectionIndex = 9;

enum class TGeneration { Royl, Older };

// The sums a checksum field brings to 0: of the whole 32-bit little-endian
// words of an image (trailing bytes do not count), and of all its bytes.
[[nodiscard]] std::uint32_t SumOfWords(const QByteArray &image);
[[nodiscard]] std::uint32_t SumOfBytes(const QByteArray &image);

// Everything that differs between the generations. The rest of the module
// code asks the descriptor, never which generation it has.
struct TGenerationFormat {
  TGeneration Generation;
  const char *Name;   // as the check and the report name it
  const char *Called; // in an error text
  // The word at offset 0 that marks the generation; 0 for the one that a
  // module without any other's signature belongs to.
  std::uint32_t Signature;
  // Bytes the header takes: a shorter file has no directory to read.
  int HeaderSize;
  // The section directory lies at the file offset held in the 16-bit field
  // at DirectoryField, or at FixedDirectory when there is no field (-1).
  int DirectoryField;
  int FixedDirectory;
  // The checksum field, and the sum that it makes 0, modulo 2^(8 * width).
  int ChecksumOffset;
  int ChecksumWidth;
  std::uint32_t (*Sum)(const QByteArray &image);
};

// A module that carries a generation's signature is of that generation;
// the first of these without a signature takes every other module.
inline constexpr TGenerationFormat GenerationFormats[] = {
    {.Generation = TGeneration::Royl,
     .Name = "ROYL",
     .Called = "the newer format",
     .Signature = RoylSignature,
     .HeaderSize = 16,
     .DirectoryField = 6,
     .FixedDirectory = -1,
     .ChecksumOffset = 12,
     .ChecksumWidth = 4,
     .Sum = SumOfWords},
    {.Generation = TGeneration::Older,
     .Name = "older",
     .Called = "the older format",
     .Signature = 0,
     .HeaderSize = 24,
     .DirectoryField = -1,
     .FixedDirectory = 24,
     .ChecksumOffset = 3,
     .ChecksumWidth = 1,
     .Sum = SumOfBytes},
};

[[nodiscard]] const TGenerationFormat &GenerationFormat(TGeneration generation);

struct TSectionTable {
  std::array<std::uint32_t, SectionCount> Offsets{};
  std::array<std::uint32_t, SectionCount> Lengths{};
  void Clear() {
    Offsets.fill(0);
    Lengths.fill(0);
  }
  [[nodiscard]] bool operator==(const TSectionTable &) const = default;
};

// What the directory reading found. Filled step by step, so that after a
// read error the caller still sees what was read before it.
struct TDirectoryInfo {
  TGeneration Generation = TGeneration::Older;
  std::uint32_t Offset = 0;     // file offset of the directory
  std::uint16_t Version = 0;    // directory version
  int EntryWidth = 0;           // 2 or 4 bytes; 0 until the version is read
  QString Label;                // "VESK2" or "STD"; empty until the version is read
  std::uint32_t EntryCount = 0; // as stored in the file
  int EntriesRead = 0;
};

// Checked little-endian reads of a module image.
[[nodiscard]] std::uint32_t ReadU32(const QByteArray &image, qint64 offset);
[[nodiscard]] std::uint16_t ReadU16(const QByteArray &image, qint64 offset);
// width 1, 2 or 4.
[[nodiscard]] std::uint32_t ReadUInt(const QByteArray &image, qint64 offset, int width);

// The texts of a read error's second line: "0x1F40", "past the end of the
// 2000-byte module".
[[nodiscard]] QString HexOffset(qint64 offset);
[[nodiscard]] QString PastEnd(const QByteArray &image);

// Raises EReadError when the image is too short for a signature.
[[nodiscard]] const TGenerationFormat &GenerationFormatOf(const QByteArray &image);
[[nodiscard]] TGeneration GenerationOf(const QByteArray &image);
[[nodiscard]] QString GenerationName(TGeneration generation);

// Clears table, then reads the directory into it (at most SectionCount
// entries; a larger count reads the first SectionCount). Raises EReadError
// when the image is too short; entries read before that stay in table and
// info holds everything decoded so far.
void ReadSectionDirectory(const QByteArray &image, TSectionTable &table, TDirectoryInfo &info);

// Recomputes and stores the checksum (fix = false stores 0 instead). An
// image too short to hold its checksum field raises EReadError and is left
// unchanged.
void UpdateChecksum(QByteArray &image, bool fix = true);
// True when the word sum (ROYL) or byte sum (older) of the image is 0.
[[nodiscard]] bool ChecksumIsRight(const QByteArray &image);

// The checksum field as stored against what a save would store there.
struct TChecksumState {
  TGeneration Generation = TGeneration::Older;
  std::uint32_t Stored = 0; // the checksum field: the word at offset 12 (ROYL) or the byte at offset 3
  std::uint32_t Computed = 0;
  [[nodiscard]] bool Right() const noexcept { return Stored == Computed; }
  [[nodiscard]] bool operator==(const TChecksumState &) const = default;
};
// Raises EReadError when the image is too short to hold its checksum field.
[[nodiscard]] TChecksumState ChecksumState(const QByteArray &image);
// "Checksum OK", or "Checksum wrong: stored 1A2B3C4D, computed 5E6F7A8B"
// (two digits each for the older generation's byte).
[[nodiscard]] QString ChecksumText(const TChecksumState &state);
// A checksum field's value as that text writes it: two digits a byte.
[[nodiscard]] QString ChecksumFieldText(TGeneration generation, std::uint32_t value);

} // namespace module
