// SPDX-License-Identifier: GPL-3.0-or-later
// The two single-byte code pages the hex editor works with: Windows-1252 as
// the display page (the bytes the control draws and the user types) and
// IBM437 as the OEM page of the tkDos8 and tkASCII translations. The
// conversions are fixed tables, so they behave the same on every system.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace codepages {

// Generated tables (codepagetables.cpp).
extern const char16_t AnsiToUnicodeTable[256];
extern const char16_t OemToUnicodeTable[256];

// What a conversion yields for a character the target page lacks.
inline constexpr std::uint8_t DefaultChar = '?';

[[nodiscard]] inline QChar AnsiToUnicode(std::uint8_t b) noexcept { return QChar(AnsiToUnicodeTable[b]); }
[[nodiscard]] inline QChar OemToUnicode(std::uint8_t b) noexcept { return QChar(OemToUnicodeTable[b]); }
// The display byte of a character, or -1 when the page has none.
[[nodiscard]] int UnicodeToAnsi(char16_t c) noexcept;

// Byte for byte between the pages; -1 where the other page lacks the character.
[[nodiscard]] int OemToAnsi(std::uint8_t b) noexcept;
[[nodiscard]] int AnsiToOem(std::uint8_t c) noexcept;

// Lower case of a display byte, independent of the locale; a byte whose lower
// case is not in the page stays as it is.
[[nodiscard]] std::uint8_t AnsiLower(std::uint8_t c) noexcept;

// Text in and out of the display page; characters it lacks become DefaultChar.
[[nodiscard]] QByteArray StringToAnsi(QStringView text);
[[nodiscard]] QString AnsiToString(QByteArrayView bytes);

} // namespace codepages
