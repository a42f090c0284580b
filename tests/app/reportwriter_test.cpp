// SPDX-License-Identifier: GPL-3.0-or-later
// The report's paper: Letter where the locale measures in US units, A4
// elsewhere, as pdfinfo reads the written file.
#include "app/reportwriter.h"
#include "testutil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ReportWriter, PaperFollowsTheLocalesMeasurementSystem) {
  const struct {
    QLocale::Language language;
    QLocale::Territory territory;
    QPageSize::PageSizeId size;
    const char *pdfinfo; // the page size line's end
  } cases[] = {
      {QLocale::English, QLocale::UnitedStates, QPageSize::Letter, "612 x 792 pts (letter)"},
      {QLocale::English, QLocale::UnitedKingdom, QPageSize::A4, "(A4)"}, // imperial, but not US
      {QLocale::German, QLocale::Germany, QPageSize::A4, "(A4)"},
  };
  QTemporaryDir dir;
  for (const auto &c : cases) {
    const QLocale locale(c.language, c.territory);
    SCOPED_TRACE(locale.name().toStdString());
    EXPECT_EQ(report::ReportPageSize(locale), c.size);
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    report::WriteReport(QStringLiteral("<p>page</p>"), pdf, locale);
    const std::optional<QByteArray> info = testutil::ToolOutput(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info) << "pdfinfo failed (scripts/deps.sh installs poppler-utils)";
    QByteArray sizeLine;
    for (const QByteArray &line : info->split('\n'))
      if (line.startsWith("Page size:"))
        sizeLine = line;
    EXPECT_TRUE(sizeLine.endsWith(c.pdfinfo)) << sizeLine.toStdString();
  }
}
