// SPDX-License-Identifier: GPL-3.0-or-later
// The number fields: the number forms, the go-to field and the value codec
// of the data inspector. Checked: the number reader agrees with a plain
// pattern match of the forms; the go-to target is the number, the step from
// the caret or the end, refused exactly when outside the data; every
// integer field's text of some bytes reads back to the same bytes, and a
// typed value is taken exactly when it lies in the field's range and then
// shows as itself; float texts read back to the same bits.
#include "fuzzcheck.h"
#include "hexedit/model/bytevalues.h"
#include "hexedit/model/gotooffset.h"
#include "hexedit/model/numbertext.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <regex>
#include <string>

namespace {

// What a typed number means, read by pattern rather than by scanning.
struct TPlain {
  // Starts as true because PlainNumber returns the struct untouched when the pattern fails, so the
  // defaults must already describe a text that is not a number.
  bool Malformed = true;
  bool TooLarge = false;
  bool HasSign = false;
  bool Negative = false;
  std::uint64_t Magnitude = 0;
};

// Reads the four forms by regular expression: optional blanks, an optional sign, then 0x-prefixed
// hex, $-prefixed hex, hex ending in h or H, or plain decimal, then optional blanks. For example,
// " -$1F " gives HasSign, Negative and Magnitude 31, while "12" is decimal 12 because the
// hex-with-suffix branch needs its h.
TPlain PlainNumber(const std::string &text) {
  static const std::regex forms(
      R"(^[ \t\r\n\v\f]*([+-]?)(?:0[xX]([0-9A-Fa-f]+)|\$([0-9A-Fa-f]+)|([0-9A-Fa-f]+)[hH]|([0-9]+))[ \t\r\n\v\f]*$)");
  std::smatch m;
  TPlain plain;
  if (!std::regex_match(text, m, forms))
    return plain;
  plain.Malformed = false;
  plain.HasSign = m[1].length() > 0;
  plain.Negative = m[1] == "-";
  // Three of the four alternatives are hex; only the decimal group switches the radix.
  int radix = 16;
  std::string digits;
  if (m[2].matched)
    digits = m[2];
  else if (m[3].matched)
    digits = m[3];
  else if (m[4].matched)
    digits = m[4];
  else {
    digits = m[5];
    radix = 10;
  }
  std::uint64_t value = 0;
  for (const char c : digits) {
    // Reading one character in base 16 also serves decimal digits, since 0 to 9 have the same
    // value in both.
    const auto digit = std::uint64_t(std::stoi(std::string(1, c), nullptr, 16));
    // Multiply first, then add, each checked for 64-bit overflow; leading zeros never overflow, so
    // "00000000000000000001" (twenty digits) still reads as 1. Sixteen F digits fit exactly, and a
    // seventeenth non-zero digit overflows.
    if (__builtin_mul_overflow(value, std::uint64_t(radix), &value) || __builtin_add_overflow(value, digit, &value)) {
      plain.TooLarge = true;
      return plain;
    }
  }
  plain.Magnitude = value;
  return plain;
}

// Fuzz bytes as a typed field: mostly the characters the forms are made of.
std::string TypedText(fuzz::TInput &in) {
  // sizeof counts the terminating zero, hence the minus one below; the repeated 0, 1 and 9 make
  // digits likelier, and the letters e, n, E, N and D let "end" appear. Bytes from 0xF0 up bypass
  // the alphabet and become characters 0x70 to 0x7F.
  static constexpr char Alphabet[] = " \t0123456789abcdefABCDEFxXhH$+-0000111199enEND";
  std::string text;
  const int length = in.Below(28);
  for (int i = 0; i < length; ++i) {
    const std::uint8_t b = in.Byte();
    text += b < 0xF0 ? Alphabet[b % (sizeof Alphabet - 1)] : char(b & 0x7F);
  }
  return text;
}

// Magnitude is compared only when both sides agree the number fits in 64 bits, because a too-large
// number's magnitude carries no meaning.
void CheckNumber(const std::string &text) {
  const TNumberText number = ParseNumberText(QString::fromLatin1(text.data(), qsizetype(text.size())));
  const TPlain plain = PlainNumber(text);
  FUZZ_CHECK((number.Status == TNumberText::TStatus::Malformed) == plain.Malformed);
  if (plain.Malformed)
    return;
  FUZZ_CHECK((number.Status == TNumberText::TStatus::TooLarge) == plain.TooLarge);
  FUZZ_CHECK(number.HasSign == plain.HasSign && number.Negative == plain.Negative);
  if (!plain.TooLarge)
    FUZZ_CHECK(number.Magnitude == plain.Magnitude);
}

// Checks the go-to field against the pattern reading: "end" in any case, with blanks around it, is
// the data size; anything else must be a plain number or a signed step from the caret.
void CheckGoto(const std::string &text, qint64 caret, qint64 dataSize) {
  const TGotoOffset got = ParseGotoOffset(QString::fromLatin1(text.data(), qsizetype(text.size())), caret, dataSize);
  FUZZ_CHECK(got.Ok() == (got.Offset >= 0));
  std::string trimmed = text;
  const char *blanks = " \t\r\n\v\f";
  trimmed.erase(0, trimmed.find_first_not_of(blanks));
  // On an all-blank text both finds return npos; the first erase then clears everything, and npos
  // + 1 wraps to 0, so the second erase is harmless.
  trimmed.erase(trimmed.find_last_not_of(blanks) + 1);
  std::string lower = trimmed;
  for (char &c : lower)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "end") {
    FUZZ_CHECK(got.Ok() && got.Offset == dataSize);
    return;
  }
  // The untrimmed text is passed because the pattern allows surrounding blanks itself.
  const TPlain plain = PlainNumber(text);
  // Within the data: the number itself, or a step from the caret that
  // stays between 0 and the end.
  bool inside = false;
  qint64 target = -1;
  if (!plain.Malformed && !plain.TooLarge) {
    const std::uint64_t m = plain.Magnitude;
    // An unsigned number may reach the data size itself, a minus step at most the caret, a plus
    // step at most the distance to the end. With dataSize 100 and caret 30, "-31" is refused, and
    // "+70" lands on 100.
    const std::uint64_t room = !plain.HasSign   ? std::uint64_t(dataSize)
                               : plain.Negative ? std::uint64_t(caret)
                                                : std::uint64_t(dataSize - caret);
    inside = m <= room;
    if (inside)
      target = !plain.HasSign ? qint64(m) : plain.Negative ? caret - qint64(m) : caret + qint64(m);
  }
  FUZZ_CHECK(got.Ok() == inside);
  if (inside)
    FUZZ_CHECK(got.Offset == target);
  else
    FUZZ_CHECK(!got.Error.isEmpty());
}

