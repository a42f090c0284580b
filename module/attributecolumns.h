// SPDX-License-Identifier: GPL-3.0-or-later
// The attribute list's columns, one row each: what the list shows and how,
// and what the text export, the report and the comparison's marks make of
// each column. Adding a column is adding a row here.
#pragma once

#include "module/attributes.h"

#include <QString>
#include <Qt>
#include <array>
#include <iterator>
#include <optional>
#include <vector>

namespace module {

// The fields a comparison tells apart. Hidden is bit 7 of the flags; Flags
// covers the other fifteen bits. WhenFailed follows from value, worst and
// threshold, so no column of its own marks it.
enum class TAttributeField { Value, Worst, Threshold, Raw, Flags, Hidden, WhenFailed };

struct TAttributeColumn {
  const char *Title;
  // The list's designed width in pixels; the one column of width 0 takes
  // what the others leave.
  int Width = 0;
  // Of the title and the cells in the list; none leaves the list's own.
  Qt::Alignment Alignment = {};
  // Minimum width in the text export: padded on the left when positive, on
  // the right when negative, not at all when 0. Longer texts stay whole,
  // unless ExportCut cuts them to that width.
  int ExportWidth = 0;
  bool ExportCut = false;
  // Percent of the page width in the report, and the alignment there.
  int ReportWidth = 0;
  Qt::Alignment ReportAlignment = {};
  // The compared field whose differences this column marks.
  std::optional<TAttributeField> Field = std::nullopt;
  // The cell's text in a display mode.
  QString (*Text)(const TAttributeEntry &entry, TDisplayMode mode) = nullptr;
};

inline constexpr Qt::Alignment NumberAlignment = Qt::AlignRight | Qt::AlignVCenter;

// In the list's order. The hidden state is the ID column's check box.
inline constexpr TAttributeColumn AttributeColumns[] = {
    {.Title = "ID",
     .Width = 60,
     .ExportWidth = 4,
     .ReportWidth = 4,
     .ReportAlignment = Qt::AlignRight,
     .Field = TAttributeField::Hidden,
     .Text = [](const TAttributeEntry &e, TDisplayMode mode) { return IdText(e.Id, mode); }},
    {.Title = "Name",
     .ExportWidth = -40,
     .ExportCut = true,
     .ReportWidth = 27,
     .Text = [](const TAttributeEntry &e, TDisplayMode) { return AttributeName(e.Id); }},
    {.Title = "Value",
     .Width = 45,
     .Alignment = NumberAlignment,
     .ExportWidth = 4,
     .ReportWidth = 6,
     .ReportAlignment = Qt::AlignRight,
     .Field = TAttributeField::Value,
     .Text = [](const TAttributeEntry &e, TDisplayMode mode) { return ByteText(e.Value, mode); }},
    {.Title = "Worst",
     .Width = 45,
     .Alignment = NumberAlignment,
     .ExportWidth = 4,
     .ReportWidth = 6,
     .ReportAlignment = Qt::AlignRight,
     .Field = TAttributeField::Worst,
     .Text = [](const TAttributeEntry &e, TDisplayMode mode) { return ByteText(e.Worst, mode); }},
    {.Title = "Thresh",
     .Width = 45,
     .Alignment = NumberAlignment,
     .ExportWidth = 4,
     .ReportWidth = 6,
     .ReportAlignment = Qt::AlignRight,
     .Field = TAttributeField::Threshold,
     .Text = [](const TAttributeEntry &e, TDisplayMode mode) { return ByteText(e.Threshold, mode); }},
    {.Title = "RAW",
     .Width = 150,
     .Alignment = NumberAlignment,
     .ExportWidth = 14,
     .ReportWidth = 18,
     .ReportAlignment = Qt::AlignRight,
     .Field = TAttributeField::Raw,
     .Text = [](const TAttributeEntry &e, TDisplayMode mode) { return RawText(e.Id, e.Raw, mode); }},
    {.Title = "Health",
     .Width = 110,
     .ExportWidth = -10,
     .ReportWidth = 11,
     .Text = [](const TAttributeEntry &e, TDisplayMode) { return HealthText(e.Value, e.Threshold, e.Worst); }},
    {.Title = "Flags",
     .Width = 102,
     .ReportWidth = 11,
     .Field = TAttributeField::Flags,
     .Text =
         [](const TAttributeEntry &e, TDisplayMode mode) {
           return mode == TDisplayMode::Hex ? FlagsWordText(e.FlagByte()) : FlagsText(e.FlagByte());
         }},
};

inline constexpr int AttributeColumnCount = int(std::size(AttributeColumns));

// The column that marks a compared field; -1 for a field no column marks.
[[nodiscard]] int ColumnOf(TAttributeField field);

// A row's cells in column order.
using TAttributeCells = std::array<QString, AttributeColumnCount>;
[[nodiscard]] TAttributeCells AttributeCells(const TAttributeEntry &entry, TDisplayMode mode);

// The clipboard text of the list: one fixed-width line per row, "°" turned
// into "`".
[[nodiscard]] QString ExportText(const std::vector<TAttributeCells> &rows);
[[nodiscard]] QString ExportText(const TAttributeTable &attributes, TDisplayMode mode);

} // namespace module
