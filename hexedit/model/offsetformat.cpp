// SPDX-License-Identifier: GPL-3.0-or-later
// The offset gutter's format language and texts.
#include "hexedit/model/offsetformat.h"

#include "base/exceptions.h"

#include <QScopeGuard>
#include <algorithm>
#include <limits>

namespace {

const QString kDigits = QStringLiteral("0123456789ABCDEF");

// A minimum digit count beyond any position's length only pads with zeros;
// the cap keeps a typo like "FFFFFFFF!" from asking for gigabytes of them.
constexpr qint64 kMaxMinDigits = 256;

bool IsHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

int HexRunLength(const QString &text) {
  int n = 0;
  while (n < text.size() && IsHexDigit(text[n]))
    ++n;
  return n;
}

[[noreturn]] void MissingChar(const QString &what) {
  throw EHexEditor(QStringLiteral("Missing char in offset format: %1").arg(what));
}

[[noreturn]] void InvalidUnit(qint64 unit) {
  throw EHexEditor(QStringLiteral("Invalid bytes per unit value %1, allowed: 1,2,4,8").arg(unit));
}

QString InRadix(quint64 value, int radix) {
  if (value == 0)
    return QStringLiteral("0");
  QString out;
  while (value > 0) {
    out.prepend(kDigits[int(value % quint64(radix))]);
    value /= quint64(radix);
  }
  return out;
}

} // namespace

THexOffsetFormat::THexOffsetFormat() { Parse(QString::fromLatin1(DefaultFormat), TUnitSources{}); }

qint64 THexOffsetFormat::FormatNumber(const QString &text) {
  const QString upper = text.toUpper();
  qint64 value = 0;
  for (const QChar c : upper) {
    const int digit = kDigits.indexOf(c);
    if (digit < 0)
      throw EHexEditor(
          QStringLiteral("Invalid character %1, cannot convert using radix %2h").arg(c).arg(QStringLiteral("10")));
    if (value > (std::numeric_limits<qint64>::max() - digit) / 16)
      value = std::numeric_limits<qint64>::max();
    else
      value = value * 16 + digit;
  }
  return value;
}

THexOffsetFormat::TParsed THexOffsetFormat::ParseText(const QString &text, const TUnitSources &sources) {
  TParsed p;
  if (text.isEmpty())
    return p;
  QString rest = text;

  // Unit.
  const QString head = rest.left(2).toUpper();
  if (head == u"R%") {
    p.Unit = sources.BytesPerRow;
    p.FollowsRow = true;
    rest.remove(0, 2);
  } else if (head == u"C%") {
    p.Unit = sources.BytesPerColumn;
    p.FollowsColumn = true;
    rest.remove(0, 2);
  } else {
    const int run = HexRunLength(rest);
    if (run < rest.size() && rest[run] == u'%') {
      if (run > 0) {
        const qint64 unit = FormatNumber(rest.left(run));
        if (unit != 1 && unit != 2 && unit != 4 && unit != 8)
          InvalidUnit(unit);
        p.Unit = int(unit);
      } else {
        p.Unit = sources.RulerUnit;
        p.FollowsRuler = true;
      }
      rest.remove(0, run + 1);
    } else {
      p.Unit = sources.RulerUnit;
      p.FollowsRuler = true;
    }
  }
  if (p.Unit != 1 && p.Unit != 2 && p.Unit != 4 && p.Unit != 8)
    InvalidUnit(p.Unit);

  // Width.
  if (rest.startsWith(QStringLiteral("-!"))) {
    p.AutoWidth = true;
    p.MinDigits = 1;
    rest.remove(0, 2);
  } else {
    const int run = HexRunLength(rest);
    if (run < rest.size() && rest[run] == u'!') {
      p.MinDigits = run == 0 ? 1 : int(std::min(FormatNumber(rest.left(run)), kMaxMinDigits));
      rest.remove(0, run + 1);
    } else {
      p.MinDigits = 1;
    }
  }

  // Radix. The whole value is checked, so "110:" is not taken for 10h.
  const int run = HexRunLength(rest);
  if (run == 0)
    MissingChar(QStringLiteral("number radix"));
  if (run >= rest.size() || rest[run] != u':')
    MissingChar(QStringLiteral(":"));
  const qint64 radix = FormatNumber(rest.left(run));
  if (radix < 2 || radix > 16)
    throw EHexEditor(QStringLiteral("Invalid radix in offset format (%1h), allowed: 02h..10h")
                         .arg(QString::number(radix, 16).toUpper()));
  p.Radix = int(radix);
  rest.remove(0, run + 1);

  // Prefix and suffix.
  const int bar = rest.indexOf(u'|');
  if (bar < 0)
    MissingChar(QStringLiteral("|"));
  p.Prefix = rest.left(bar);
  p.Suffix = rest.mid(bar + 1);
  return p;
}

void THexOffsetFormat::Parse(const QString &text, const TUnitSources &sources) {
  // Parsing into a copy leaves the previous format whole on an error, also
  // when that format could no longer be parsed under today's layout.
  parsed_ = ParseText(text, sources);
  format_ = text;
}

void THexOffsetFormat::BytesPerRowChanged(int value) noexcept {
  if (parsed_.FollowsRow)
    parsed_.Unit = value;
}

void THexOffsetFormat::BytesPerColumnChanged(int value) noexcept {
  if (parsed_.FollowsColumn)
    parsed_.Unit = value;
}

void THexOffsetFormat::RulerUnitChanged(int value) noexcept {
  if (parsed_.FollowsRuler)
    parsed_.Unit = value;
}

QString THexOffsetFormat::FormatText(qint64 position, bool hexLowerCase) const {
  if (format_.isEmpty())
    return {};
  QString digits;
  if (parsed_.MinDigits != 0 || position != 0) {
    // A unit is never below 1 from a parse; a following one could be given
    // anything, and a division by zero must not be the answer to that.
    const quint64 unit = quint64(std::max(1, parsed_.Unit));
    digits = InRadix(quint64(position) / unit, parsed_.Radix);
    if (digits.size() < parsed_.MinDigits)
      digits.prepend(QString(parsed_.MinDigits - digits.size(), u'0'));
    digits = hexLowerCase ? digits.toLower() : digits.toUpper();
  }
  return parsed_.Prefix + digits + parsed_.Suffix;
}

QString THexOffsetFormat::CallHandler(qint64 number, bool maximal) {
  // Requests made during the handler's call fall back to the format; the
  // flag is cleared however the handler leaves.
  inHandler_ = true;
  const auto guard = qScopeGuard([this] { inHandler_ = false; });
  offsetIsMaximal_ = maximal;
  QString text;
  OnGetOffsetText(number, text);
  return text;
}

QString THexOffsetFormat::GetOffsetText(qint64 position, bool hexLowerCase) {
  if (HandlerUsable())
    return CallHandler(position, false);
  return FormatText(position, hexLowerCase);
}

int THexOffsetFormat::GutterCharacters(qint64 lastRowPosition, bool hexLowerCase) {
  if (HandlerUsable())
    return int(CallHandler(lastRowPosition, true).size()) + 1;
  if (parsed_.AutoWidth) {
    const qint64 unit = std::max(1, parsed_.Unit);
    const qint64 steps = lastRowPosition / unit;
    const quint64 magnitude = steps < 0 ? quint64(0) - quint64(steps) : quint64(steps);
    parsed_.MinDigits = int(InRadix(magnitude, parsed_.Radix).size());
  }
  return int(GetOffsetText(lastRowPosition, hexLowerCase).size()) + 1;
}
