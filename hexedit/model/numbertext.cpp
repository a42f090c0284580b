// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the number forms of small input fields.
#include "hexedit/model/numbertext.h"

namespace {

// Gives a digit's value in either case, or -1 for other characters and for digits not below radix:
// 'A' in radix 10 gives -1, so "1A" without a hex mark is no number.
int DigitValue(QChar c, int radix) {
  int v = -1;
  if (c >= u'0' && c <= u'9')
    v = c.unicode() - u'0';
  else if (c >= u'a' && c <= u'f')
    v = c.unicode() - u'a' + 10;
  else if (c >= u'A' && c <= u'F')
    v = c.unicode() - u'A' + 10;
  return v < radix ? v : -1;
}

} // namespace

TNumberText ParseNumberText(QStringView text) {
  TNumberText result;
  QStringView body = text.trimmed();
  // Only one sign is taken; in "+-5" the '-' stays in the body and makes the text malformed.
  if (!body.isEmpty() && (body.front() == u'+' || body.front() == u'-')) {
    result.HasSign = true;
    result.Negative = body.front() == u'-';
    body = body.sliced(1);
  }
  int radix = 10;
  // At most one hex mark is removed, so "0x1Fh" keeps its 'h' and is malformed.
  if (body.startsWith(u"0x", Qt::CaseInsensitive)) {
    radix = 16;
    body = body.sliced(2);
  } else if (body.startsWith(u'$')) {
    radix = 16;
    body = body.sliced(1);
  } else if (body.endsWith(u'h', Qt::CaseInsensitive)) {
    radix = 16;
    body.chop(1);
  }
  // Nothing left after sign and mark, as in "0x" or "-", stays Malformed.
  if (body.isEmpty())
    return result;
  // Every character is looked at before a size is judged: "99999999999999999999x"
  // is no number rather than a large one.
  bool tooLarge = false;
  std::uint64_t value = 0;
  for (const QChar c : body) {
    const int digit = DigitValue(c, radix);
    if (digit < 0)
      return result;
    // Tests value * radix + digit against UINT64_MAX before computing it; once the number is too
    // large, value stops changing.
    if (value > (UINT64_MAX - std::uint64_t(digit)) / std::uint64_t(radix))
      tooLarge = true;
    else
      value = value * std::uint64_t(radix) + std::uint64_t(digit);
  }
  result.Status = tooLarge ? TNumberText::TStatus::TooLarge : TNumberText::TStatus::Ok;
  result.Magnitude = tooLarge ? 0 : value;
  return result;
}

QString HexNumberText(qint64 value) {
  // Negating in unsigned arithmetic also covers the smallest qint64, whose magnitude has no signed
  // form; -5 gives "-0x5".
  const std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
  return (value < 0 ? QStringLiteral("-0x") : QStringLiteral("0x")) + QString::number(magnitude, 16).toUpper();
}
