// SPDX-License-Identifier: GPL-3.0-or-later
// The attribute list's columns: each row as the list, the text export, the
// report and the comparison are designed to use it. (A row's cells are in
// attributes_test, the export's lines there too.)
#include "module/attributecolumns.h"

#include <gtest/gtest.h>

using namespace module;

TEST(AttributeColumns, EachColumnAsDesigned) {
  // The list's titles and pixel widths (Name takes the rest), its right-
  // aligned numbers, the export's "%4s %-40s %4s %4s %4s %14s %-10s %s" with
  // the name cut to 40, the report's page percentages and alignment, and
  // the field each column marks (the check box in the ID column: hidden).
  struct Expected {
    const char *title;
    int width;
    bool right;
    int exportWidth;
    bool cut;
    int reportWidth;
    bool reportRight;
    std::optional<TAttributeField> field;
  };
  const Expected expected[] = {
      {"ID", 60, false, 4, false, 4, true, TAttributeField::Hidden},
      {"Name", 0, false, -40, true, 27, false, std::nullopt},
      {"Value", 45, true, 4, false, 6, true, TAttributeField::Value},
      {"Worst", 45, true, 4, false, 6, true, TAttributeField::Worst},
      {"Thresh", 45, true, 4, false, 6, true, TAttributeField::Threshold},
      {"RAW", 150, true, 14, false, 18, true, TAttributeField::Raw},
      {"Health", 110, false, -10, false, 11, false, std::nullopt},
      {"Flags", 102, false, 0, false, 11, false, TAttributeField::Flags},
  };
  ASSERT_EQ(AttributeColumnCount, 8);
  for (int c = 0; c < AttributeColumnCount; ++c) {
    const TAttributeColumn &column = AttributeColumns[c];
    const Expected &e = expected[c];
    SCOPED_TRACE(e.title);
    EXPECT_STREQ(column.Title, e.title);
    EXPECT_EQ(column.Width, e.width);
    EXPECT_EQ(column.Alignment, e.right ? Qt::AlignRight | Qt::AlignVCenter : Qt::Alignment());
    EXPECT_EQ(column.ExportWidth, e.exportWidth);
    EXPECT_EQ(column.ExportCut, e.cut);
    EXPECT_EQ(column.ReportWidth, e.reportWidth);
    EXPECT_EQ(column.ReportAlignment, e.reportRight ? Qt::AlignRight : Qt::Alignment());
    EXPECT_EQ(column.Field, e.field);
    if (e.field) {
      EXPECT_EQ(ColumnOf(*e.field), c);
    }
  }
}
