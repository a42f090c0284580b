// SPDX-License-Identifier: GPL-3.0-or-later
// Character translation tables and conversions, and the hex text parser.
#include "hexedit/model/translation.h"

#include "base/exceptions.h"
#include "hexedit/model/codepages.h"

#include <algorithm>

namespace {

using Kind = THexTranslationKind;

// Macintosh Roman: data bytes 80..FF shown in the display page; the lower
// half is the same in both.
constexpr std::uint8_t MacUpperHalf[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8, //
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC, //
    0xA0, 0xB0, 0xA2, 0xA3, 0xA7, 0xB4, 0xB6, 0xDF, 0xAE, 0xA9, 0x8E, 0x82, 0x8C, 0xAD, 0xC6, 0xD8, //
    0x8D, 0xB1, 0xB2, 0xB3, 0xA5, 0xB5, 0xA6, 0xB7, 0xB8, 0xB9, 0xBC, 0xAA, 0xBA, 0xBD, 0xE6, 0xF8, //
    0xBF, 0xA1, 0xAC, 0x92, 0x80, 0x81, 0xA8, 0xAB, 0xBB, 0x83, 0xBE, 0xC0, 0xC3, 0xD5, 0x91, 0x93, //
    0xD0, 0x84, 0x96, 0x94, 0x95, 0x90, 0xF7, 0xD7, 0xFF, 0xDD, 0x98, 0x97, 0x86, 0x99, 0xDE, 0xA4, //
    0x88, 0x87, 0x89, 0x8B, 0x8A, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4, //
    0xF0, 0xD2, 0xDA, 0xDB, 0xD9, 0x9B, 0x9A, 0x85, 0x8F, 0x9D, 0x9C, 0x9E, 0x9F, 0xFD, 0xFE, 0xAF,
};

// EBCDIC data bytes shown in the display page.
constexpr std::uint8_t EbcdicToDisplay[256] = {
    0x00, 0x01, 0x02, 0x03, 0xF7, 0x09, 0xD2, 0x7F, 0xF2, 0xA8, 0x93, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, //
    0x10, 0x11, 0x12, 0x13, 0xD3, 0xA1, 0x08, 0xD7, 0x18, 0x19, 0x96, 0xD0, 0x1C, 0x1D, 0x1E, 0x1F, //
    0x7C, 0xD6, 0x81, 0xC0, 0xD1, 0x0A, 0x17, 0x1B, 0xD4, 0xE9, 0xE0, 0xD5, 0x92, 0x05, 0x06, 0x07, //
    0xF0, 0xF1, 0x16, 0xF3, 0xF4, 0xF5, 0xF6, 0x04, 0xF8, 0xF9, 0xA9, 0x94, 0x14, 0x15, 0x95, 0x1A, //
    0x20, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0x5B, 0x2E, 0x3C, 0x28, 0x2B, 0x21, //
    0x26, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0x5D, 0x24, 0x2A, 0x29, 0x3B, 0x5E, //
    0x2D, 0x2F, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0xA6, 0x2C, 0x25, 0x5F, 0x3E, 0x3F, //
    0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0x91, 0xA7, 0x60, 0x3A, 0x23, 0x40, 0x27, 0x3D, 0x22, //
    0x80, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, //
    0x90, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, //
    0xA0, 0x7E, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, //
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, //
    0x7B, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, //
    0x7D, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, //
    0x5C, 0xE1, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, //
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

// Maps every byte to itself; the starting point for tables that change only some bytes.
THexTable Identity() {
  THexTable t{};
  for (int v = 0; v < 256; ++v)
    t[v] = std::uint8_t(v);
  return t;
}

// When two bytes map to the same value, the higher one wins, and a value that no byte maps to is
// left at 0.
THexTable Inverse(const THexTable &t) {
  THexTable inv{};
  for (int v = 0; v < 256; ++v)
    inv[t[v]] = std::uint8_t(v);
  return inv;
}

struct TTablePair {
  THexTable toDisplay;
  THexTable toData;
};

// Built once, on the first call; only bytes 80..FF are changed, and the data direction is the
// inverse of the display direction.
const TTablePair &MacTables() {
  static const TTablePair pair = [] {
    TTablePair p{Identity(), {}};
    for (int v = 0; v < 128; ++v)
      p.toDisplay[0x80 + v] = MacUpperHalf[v];
    p.toData = Inverse(p.toDisplay);
    return p;
  }();
  return pair;
}

// Unlike the Mac pair, every byte comes from the table, and the data direction is again its
// inverse.
const TTablePair &EbcdicTables() {
  static const TTablePair pair = [] {
    TTablePair p{};
    for (int v = 0; v < 256; ++v)
      p.toDisplay[v] = EbcdicToDisplay[v];
    p.toData = Inverse(p.toDisplay);
    return p;
  }();
  return pair;
}

// Program-wide, like the rest of the control's configuration on the GUI thread.
TTablePair &CustomTables() {
  // Mutable, so a reference handed out earlier for tkCustom sees whatever SetCustomTranslation
  // stores later.
  static TTablePair pair{Identity(), Identity()};
  return pair;
}

// Between the OEM and display pages, with '?' for a missing character.
struct TOemTables {
  // Because a missing character becomes DefaultChar in either direction, the two tables are not
  // inverses of each other for such bytes.
  THexTable toDisplay;
  THexTable toData;
};

const TOemTables &OemTables() {
  static const TOemTables tables = [] {
    TOemTables t{};
    for (int v = 0; v < 256; ++v) {
      // The codepages lookups return a negative value for a character the other page lacks.
      const int a = codepages::OemToAnsi(std::uint8_t(v));
      const int o = codepages::AnsiToOem(std::uint8_t(v));
      t.toDisplay[v] = std::uint8_t(a < 0 ? codepages::DefaultChar : a);
      t.toData[v] = std::uint8_t(o < 0 ? codepages::DefaultChar : o);
    }
    return t;
  }();
  return tables;
}

// The OEM kinds use the OemTables here, while TablePair gives them identity, so buffer translation
// and DataToDisplayTable differ for tkDos8 and tkASCII; tkASCII is not limited to the lower half
// here.
const THexTable *BufferTable(Kind kind, bool toDisplay) {
  switch (kind) {
  case Kind::tkAsIs:
    return nullptr;
  case Kind::tkDos8:
  case Kind::tkASCII:
    return toDisplay ? &OemTables().toDisplay : &OemTables().toData;
  case Kind::tkMac:
  case Kind::tkBCD:
  case Kind::tkCustom:
    break;
  }
  return toDisplay ? &DataToDisplayTable(kind) : &DisplayToDataTable(kind);
}

// A null table means a plain copy, skipped when source and dest are the same; each byte is read
// before its slot is written, so translating in place works.
void MapBuffer(const THexTable *table, const std::uint8_t *source, std::uint8_t *dest, qsizetype count) {
  if (!table) {
    if (source != dest && count > 0)
      std::copy_n(source, count, dest);
    return;
  }
  for (qsizetype i = 0; i < count; ++i)
    dest[i] = (*table)[source[i]];
}

// Anything that is not an ASCII hex digit gives -1, which ParseHex skips.
int HexDigitValue(char16_t c) noexcept {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

char16_t Code(QChar c) noexcept { return c.unicode(); }
// Going through uint8_t keeps bytes 80..FF from becoming large char16_t values; neither kind is a
// hex digit.
char16_t Code(char c) noexcept { return std::uint8_t(c); }

// Non-digits are skipped and an odd last digit is dropped, so "4 1-4g2" gives 41 42; with
// swapNibbles, 41 is stored as 14, since the shift left is truncated to 8 bits. dest needs room
// for half the digit count.
template <typename Text> qsizetype ParseHex(Text text, std::uint8_t *dest, bool swapNibbles) {
  qsizetype written = 0;
  bool high = true;
  int value = 0;
  for (const auto ch : text) {
    const int d = HexDigitValue(Code(ch));
    if (d < 0)
      continue;
    if (high) {
      value = d * 16;
    } else {
      value += d;
      dest[written++] = std::uint8_t(swapNibbles ? ((value >> 4) | (value << 4)) : value);
    }
    high = !high;
  }
  return written;
}

} // namespace

// ------------------------------------------------------------ buffer translation

void TranslateToAnsi(Kind kind, const std::uint8_t *source, std::uint8_t *dest, qsizetype count) {
  // Source and dest may be the same buffer.
  MapBuffer(BufferTable(kind, true), source, dest, count);
}

void TranslateFromAnsi(Kind kind, const std::uint8_t *source, std::uint8_t *dest, qsizetype count) {
  MapBuffer(BufferTable(kind, false), source, dest, count);
}

// Only the OEM kinds can lack a display character; the table kinds map every byte.
bool HasDisplayChar(Kind kind, std::uint8_t b) noexcept {
  if (kind == Kind::tkDos8 || kind == Kind::tkASCII)
    return codepages::OemToAnsi(b) >= 0;
  return true;
}

namespace {

// The table pair of a table-driven kind; identity for the others.
const TTablePair &TablePair(Kind kind) {
  // tkAsIs, tkDos8 and tkASCII get the identity pair here; their OEM mapping is done elsewhere.
  switch (kind) {
  case Kind::tkMac:
    return MacTables();
  case Kind::tkBCD:
    return EbcdicTables();
  case Kind::tkCustom:
    return CustomTables();
  default:
    break;
  }
  static const TTablePair identity{Identity(), Identity()};
  return identity;
}

} // namespace

// The tables are statics, so the reference stays valid for the life of the program.
const THexTable &DataToDisplayTable(Kind kind) { return TablePair(kind).toDisplay; }

const THexTable &DisplayToDataTable(Kind kind) { return TablePair(kind).toData; }

// Both directions are replaced together; nothing checks that they are inverses of each other.
void SetCustomTranslation(const THexTable &toDisplay, const THexTable &toData) { CustomTables() = {toDisplay, toData}; }

// ------------------------------------------------------------ hex text

qsizetype HexTextToBytes(QStringView text, std::uint8_t *dest, bool swapNibbles) {
  return ParseHex(text, dest, swapNibbles);
}

qsizetype HexTextToBytes(QByteArrayView text, std::uint8_t *dest, bool swapNibbles) {
  return ParseHex(text, dest, swapNibbles);
}

QByteArray HexTextToBytes(QStringView text, bool swapNibbles) {
  // Two digits make a byte, so half the text length is enough; the truncate drops the room taken
  // by skipped characters.
  QByteArray out(text.size() / 2, '\0');
  out.truncate(HexTextToBytes(text, reinterpret_cast<std::uint8_t *>(out.data()), swapNibbles));
  return out;
}

QByteArray HexTextToBytes(QByteArrayView text, bool swapNibbles) {
  QByteArray out(text.size() / 2, '\0');
  out.truncate(HexTextToBytes(text, reinterpret_cast<std::uint8_t *>(out.data()), swapNibbles));
  return out;
}

// dest needs 2 * count + 1 chars: two digits per byte and a closing NUL; with swapNibbles, AB is
// written as "BA".
void BytesToHexText(const std::uint8_t *source, char *dest, qsizetype count, bool swapNibbles) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  for (qsizetype i = 0; i < count; ++i) {
    const int hi = source[i] >> 4, lo = source[i] & 15;
    *dest++ = Digits[swapNibbles ? lo : hi];
    *dest++ = Digits[swapNibbles ? hi : lo];
  }
  *dest = '\0';
}

QByteArray BytesToHexText(std::span<const std::uint8_t> source, bool swapNibbles) {
  // The extra byte takes the NUL that the pointer version writes, and chop removes it again.
  QByteArray out(qsizetype(source.size()) * 2 + 1, Qt::Uninitialized);
  BytesToHexText(source.data(), out.data(), qsizetype(source.size()), swapNibbles);
  out.chop(1);
  return out;
}

// ------------------------------------------------------------ THexTranslator

THexTranslator::THexTranslator() {
  // By default, control codes 0..31 are masked in both directions.
  for (int c = 0; c < 32; ++c)
    masked_.set(c);
}

// In Unicode mode only tkAsIs is accepted.
bool THexTranslator::SetTranslation(Kind kind) {
  if (kind != Kind::tkAsIs && unicodeChars_)
    throw EHexEditor(QStringLiteral("Translations cannot be used in unicode mode"));
  return Assign(translation_, kind);
}

bool THexTranslator::SetUnicodeChars(bool value) noexcept {
  // Turning Unicode on resets the translation first, so the rule SetTranslation enforces holds
  // afterwards.
  if (value)
    translation_ = Kind::tkAsIs;
  return Assign(unicodeChars_, value);
}

const char *THexTranslator::HexDigits() const noexcept {
  return hexLowerCase_ ? "0123456789abcdef" : "0123456789ABCDEF";
}

std::uint8_t THexTranslator::DataByteToChar(std::uint8_t b) const noexcept {
  // Only the low byte of maskChar_ is used; 0 means masking is off.
  const auto mask = std::uint8_t(maskChar_);
  std::uint8_t c = b;
  switch (translation_) {
  case Kind::tkAsIs:
    break;
  case Kind::tkMac:
  case Kind::tkBCD:
  case Kind::tkCustom:
    c = DataToDisplayTable(translation_)[b];
    break;
  case Kind::tkASCII:
    // tkASCII shows the upper half as the mask character and sends the lower half through the OEM
    // mapping, as tkDos8 does.
    if (b >= 0x80) {
      c = mask;
      break;
    }
    [[fallthrough]];
  case Kind::tkDos8: {
    // An OEM character the display page lacks is shown as MaskChar, the
    // control's mark for what cannot be shown ('?' when masking is off).
    const int a = codepages::OemToAnsi(b);
    c = a >= 0 ? std::uint8_t(a) : (mask ? mask : codepages::DefaultChar);
    break;
  }
  }
  // This check runs on the display character after translation, so a byte that translates into a
  // masked code is shown as the mask too.
  if (mask && masked_.test(c))
    return mask;
  return c;
}

QChar THexTranslator::DataByteToDisplay(std::uint8_t b) const noexcept {
  return codepages::AnsiToUnicode(DataByteToChar(b));
}

std::uint8_t THexTranslator::CharToDataByte(std::uint8_t c) const noexcept {
  std::uint8_t b = c;
  switch (translation_) {
  case Kind::tkAsIs:
    break;
  case Kind::tkMac:
  case Kind::tkBCD:
  case Kind::tkCustom:
    b = DisplayToDataTable(translation_)[c];
    break;
  case Kind::tkASCII:
    if (c >= 128) {
      b = 0;
      break;
    }
    [[fallthrough]];
  case Kind::tkDos8: {
    // A character the OEM page lacks stands for no data byte rather than '?'.
    const int o = c <= 31 ? 0 : codepages::AnsiToOem(c);
    b = std::uint8_t(o < 0 ? 0 : o);
    break;
  }
  }
  // A result that falls on a masked code becomes 0, so a typed character never yields a masked
  // byte.
  return masked_.test(b) ? 0 : b;
}

char16_t THexTranslator::UnitFromBytes(std::uint8_t first, std::uint8_t second) const noexcept {
  // For example, bytes 41 00 give unit 0041 in little-endian order and 4100 in big-endian order.
  return unicodeBigEndian_ ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
}

// Writes two bytes at dest and is the inverse of UnitFromBytes.
void THexTranslator::UnitToBytes(char16_t unit, std::uint8_t *dest) const noexcept {
  const auto lo = std::uint8_t(unit & 0xFF), hi = std::uint8_t(unit >> 8);
  dest[0] = unicodeBigEndian_ ? hi : lo;
  dest[1] = unicodeBigEndian_ ? lo : hi;
}

QChar THexTranslator::UnitToDisplay(char16_t unit) const noexcept {
  // Only units below 256 can be masked; the mask character is taken from the display page.
  if (unit < 256 && masked_.test(unit))
    return codepages::AnsiToUnicode(std::uint8_t(maskChar_));
  return QChar(unit);
}

// Each display-page byte becomes its Unicode unit, written as two bytes in the current byte order,
// so the output is twice as long as the input.
QByteArray THexTranslator::WidenText(QByteArrayView ansi) const {
  QByteArray out(ansi.size() * 2, Qt::Uninitialized);
  auto *dest = reinterpret_cast<std::uint8_t *>(out.data());
  for (qsizetype i = 0; i < ansi.size(); ++i)
    UnitToBytes(codepages::AnsiToUnicode(std::uint8_t(ansi[i])).unicode(), dest + 2 * i);
  return out;
}
