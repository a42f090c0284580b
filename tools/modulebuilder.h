// SPDX-License-Identifier: GPL-3.0-or-later
// Builds synthetic module 21 files of both generations, with a realistic
// SMART attribute section, for the sample file and the test fixtures.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace modulebuilder {

struct TAttribute {
  std::uint8_t Id = 0;
  std::uint16_t Flags = 0;
  std::uint8_t Value = 0;
  std::uint8_t Worst = 0;
  std::uint64_t Raw = 0;  // low 48 bits are stored
  std::uint8_t Extra = 0; // entry byte 11
  std::uint8_t Threshold = 0;
};

[[nodiscard]] std::vector<TAttribute> RealisticAttributes();

struct TModuleOptions {
  bool Royl = true;
  std::uint16_t DirectoryVersion = 1280; // 1280 and up: 4-byte entries
  std::uint16_t SectionVersion = 1280;   // 1280 and up: 32-byte section header
  std::vector<TAttribute> Attributes = RealisticAttributes();
  int TableEntries = 30; // 12-byte entries in each table
  bool WithAttributeSection = true;
  int OtherSections = 12;                              // filler sections besides section 10
  std::optional<std::uint32_t> EntryCount;             // overrides the directory's count
  int TrailingBytes = 0;                               // appended after everything (size not a multiple of 4)
  int TableGap = 0;                                    // bytes between the section header and the value table
  std::optional<std::uint32_t> ValueLengthField;       // overrides the stored value table length
  std::optional<std::uint32_t> ThresholdLengthField;   // overrides the stored threshold table length
  std::optional<std::uint32_t> AttributeSectionLength; // overrides section 10's directory length
  bool FixChecksum = true;
};

// Section table layout of a built module, for tests that check the reading.
struct TBuiltModule {
  QByteArray Image;
  std::uint32_t DirectoryOffset = 0;
  std::vector<std::uint32_t> SectionOffsets; // per entry index; 0/0 for absent sections
  std::vector<std::uint32_t> SectionLengths;
  std::uint32_t ValueTableOffset = 0;     // file offset of the value table
  std::uint32_t ThresholdTableOffset = 0; // file offset of the threshold table
};

[[nodiscard]] TBuiltModule Build(const TModuleOptions &options);

} // namespace modulebuilder