// from_chars must consume the whole text, so any extra character fails the check. A NaN is only
// required to read back as some NaN, since its payload bits need not survive the text.
template <typename T> void CheckFloatText(const QString &text, std::uint64_t raw) {
  const QByteArray latin = text.toLatin1();
  T value{};
  const auto result = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
  FUZZ_CHECK(result.ec == std::errc() && result.ptr == latin.constData() + latin.size());
  using TBits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  const T original = std::bit_cast<T>(TBits(raw));
  if (std::isnan(original))
    FUZZ_CHECK(std::isnan(value));
  else
    FUZZ_CHECK(std::bit_cast<TBits>(value) == TBits(raw));
}

// Big-endian takes the bytes in order, little-endian from the last back: bytes 01 02 give 0x0102
// and 0x0201 respectively.
std::uint64_t Assembled(const std::uint8_t *bytes, int width, bool bigEndian) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value = value << 8 | bytes[bigEndian ? i : width - 1 - i];
  return value;
}

// A field needs its full width of bytes, or its text is empty. Otherwise float texts must read
// back to the same bits, and an editable field's text must encode back to exactly the bytes it
// came from.
void CheckFieldOfBytes(const bytevalues::TFieldInfo &info, const std::uint8_t *bytes, int available, bool bigEndian) {
  using bytevalues::TField;
  const QString text = bytevalues::Decode(info.Field, std::span(bytes, std::size_t(available)), bigEndian);
  if (available < info.Width) {
    FUZZ_CHECK(text.isEmpty());
    return;
  }
  FUZZ_CHECK(!text.isEmpty());
  const std::uint64_t raw = Assembled(bytes, info.Width, bigEndian);
  if (info.Field == TField::Float32)
    CheckFloatText<float>(text, raw);
  else if (info.Field == TField::Float64)
    CheckFloatText<double>(text, raw);
  if (!info.Editable)
    return;
  const bytevalues::TEncoded back = bytevalues::Encode(info.Field, text, bigEndian);
  FUZZ_CHECK(back.Ok());
  FUZZ_CHECK(back.Bytes == QByteArray(reinterpret_cast<const char *>(bytes), info.Width));
}

