// The report's content, headless: what it says about a module and that it
// needs no other file.
#include "app/module/report.h"
#include "hexedit/model/exceptions.h"
#include "tools/modulebuilder.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace module;
using modulebuilder::Build;
using modulebuilder::TModuleOptions;

namespace {

// The realistic table (F0 hidden) and a failing attribute: value 40 at its
// threshold 45.
TModuleOptions Options() {
  TModuleOptions options;
  options.Attributes.push_back({0xBE, 0x0022, 40, 38, 40, 7, 45});
  return options;
}

const QDateTime Date(QDate(2026, 3, 4), QTime(5, 6));

} // namespace

TEST(Report, RowsMarkFailingAndHiddenAttributes) {
  const TReport report = ModuleReport(QStringLiteral("/some/dir/21.mod"), Build(Options()).Image,
                                      TDisplayMode::Decimal, Date);
  EXPECT_EQ(report.FileName, QStringLiteral("21.mod"));
  EXPECT_EQ(report.Generation, TGeneration::Royl);
  EXPECT_EQ(report.SectionLabel, QStringLiteral("VESK2: Section Ver:500"));
  EXPECT_TRUE(report.Checksum.Right());
  ASSERT_EQ(report.Rows.size(), 19u);
  for (size_t r = 0; r < report.Rows.size(); ++r) {
    EXPECT_EQ(report.Rows[r].Hidden, r == 17) << r;
    EXPECT_EQ(report.Rows[r].Failing, r == 18) << r;
  }
  const TAttributeCells expected = {QStringLiteral("190"), QStringLiteral("AirFlow Temperature (WDC)"),
                                    QStringLiteral("40"),  QStringLiteral("38"),
                                    QStringLiteral("45"),  QString::fromUtf8("40°C"),
                                    QStringLiteral("*"),   QStringLiteral("Pf S  ")};
  EXPECT_EQ(report.Rows[18].Cells, expected);
}

TEST(Report, HtmlHoldsEverythingAndNeedsNoOtherFile) {
  for (bool royl : {true, false}) {
    TModuleOptions options = Options();
    options.Royl = royl;
    options.SectionVersion = royl ? 1280 : 0xA5;
    auto built = Build(options);
    // One more in the low byte of the first directory word: the sum is one
    // too high, so a save would store one less.
    built.Image[24] = char(built.Image[24] + 1);
    const std::uint32_t stored =
        royl ? qFromLittleEndian<quint32>(built.Image.constData() + 12) : std::uint8_t(built.Image[3]);
    const QString html = ReportHtml(ModuleReport(QStringLiteral("a&b.mod"), built.Image, TDisplayMode::Hex, Date));
    SCOPED_TRACE(royl ? "ROYL" : "older");
    const int digits = royl ? 8 : 2;
    auto hex = [digits](std::uint32_t v) { return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper(); };
    const QString checksum = QStringLiteral("Checksum wrong: stored %1, computed %2")
                                 .arg(hex(stored), hex(royl ? stored - 1 : std::uint8_t(stored - 1)));
    for (const QString &text :
         {QStringLiteral("a&amp;b.mod"), QStringLiteral("2026-03-04 05:06"),
          royl ? QStringLiteral("ROYL") : QStringLiteral("older"),
          royl ? QStringLiteral("VESK2: Section Ver:500") : QStringLiteral("STD: Section Ver:0A5"), checksum,
          QStringLiteral("<td align=\"right\"> BE</td><td>AirFlow Temperature (WDC)</td>"),
          QStringLiteral("<td align=\"right\">28</td><td align=\"right\">26</td><td align=\"right\">2D</td>"),
          QStringLiteral("<td align=\"right\">07000000000028</td><td>*</td><td>0022</td><td>failing</td>"),
          QStringLiteral("<td>Head Flying Hours/Write Head (Hitachi)</td>"),
          QStringLiteral("<td>00B2</td><td>hidden</td>"),
          QStringLiteral("19 attributes, 1 failing"), QStringLiteral("1 hidden")})
      EXPECT_TRUE(html.contains(text)) << text.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("<tr")), 5 + 1 + 19); // file facts, header, rows
    for (const char *external : {"src=", "href=", "url(", "<link", "<script", "@import"})
      EXPECT_FALSE(html.contains(QLatin1String(external))) << external;
  }
}

TEST(Report, FormatFollowsTheSuffix) {
  EXPECT_EQ(ReportFormatOf(QStringLiteral("out.html")), TReportFormat::Html);
  EXPECT_EQ(ReportFormatOf(QStringLiteral("dir.pdf/OUT.HTM")), TReportFormat::Html);
  EXPECT_EQ(ReportFormatOf(QStringLiteral("/tmp/r.PDF")), TReportFormat::Pdf);
  for (const char *other : {"out.txt", "out", "pdf", "out.pdf.bak"})
    EXPECT_FALSE(ReportFormatOf(QString::fromLatin1(other)).has_value()) << other;
}

TEST(Report, AnUndecodableModuleRaises) {
  EXPECT_THROW((void)ModuleReport(QStringLiteral("x.mod"), QByteArray("ROYL"), TDisplayMode::Hex, Date), EReadError);
}
