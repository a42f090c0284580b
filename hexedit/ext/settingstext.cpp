// SPDX-License-Identifier: GPL-3.0-or-later
// The settings text's names, lines and value texts.
#include "hexedit/ext/settingstext.h"

#include "base/exceptions.h"

#include <QLatin1StringView>
#include <QList>

namespace hexsettings {

namespace {

// A hostile text may hold lines of any length; the message quotes the start.
constexpr qsizetype QuotedLineLength = 80;

// Case-insensitive comparison against a Latin-1 name.
bool SameName(QStringView a, const char *b) noexcept {
  return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

// Index of the first member whose name matches, ignoring case.
std::optional<int> MemberOrdinal(QStringView name, std::span<const char *const> members) noexcept {
  for (size_t i = 0; i < members.size(); ++i)
    if (SameName(name, members[i]))
      return int(i);
  return std::nullopt;
}

// "[a,b]" or "a,b", names ignoring case; empty gives the empty set.
std::optional<qint64> ParseSetNames(QStringView text, std::span<const char *const> members) {
  text = text.trimmed();
  // The brackets must come as a pair: a text with only one of them is rejected.
  if (text.startsWith(u'[') != text.endsWith(u']') || text == u"[" || text == u"]")
    return std::nullopt;
  if (text.startsWith(u'['))
    text = text.mid(1, text.size() - 2).trimmed();
  qint64 mask = 0;
  if (text.isEmpty())
    return mask;
  for (QStringView name : text.split(u',')) {
    const std::optional<int> ordinal = MemberOrdinal(name.trimmed(), members);
    if (!ordinal)
      return std::nullopt;
    // A name given twice sets the same bit again, so duplicates are harmless.
    mask |= qint64(1) << *ordinal;
  }
  return mask;
}

// The number as the property takes it, or none when out of its range.
std::optional<TValue> TakeNumber(qint64 number, const TValueType &type) {
  // Numbers are checked against each kind's range: booleans 0 to 1, enumerations up to the last
  // ordinal, sets up to all member bits (three members give 7), characters up to 255, colours up
  // to 0xFFFFFF.
  qint64 low = 0, high = 0;
  switch (type.Kind) {
  case TValueKind::Boolean:
    high = 1;
    break;
  case TValueKind::Integer:
    low = type.Min;
    high = type.Max;
    break;
  case TValueKind::Enumeration:
    high = qint64(type.Members.size()) - 1;
    break;
  case TValueKind::Set:
    high = (qint64(1) << type.Members.size()) - 1;
    break;
  case TValueKind::Char:
    high = 255;
    break;
  case TValueKind::Color:
    high = 0xFFFFFF;
    break;
  case TValueKind::String:
    // A text property takes the number as its decimal text, with no range check.
    return TValue(QString::number(number));
  }
  if (number < low || number > high)
    return std::nullopt;
  return TValue(number);
}

// Lines longer than 80 characters are cut and marked with "..." before quoting.
QString Quoted(const TSettingsLine &line) {
  QString text = line.Name + u'=' + line.Value;
  if (text.size() > QuotedLineLength)
    text = text.left(QuotedLineLength) + QStringLiteral("...");
  return QStringLiteral("settings line %1: \"%2\"").arg(line.Number).arg(text);
}

} // namespace

bool IsListedName(QStringView name) noexcept {
  for (const char *listed : PublicPropertyNames)
    if (SameName(name, listed))
      return true;
  return false;
}

std::optional<qint64> ParseInteger(QStringView text) noexcept {
  qsizetype i = 0;
  // Empty text, a lone sign and any non-digit are all rejected.
  const bool negative = !text.isEmpty() && text[0] == u'-';
  if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
    ++i;
  if (i == text.size())
    return std::nullopt;
  // Accumulated as a negative number: its range is one wider.
  qint64 value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9')
      return std::nullopt;
    const int digit = c - u'0';
    // Checks before multiplying that value*10-digit stays at or above the minimum.
    // "-9223372036854775808" is kept; the same digits without the sign reach the minimum and are
    // rejected below, since negating it would overflow.
    if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
      return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == std::numeric_limits<qint64>::min())
      return std::nullopt;
    value = -value;
  }
  return value;
}

QString ValueText(const TValue &value, const TValueType &type) {
  if (const auto *text = std::get_if<QString>(&value))
    return *text;
  const qint64 number = std::get<qint64>(value);
  if (type.Kind == TValueKind::Boolean)
    return number != 0 ? QStringLiteral("True") : QStringLiteral("False");
  return QString::number(number);
}

// A text that parses as an integer is decided by its number alone: out of range gives none, with
// no fallback to member names.
std::optional<TValue> ParseValue(QStringView text, const TValueType &type) {
  // Texts keep what they are given: "007" stays "007", not the number 7.
  if (type.Kind == TValueKind::String)
    return TValue(text.toString());
  if (const std::optional<qint64> number = ParseInteger(text))
    return TakeNumber(*number, type);
  switch (type.Kind) {
  case TValueKind::Boolean: {
    static constexpr std::array<const char *, 2> Words{"False", "True"};
    if (const std::optional<int> ordinal = MemberOrdinal(text, Words))
      return TValue(qint64(*ordinal));
    return std::nullopt;
  }
  case TValueKind::Enumeration:
    if (const std::optional<int> ordinal = MemberOrdinal(text, type.Members))
      return TValue(qint64(*ordinal));
    return std::nullopt;
  case TValueKind::Set:
    if (const std::optional<qint64> mask = ParseSetNames(text, type.Members))
      return TValue(*mask);
    return std::nullopt;
  // Integer, character and colour properties take only numbers, so any other text is rejected.
  default:
    return std::nullopt;
  }
}

std::vector<TSettingsLine> SplitSettingsText(const QString &text) {
  std::vector<TSettingsLine> lines;
  int number = 0;
  qsizetype start = 0;
  while (start <= text.size()) {
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
      ++end;
    ++number;
    const QStringView line = QStringView(text).mid(start, end - start);
    // Only the first "=" splits, so a value may itself contain "=".
    if (const qsizetype eq = line.indexOf(u'='); eq >= 0)
      lines.push_back({number, line.left(eq).toString(), line.mid(eq + 1).toString()});
    // CR followed by LF is taken as one break, not two lines.
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

void RaiseUnknownProperty(const TSettingsLine &line) {
  throw EHexEditor(QStringLiteral("Property %1 does not exist (%2)").arg(line.Name, Quoted(line)));
}

void RaiseInvalidValue(const TSettingsLine &line, const QString &reason) {
  QString message = QStringLiteral("Invalid property value (%1)").arg(Quoted(line));
  if (!reason.isEmpty())
    message += QStringLiteral(": ") + reason;
  throw EHexEditor(message);
}

} // namespace hexsettings
