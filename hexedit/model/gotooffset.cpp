// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing the go-to field.
#include "hexedit/model/gotooffset.h"

#include "hexedit/model/numbertext.h"

#include <cstdint>

namespace {

QString RangeText(qint64 dataSize) {
  return QStringLiteral("from 0 to %1 (%2)").arg(dataSize).arg(HexNumberText(dataSize));
}

TGotoOffset Refused(QString message) { return {-1, std::move(message)}; }

} // namespace

TGotoOffset ParseGotoOffset(QStringView text, qint64 caret, qint64 dataSize) {
  const QStringView trimmed = text.trimmed();
  // After trimming, the word end is matched in any case and gives dataSize, the append position.
  if (trimmed.compare(u"end", Qt::CaseInsensitive) == 0)
    return {dataSize, {}};
  const TNumberText number = ParseNumberText(trimmed);
  // It is built before the switch because TooLarge and both range checks below share it.
  const QString outside =
      QStringLiteral("\"%1\" lies outside the data: enter an offset %2.").arg(trimmed.toString(), RangeText(dataSize));
  switch (number.Status) {
  case TNumberText::TStatus::Malformed:
    return Refused(QStringLiteral("\"%1\" is not an offset. Enter one %2: 0x1F0, 1F0h or $1F0 in hex, 496 in "
                                  "decimal, +16 or -16 from the caret, or end.")
                       .arg(trimmed.toString(), RangeText(dataSize)));
  case TNumberText::TStatus::TooLarge:
    return Refused(outside);
  case TNumberText::TStatus::Ok:
    break;
  }
  // Anything this large is outside every data size, and keeps the sums
  // below from overflowing.
  constexpr std::uint64_t Limit = std::uint64_t(1) << 62;
  if (number.Magnitude >= Limit)
    return Refused(outside);
  const qint64 magnitude = qint64(number.Magnitude);
  // Without a sign the magnitude is an absolute offset. With a sign it is a step from the caret:
  // at caret 100, "-16" gives 84 and "+16" gives 116.
  const qint64 target = !number.HasSign ? magnitude : number.Negative ? caret - magnitude : caret + magnitude;
  // With dataSize 100 and caret 100, "-200" gives -100 and "101" gives 101, and both are refused
  // with the range text.
  if (target < 0 || target > dataSize)
    return Refused(outside);
  return {target, {}};
}
