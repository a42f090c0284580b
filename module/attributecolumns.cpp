// SPDX-License-Identifier: GPL-3.0-or-later
// The attribute list's columns: the cells of a row and the text export.
#include "module/attributecolumns.h"

#include <cstdlib>

namespace module {

int ColumnOf(TAttributeField field) {
  for (int c = 0; c < AttributeColumnCount; ++c)
    if (AttributeColumns[c].Field == field)
      return c;
  return -1;
}

TAttributeCells AttributeCells(const TAttributeEntry &entry, TDisplayMode mode) {
  TAttributeCells cells;
  for (int c = 0; c < AttributeColumnCount; ++c)
    cells[c] = AttributeColumns[c].Text(entry, mode);
  return cells;
}

QString ExportText(const std::vector<TAttributeCells> &rows) {
  QString text;
  for (const TAttributeCells &cells : rows) {
    for (int c = 0; c < AttributeColumnCount; ++c) {
      const TAttributeColumn &column = AttributeColumns[c];
      const int width = column.ExportWidth;
      // Minimum widths only: longer cells are kept whole, except where the
      // column cuts them.
      const QString cell = column.ExportCut ? cells[c].left(std::abs(width)) : cells[c];
      if (c > 0)
        text += QLatin1Char(' ');
      text += width > 0 ? cell.rightJustified(width) : cell.leftJustified(-width);
    }
    text += QLatin1Char('\n');
  }
  text.replace(QChar(0x00B0), QLatin1Char('`'));
  return text;
}

QString ExportText(const TAttributeTable &attributes, TDisplayMode mode) {
  std::vector<TAttributeCells> rows;
  rows.reserve(attributes.Entries.size());
  for (const TAttributeEntry &entry : attributes.Entries)
    rows.push_back(AttributeCells(entry, mode));
  return ExportText(rows);
}

} // namespace module
