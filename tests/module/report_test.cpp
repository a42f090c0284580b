// The report's content, headless: what it says about a module and that it
// needs no other file.
#include "base/exceptions.h"
#include "module/report.h"
#include "tools/modulebuilder.h"

#include <QRegularExpression>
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

// The cell texts of the HTML's table rows, tags taken out.
QList<QStringList> TableRows(const QString &html) {
  QList<QStringList> rows;
  static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression cell(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  for (const QRegularExpressionMatch &r : row.globalMatch(html)) {
    QStringList cells;
    for (const QRegularExpressionMatch &c : cell.globalMatch(r.captured(1)))
      cells << c.captured(1).remove(tag);
    rows << cells;
  }
  return rows;
}

} // namespace

TEST(Report, RowsMarkFailingAndHiddenAttributes) {
  const TReport report =
      ModuleReport(QStringLiteral("/some/dir/21.mod"), Build(Options()).Image, TDisplayMode::Decimal, Date);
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
    auto hex = [digits](std::uint32_t v) {
      return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
    };
    const QString checksum = QStringLiteral("Checksum wrong: stored %1, computed %2")
                                 .arg(hex(stored), hex(royl ? stored - 1 : std::uint8_t(stored - 1)));
    const QList<QStringList> rows = TableRows(html);
    ASSERT_EQ(rows.size(), 5 + 1 + 19); // the facts, the column titles, the attributes
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("File"), QStringLiteral("a&amp;b.mod")}));
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("Date"), QStringLiteral("2026-03-04 05:06")}));
    EXPECT_EQ(rows[2],
              (QStringList{QStringLiteral("Format"), royl ? QStringLiteral("ROYL") : QStringLiteral("older")}));
    EXPECT_EQ(rows[3], (QStringList{QStringLiteral("Section"), royl ? QStringLiteral("VESK2: Section Ver:500")
                                                                    : QStringLiteral("STD: Section Ver:0A5")}));
    EXPECT_EQ(rows[4], (QStringList{QStringLiteral("Checksum"), checksum}));
    EXPECT_EQ(rows[5], (QStringList{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Value"),
                                    QStringLiteral("Worst"), QStringLiteral("Thresh"), QStringLiteral("RAW"),
                                    QStringLiteral("Health"), QStringLiteral("Flags"), QStringLiteral("Note")}));
    EXPECT_EQ(rows[6], (QStringList{QStringLiteral("  1"), QStringLiteral("Raw Read Error Count"), QStringLiteral("C8"),
                                    QStringLiteral("C8"), QStringLiteral("33"), QStringLiteral("00000000000000"),
                                    QStringLiteral("**********"), QStringLiteral("000F"), QString()}));
    EXPECT_EQ(rows[6 + 17], (QStringList{QStringLiteral(" F0"),
                                         QStringLiteral("Head Flying Hours/Write Head (Hitachi)"), QStringLiteral("64"),
                                         QStringLiteral("FD"), QStringLiteral("00"), QStringLiteral("00000000000000"),
                                         QStringLiteral("*****"), QStringLiteral("00B2"), QStringLiteral("hidden")}));
    EXPECT_EQ(rows[6 + 18],
              (QStringList{QStringLiteral(" BE"), QStringLiteral("AirFlow Temperature (WDC)"), QStringLiteral("28"),
                           QStringLiteral("26"), QStringLiteral("2D"), QStringLiteral("07000000000028"),
                           QStringLiteral("*"), QStringLiteral("0022"), QStringLiteral("failing")}));
    EXPECT_TRUE(html.contains(QStringLiteral("19 attributes, 1 failing")));
    EXPECT_TRUE(html.contains(QStringLiteral("1 hidden")));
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
