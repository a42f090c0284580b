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
// Directory offset of the older generation, which has no pointer to it.
inline constexpr int OlderDirectoryOffset = 24;
// Signature, directory pointer and checksum word of the ROYL generation.
inline constexpr int RoylHeaderSize = 16;
// First directory version whose entries are 32 bits wide.
inline constexpr int WideEntryVersion = 1280;
inline constexpr int SectionCount = 100;
// Entry index of section 10, the SMART attribute section.
inline constexpr int AttributeSectionIndex = 9;

enum class TGeneration { Royl, Older };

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
[[nodiscard]] std::uint32_t ReadUInt(const QByteArray &image, qint64 offset, int width);

// The texts of a read error's second line: "0x1F40", "past the end of the
// 2000-byte module".
[[nodiscard]] QString HexOffset(qint64 offset);
[[nodiscard]] QString PastEnd(const QByteArray &image);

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
  std::uint32_t Stored = 0; // the word at offset 12 (ROYL) or the byte at offset 3
  std::uint32_t Computed = 0;
  [[nodiscard]] bool Right() const noexcept { return Stored == Computed; }
  [[nodiscard]] bool operator==(const TChecksumState &) const = default;
};
// Raises EReadError when the image is too short to hold its checksum field.
[[nodiscard]] TChecksumState ChecksumState(const QByteArray &image);
// "Checksum OK", or "Checksum wrong: stored 1A2B3C4D, computed 5E6F7A8B"
// (two digits each for the older generation's byte).
[[nodiscard]] QString ChecksumText(const TChecksumState &state);

} // namespace module