void CheckTypedValue(const bytevalues::TFieldInfo &info, const std::string &typed, bool bigEndian) {
  using bytevalues::TField;
  const QString text = QString::fromLatin1(typed.data(), qsizetype(typed.size()));
  const bytevalues::TEncoded encoded = bytevalues::Encode(info.Field, text, bigEndian);
  // Success and an empty error message must always go together.
  FUZZ_CHECK(encoded.Ok() == encoded.Error.isEmpty());
  if (!info.Editable) {
    FUZZ_CHECK(!encoded.Ok());
    return;
  }
  // The binary field drops spaces anywhere and takes one to eight 0/1 digits as one byte, so "1010
  // 0001" gives 0xA1.
  if (info.Field == TField::Binary) {
    std::string digits;
    for (const char c : typed)
      if (c != ' ')
        digits += c;
    const bool binary = !digits.empty() && digits.size() <= 8 && digits.find_first_not_of("01") == std::string::npos;
    FUZZ_CHECK(encoded.Ok() == binary);
    if (binary)
      FUZZ_CHECK(encoded.Bytes.size() == 1 && std::uint8_t(encoded.Bytes[0]) == std::stoul(digits, nullptr, 2));
    return;
  }
  const TPlain plain = PlainNumber(typed);
  const int bits = 8 * info.Width;
  // A full 64-bit shift is undefined, so the unsigned 64-bit maximum is spelled out. For width 2,
  // signed gives 32767 and unsigned 65535.
  const std::uint64_t max =
      info.Signed ? (std::uint64_t(1) << (bits - 1)) - 1 : (bits == 64 ? UINT64_MAX : (std::uint64_t(1) << bits) - 1);
  // Negative values may reach one past the signed maximum (32768 for width 2). An unsigned field
  // takes only a magnitude of zero, so "-0" is accepted there.
  const std::uint64_t limit = plain.Negative ? (info.Signed ? max + 1 : 0) : max;
  const bool fits = !plain.Malformed && !plain.TooLarge && plain.Magnitude <= limit;
  FUZZ_CHECK(encoded.Ok() == fits);
  if (!fits)
    return;
  FUZZ_CHECK(encoded.Bytes.size() == info.Width);
  // Shown again, the bytes are the typed value in decimal.
  const QString shown = bytevalues::Decode(
      info.Field,
      std::span(reinterpret_cast<const std::uint8_t *>(encoded.Bytes.constData()), std::size_t(encoded.Bytes.size())),
      bigEndian);
  // A negative zero shows as "0", so the minus sign is expected only for a non-zero magnitude.
  const std::string expected =
      plain.Negative && plain.Magnitude != 0 ? "-" + std::to_string(plain.Magnitude) : std::to_string(plain.Magnitude);
  FUZZ_CHECK(shown.toStdString() == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::TInput in(data, size);
  const bool bigEndian = in.Byte() & 1;
  // The data size is a 16-bit word shifted left, which reaches far beyond what a fuzz input could
  // hold.
  const qint64 dataSize = qint64(in.Word()) << in.Below(40);
  // The caret always lies between 0 and the data size inclusive; the factor spreads the 16-bit
  // word over large sizes. For dataSize 200000 the factor is 4, and word 60000 gives 240000 %
  // 200001 = 39999.
  const qint64 caret = dataSize > 0 ? qint64(in.Word()) * (dataSize / 65536 + 1) % (dataSize + 1) : 0;
  const std::string typed = TypedText(in);
  CheckNumber(typed);
  CheckGoto(typed, caret, dataSize);

  const std::uint8_t *bytes = nullptr;
  // When the input runs short, fewer than eight bytes arrive, which reaches the empty-text branch
  // of wider fields.
  const int available = int(in.Take(8, bytes));
  // Every field sees the same bytes and the same typed text, so one input exercises all widths and
  // signs.
  for (const bytevalues::TFieldInfo &info : bytevalues::Fields()) {
    CheckFieldOfBytes(info, bytes, available, bigEndian);
    CheckTypedValue(info, typed, bigEndian);
  }
  return 0;
}
