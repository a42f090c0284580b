// SPDX-License-Identifier: GPL-3.0-or-later
// Derived code-page tables, built once from the generated Unicode tables.
#include "hexedit/model/codepages.h"

#include <array>
#include <memory>

namespace codepages {

namespace {

struct TDerived {
  std::array<std::int16_t, 256> oemToAnsi{};
  std::array<std::int16_t, 256> ansiToOem{};
  std::array<std::uint8_t, 256> lower{};
};

int FindIn(const char16_t (&table)[256], char16_t c) noexcept {
  for (int b = 0; b < 256; ++b)
    if (table[b] == c)
      return b;
  return -1;
}

// The display byte of every UTF-16 code, -1 where the page has none: a
// paste of megabytes of text the page lacks looks each character up once,
// not by searching the page.
const std::array<std::int16_t, 0x10000> &AnsiOfUnicode() {
  static const auto table = [] {
    auto t = std::make_unique<std::array<std::int16_t, 0x10000>>();
    t->fill(-1);
    // From the top down, so a character listed twice gets its first byte.
    for (int b = 255; b >= 0; --b)
      (*t)[AnsiToUnicodeTable[b]] = std::int16_t(b);
    return t;
  }();
  return *table;
}

const TDerived &Derived() {
  static const TDerived derived = [] {
    TDerived d;
    for (int b = 0; b < 256; ++b) {
      d.oemToAnsi[b] = std::int16_t(FindIn(AnsiToUnicodeTable, OemToUnicodeTable[b]));
      d.ansiToOem[b] = std::int16_t(FindIn(OemToUnicodeTable, AnsiToUnicodeTable[b]));
      const int lowered = FindIn(AnsiToUnicodeTable, QChar(AnsiToUnicodeTable[b]).toLower().unicode());
      d.lower[b] = std::uint8_t(lowered < 0 ? b : lowered);
    }
    return d;
  }();
  return derived;
}

} // namespace

int UnicodeToAnsi(char16_t c) noexcept { return AnsiOfUnicode()[c]; }

int OemToAnsi(std::uint8_t b) noexcept { return Derived().oemToAnsi[b]; }
int AnsiToOem(std::uint8_t c) noexcept { return Derived().ansiToOem[c]; }
std::uint8_t AnsiLower(std::uint8_t c) noexcept { return Derived().lower[c]; }

QByteArray StringToAnsi(QStringView text) {
  const auto &ansi = AnsiOfUnicode();
  QByteArray out(text.size(), Qt::Uninitialized);
  char *to = out.data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int b = ansi[text[i].unicode()];
    to[i] = char(b < 0 ? DefaultChar : b);
  }
  return out;
}

QString AnsiToString(QByteArrayView bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i)
    out[i] = AnsiToUnicode(std::uint8_t(bytes[i]));
  return out;
}

} // namespace codepages
