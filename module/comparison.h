// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing two modules: their decoded attribute tables matched by ID, the
// bytes that differ elsewhere, and both checksums. Headless; neither module
// is written.
#pragma once

#include "module/attributecolumns.h"
#include "module/attributes.h"
#include "module/moduleformat.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace module {

enum class TDifferenceKind { Changed, Added, Removed };

struct TAttributeDifference {
  TDifferenceKind Kind = TDifferenceKind::Changed;
  std::uint8_t Id = 0;
  TAttributeField Field = TAttributeField::Value; // of a change only
  std::optional<TAttributeEntry> A;               // absent when added
  std::optional<TAttributeEntry> B;               // absent when removed
};

struct TModuleComparison {
  // A's entries in table order with what became of them, then the entries
  // only B has, in B's order.
  std::vector<TAttributeDifference> Differences;
  // Bytes that differ outside what the differences cover (the used
  // attribute records and their thresholds) and outside the checksum
  // fields; a byte past the end of the shorter module counts as differing.
  qint64 OtherBytes = 0;
  TChecksumState ChecksumA, ChecksumB;

  [[nodiscard]] bool TablesEqual() const noexcept { return Differences.empty(); }
};

// Decodes both images as opening them would and compares them. An ID that
// occurs more than once is matched occurrence by occurrence. Raises
// EReadError when either image cannot be decoded.
[[nodiscard]] TModuleComparison CompareModules(const QByteArray &a, const QByteArray &b);

// The cells the list marks as differing: one per changed field that a
// column shows. Rows only one module has are not counted.
[[nodiscard]] int DifferingCells(const TModuleComparison &comparison);

// "value", "worst", "threshold", "raw", "flags", "hidden", "when_failed"
[[nodiscard]] QString FieldName(TAttributeField field);
// The field as the column that marks it shows it in mode; Flags as the
// whole word (hex) or the flag names, Hidden as "hidden" or "shown",
// WhenFailed as "now", "past" or empty (never; "-" in the text).
[[nodiscard]] QString FieldText(const TAttributeEntry &entry, TAttributeField field, TDisplayMode mode);

// One line per difference, then the count of other bytes and both checksum
// states, each named after its file.
[[nodiscard]] QString ComparisonText(const TModuleComparison &comparison, TDisplayMode mode, const QString &nameA,
                                     const QString &nameB);
// The same as a JSON document (UTF-8).
[[nodiscard]] QByteArray ComparisonJson(const TModuleComparison &comparison, TDisplayMode mode, const QString &nameA,
                                        const QString &nameB);

} // namespace module
