// SPDX-License-Identifier: GPL-3.0-or-later
// Character translation of the hex editor's character field and the hex text
// conversions: how a data byte is shown as a display character, which data
// byte a typed character stands for, 16-bit character units, and bytes to
// and from hex digit text. THexTranslator is a small value the control owns;
// the search engine and the clipboard use it as well.
#pragma once

#include "hexedit/model/hextypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <array>
#include <bitset>
#include <cstdint>
#include <span>

using THexTable = std::array<std::uint8_t, 256>;

// --- buffer translation between the data code page and the display page ---

// Data to display, and display to data, for a given kind. source and dest may
// be the same buffer. tkDos8 and tkASCII convert the whole byte range between
// the OEM and display pages, a character missing on the other side becoming
// '?', as the system's buffer conversion does.
void TranslateToAnsi(THexTranslationKind kind, const std::uint8_t *source, std::uint8_t *dest, qsizetype count);
void TranslateFromAnsi(THexTranslationKind kind, const std::uint8_t *source, std::uint8_t *dest, qsizetype count);

// Whether data byte b has a display character under kind (and back): false
// only for OEM bytes the display page lacks, which the other conversions
// replace by a stand-in.
[[nodiscard]] bool HasDisplayChar(THexTranslationKind kind, std::uint8_t b) noexcept;

// The fixed translation tables of tkMac and tkBCD, and the program-wide pair
// of tkCustom (identity until a host fills it).
[[nodiscard]] const THexTable &DataToDisplayTable(THexTranslationKind kind);
[[nodiscard]] const THexTable &DisplayToDataTable(THexTranslationKind kind);
// Replaces the tkCustom pair for every control. toData should be the inverse
// of toDisplay, or typing and searching will not agree with the display.
void SetCustomTranslation(const THexTable &toDisplay, const THexTable &toData);

// --- hex text ---

// Parses hex digits two by two; other characters are skipped without breaking
// a pair, a final lone digit is dropped. dest must hold text.size() / 2
// bytes. Returns the number of bytes written.
qsizetype HexTextToBytes(QStringView text, std::uint8_t *dest, bool swapNibbles);
qsizetype HexTextToBytes(QByteArrayView text, std::uint8_t *dest, bool swapNibbles);
[[nodiscard]] QByteArray HexTextToBytes(QStringView text, bool swapNibbles);
[[nodiscard]] QByteArray HexTextToBytes(QByteArrayView text, bool swapNibbles);

// Two upper-case digits per byte, high digit first unless swapNibbles, then a
// terminating zero: dest must hold 2 * count + 1 characters.
void BytesToHexText(const std::uint8_t *source, char *dest, qsizetype count, bool swapNibbles);
[[nodiscard]] QByteArray BytesToHexText(std::span<const std::uint8_t> source, bool swapNibbles);

// --- the control's translation state ---

class THexTranslator {
public:
  using TMaskedSet = std::bitset<256>;

  THexTranslator();

  [[nodiscard]] THexTranslationKind Translation() const noexcept { return translation_; }
  // Raises "Translations cannot be used in unicode mode" for any kind but
  // tkAsIs while UnicodeChars is on. Returns whether the value changed.
  bool SetTranslation(THexTranslationKind kind);

  [[nodiscard]] char MaskChar() const noexcept { return maskChar_; }
  bool SetMaskChar(char c) noexcept { return Assign(maskChar_, c); }
  [[nodiscard]] const TMaskedSet &MaskedSet() const noexcept { return masked_; }
  bool SetMaskedSet(const TMaskedSet &set) noexcept { return Assign(masked_, set); }
  [[nodiscard]] bool IsMasked(std::uint8_t c) const noexcept { return masked_.test(c); }

  [[nodiscard]] bool SwapNibbles() const noexcept { return swapNibbles_; }
  bool SetSwapNibbles(bool value) noexcept { return Assign(swapNibbles_, value); }
  [[nodiscard]] bool HexLowerCase() const noexcept { return hexLowerCase_; }
  bool SetHexLowerCase(bool value) noexcept { return Assign(hexLowerCase_, value); }
  // The digit table used for display (never for hex text).
  [[nodiscard]] const char *HexDigits() const noexcept;

  [[nodiscard]] bool UnicodeChars() const noexcept { return unicodeChars_; }
  // Stores the flag; switching it on resets the translation to tkAsIs. The
  // layout checks that must pass first are the control's.
  bool SetUnicodeChars(bool value) noexcept;
  [[nodiscard]] bool UnicodeBigEndian() const noexcept { return unicodeBigEndian_; }
  bool SetUnicodeBigEndian(bool value) noexcept { return Assign(unicodeBigEndian_, value); }

  // The display-page character drawn for a data byte.
  [[nodiscard]] std::uint8_t DataByteToChar(std::uint8_t b) const noexcept;
  [[nodiscard]] QChar DataByteToDisplay(std::uint8_t b) const noexcept;
  // The data byte for a typed display-page character; 0 means none.
  [[nodiscard]] std::uint8_t CharToDataByte(std::uint8_t c) const noexcept;

  // A 16-bit character unit from the two bytes at a position (first is the
  // lower address), and back.
  [[nodiscard]] char16_t UnitFromBytes(std::uint8_t first, std::uint8_t second) const noexcept;
  void UnitToBytes(char16_t unit, std::uint8_t *dest) const noexcept;
  // What the character field shows for a unit: MaskChar for a masked value.
  [[nodiscard]] QChar UnitToDisplay(char16_t unit) const noexcept;
  // Display-page text widened to units, in data byte order.
  [[nodiscard]] QByteArray WidenText(QByteArrayView ansi) const;

private:
  template <typename T> static bool Assign(T &field, const T &value) noexcept {
    if (field == value)
      return false;
    field = value;
    return true;
  }

  THexTranslationKind translation_ = THexTranslationKind::tkAsIs;
  char maskChar_ = '.';
  TMaskedSet masked_;
  bool swapNibbles_ = false;
  bool hexLowerCase_ = false;
  bool unicodeChars_ = false;
  bool unicodeBigEndian_ = false;
};
