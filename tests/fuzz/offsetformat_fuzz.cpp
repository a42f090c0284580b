// SPDX-License-Identifier: GPL-3.0-or-later
// The offset format parser. Checked: a refused format changes nothing; an
// accepted one yields gutter texts made of its prefix, digits that read back
// to the position in the format's radix and unit, and its suffix; and the
// number reader agrees with a plain saturating hex reading.
#include "base/exceptions.h"
#include "fuzzcheck.h"
#include "hexedit/model/offsetformat.h"

#include <limits>

namespace {

// Hex digits read with saturation, or -1 for any other character.
qint64 PlainHex(const QString &text) {
  qint64 value = 0;
  for (const QChar c : text) {
    const int digit = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
    if (digit < 0 || c.unicode() > 127)
      return -1;
    value = value > (std::numeric_limits<qint64>::max() - digit) / 16 ? std::numeric_limits<qint64>::max()
                                                                      : value * 16 + digit;
  }
  return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::TInput in(data, size);
  THexOffsetFormat::TUnitSources sources;
  sources.BytesPerRow = 1 + in.Below(64);
  sources.BytesPerColumn = 1 << in.Below(4);
  sources.RulerUnit = 1 << in.Below(4);
  const bool lower = in.Byte() & 1;
  const qint64 position = qint64(in.Word()) << in.Below(40);
  const std::uint8_t *rest = nullptr;
  const std::size_t n = in.Rest(rest);
  const QString text =
      QString::fromLatin1(reinterpret_cast<const char *>(rest), qsizetype(std::min<std::size_t>(n, 200)));

  const qint64 plain = PlainHex(text);
  try {
    FUZZ_CHECK(THexOffsetFormat::FormatNumber(text) == plain);
  } catch (const EHexEditor &) {
    FUZZ_CHECK(plain < 0);
  }

  THexOffsetFormat format;
  const QString before = format.Format();
  const QString beforeText = format.GetOffsetText(position, lower);
  try {
    format.Parse(text, sources);
  } catch (const EHexEditor &) {
    FUZZ_CHECK(format.Format() == before);
    FUZZ_CHECK(format.GetOffsetText(position, lower) == beforeText);
    return 0;
  }
  FUZZ_CHECK(format.Format() == text);
  const QString out = format.GetOffsetText(position, lower);
  if (text.isEmpty()) {
    FUZZ_CHECK(out.isEmpty());
    return 0;
  }
  FUZZ_CHECK(format.Radix() >= 2 && format.Radix() <= 16);
  const int unit = format.Unit();
  FUZZ_CHECK(unit == 1 || unit == 2 || unit == 4 || unit == 8);
  FUZZ_CHECK(out.startsWith(format.Prefix()) && out.endsWith(format.Suffix()));
  FUZZ_CHECK(out.size() >= format.Prefix().size() + format.Suffix().size());
  const QString digits = out.mid(format.Prefix().size(), out.size() - format.Prefix().size() - format.Suffix().size());
  if (digits.isEmpty()) {
    FUZZ_CHECK(format.MinDigits() == 0 && position == 0);
    return 0;
  }
  FUZZ_CHECK(digits.size() >= format.MinDigits());
  FUZZ_CHECK(lower ? digits == digits.toLower() : digits == digits.toUpper());
  bool ok = false;
  FUZZ_CHECK(digits.toULongLong(&ok, format.Radix()) == quint64(position) / quint64(unit));
  FUZZ_CHECK(ok);
  return 0;
}
