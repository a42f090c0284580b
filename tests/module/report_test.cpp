// SPDX-License-Identifier: GPL-3.0-or-later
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
  // The fields as the tests read them back: ID 0xBE is 190, flags 0x0022 are Pf (02) plus S (20),
  // value 40, worst 38, raw parts 40 and 7 (RAW 07000000000028 in hex), threshold 45. It follows
  // the table Build gives by default, so it lands at row 18 of 19.
  options.Attributes.push_back({0xBE, 0x0022, 40, 38, 40, 7, 45});
  return options;
}

// One fixed time for every report, so the Date row is the same on each run.
const QDateTime Date(QDate(2026, 3, 4), QTime(5, 6));

// The cell texts of the HTML's table rows, tags taken out.
QList<QStringList> TableRows(const QString &html) {
  QList<QStringList> rows;
  // The lazy .*? ends each row at its first </tr>, and DotMatchesEverythingOption lets a row span
  // several lines of the HTML.
  static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                      QRegularExpression::DotMatchesEverythingOption);
  // Both td and th count as cells, so the column titles come back as a row like any other.
  static const QRegularExpression cell(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  // Only tags are taken out: entities stay, which is why the expected texts below hold &amp;, &lt;
  // and &quot;.
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  for (const QRegularExpressionMatch &r : row.globalMatch(html)) {
    QStringList cells;
    for (const QRegularExpressionMatch &c : cell.globalMatch(r.captured(1)))
      cells << c.captured(1).remove(tag);
    // A tr with no cells still adds an empty list, so row indices follow the HTML's tr count.
    rows << cells;
  }
  return rows;
}

} // namespace

// Row 17 is the hidden F0 of the default table, and row 18 is the added attribute, failing now
// because its value 40 is at or below its threshold 45.
TEST(Report, RowsMarkFailingAndHiddenAttributes) {
  const TReport report =
      ModuleReport(QStringLiteral("/some/dir/21.mod"), Build(Options()).Image, TDisplayMode::Decimal, Date);
  // Only the last path component is kept.
  EXPECT_EQ(report.FileName, QStringLiteral("21.mod"));
  EXPECT_EQ(report.Generation, TGeneration::Royl);
  // The section version is written in hexadecimal: 1280 appears as 500.
  EXPECT_EQ(report.SectionLabel, QStringLiteral("VESK2: Section Ver:500"));
  // The image is not altered here, so the stored and computed checksums agree.
  EXPECT_TRUE(report.Checksum.Right());
  ASSERT_EQ(report.Rows.size(), 19u);
  // Hidden is checked for each row, and so is the failing state: each holds at exactly one index.
  for (size_t r = 0; r < report.Rows.size(); ++r) {
    EXPECT_EQ(report.Rows[r].Hidden, r == 17) << r;
    EXPECT_EQ(report.Rows[r].WhenFailed, r == 18 ? TWhenFailed::Now : TWhenFailed::Never) << r;
  }
  // Decimal mode: 190, 40, 38 and 45 as they are, the RAW shown as a temperature, one health star,
  // and the flag letters padded to a fixed width.
  const TAttributeCells expected = {QStringLiteral("190"), QStringLiteral("AirFlow Temperature (WDC)"),
                                    QStringLiteral("40"),  QStringLiteral("38"),
                                    QStringLiteral("45"),  QString::fromUtf8("40°C"),
                                    QStringLiteral("*"),   QStringLiteral("Pf S  ")};
  EXPECT_EQ(report.Rows[18].Cells, expected);
  EXPECT_EQ(report.Mode, TDisplayMode::Decimal);
}

TEST(Report, HtmlHoldsEverythingAndNeedsNoOtherFile) {
  // Both formats go through the same checks: ROYL and the older one.
  for (bool royl : {true, false}) {
    TModuleOptions options = Options();
    options.Royl = royl;
    // 1280 is 0x500, shown as 500; 0xA5 is shown with three digits as 0A5.
    options.SectionVersion = royl ? 1280 : 0xA5;
    auto built = Build(options);
    // One more in the low byte of the first directory word: the sum is one
    // too high, so a save would store one less.
    built.Image[24] = char(built.Image[24] + 1);
    // ROYL keeps a little-endian 32-bit sum at offset 12, the older format one byte at offset 3;
    // these are printed with 8 and 2 hex digits.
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
    QList<QStringList> rows = TableRows(html);
    // Six fact rows, one row of column titles and the 19 attributes.
    ASSERT_EQ(rows.size(), 6 + 1 + 19); // the facts, the column titles, the attributes
    // The ampersand in the name reaches the HTML escaped.
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("File"), QStringLiteral("a&amp;b.mod")}));
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("Date"), QStringLiteral("2026-03-04 05:06")}));
    EXPECT_EQ(rows[2],
              (QStringList{QStringLiteral("Format"), royl ? QStringLiteral("ROYL") : QStringLiteral("older")}));
    EXPECT_EQ(rows[3], (QStringList{QStringLiteral("Section"), royl ? QStringLiteral("VESK2: Section Ver:500")
                                                                    : QStringLiteral("STD: Section Ver:0A5")}));
    EXPECT_EQ(rows[4], (QStringList{QStringLiteral("Checksum"), checksum}));
    EXPECT_EQ(rows[5], (QStringList{QStringLiteral("Numbers"),
                                    QStringLiteral("hexadecimal (ID, Value, Worst, Thresh, RAW, Flags)")}));
    // Without the Numbers row, index 5 is the column titles and 6 + n is attribute n.
    rows.removeAt(5);
    EXPECT_EQ(rows[5], (QStringList{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Value"),
                                    QStringLiteral("Worst"), QStringLiteral("Thresh"), QStringLiteral("RAW"),
                                    QStringLiteral("Health"), QStringLiteral("Flags"), QStringLiteral("Note")}));
    // Hex mode: 200 is C8, 51 is 33, the ID is right-aligned in three characters, the flags take
    // four hex digits, and the note is empty.
    EXPECT_EQ(rows[6], (QStringList{QStringLiteral("  1"), QStringLiteral("Raw Read Error Count"), QStringLiteral("C8"),
                                    QStringLiteral("C8"), QStringLiteral("33"), QStringLiteral("00000000000000"),
                                    QStringLiteral("**********"), QStringLiteral("000F"), QString()}));
    EXPECT_EQ(rows[6 + 17], (QStringList{QStringLiteral(" F0"),
                                         QStringLiteral("Head Flying Hours/Write Head (Hitachi)"), QStringLiteral("64"),
                                         QStringLiteral("FD"), QStringLiteral("00"), QStringLiteral("00000000000000"),
                                         QStringLiteral("*****"), QStringLiteral("00B2"), QStringLiteral("hidden")}));
    // 40, 38 and 45 are 28, 26 and 2D; the RAW holds the raw parts 7 and 40 (0x28) in 14 hex
    // digits.
    EXPECT_EQ(rows[6 + 18],
              (QStringList{QStringLiteral(" BE"), QStringLiteral("AirFlow Temperature (WDC)"), QStringLiteral("28"),
                           QStringLiteral("26"), QStringLiteral("2D"), QStringLiteral("07000000000028"),
                           QStringLiteral("*"), QStringLiteral("0022"), QStringLiteral("failing")}));
    EXPECT_TRUE(html.contains(QStringLiteral("19 attributes, 1 failing")));
    EXPECT_TRUE(html.contains(QStringLiteral("1 hidden")));
    // None of these appears, so opening the HTML needs no image, stylesheet or script from
    // elsewhere.
    for (const char *external : {"src=", "href=", "url(", "<link", "<script", "@import"})
      EXPECT_FALSE(html.contains(QLatin1String(external))) << external;
  }
}

TEST(Report, FormatFollowsTheSuffix) {
  EXPECT_EQ(ReportFormatOf(QStringLiteral("out.html")), TReportFormat::Html);
  // Only the suffix of the last path component counts, in any letter case, and .htm counts as
  // HTML.
  EXPECT_EQ(ReportFormatOf(QStringLiteral("dir.pdf/OUT.HTM")), TReportFormat::Html);
  EXPECT_EQ(ReportFormatOf(QStringLiteral("/tmp/r.PDF")), TReportFormat::Pdf);
  // No suffix, a bare name equal to the suffix, or a later suffix after .pdf each give no format.
  for (const char *other : {"out.txt", "out", "pdf", "out.pdf.bak"})
    EXPECT_FALSE(ReportFormatOf(QString::fromLatin1(other)).has_value()) << other;
}

TEST(Report, AnUndecodableModuleRaises) {
  // Four bytes are too few to decode a module, so ModuleReport throws rather than returning a
  // partial report.
  EXPECT_THROW((void)ModuleReport(QStringLiteral("x.mod"), QByteArray("ROYL"), TDisplayMode::Hex, Date), EReadError);
}

namespace {

// The text a reader sees: tags out, entities read.
QString PlainText(const QString &html) {
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  QString text = html;
  text.remove(tag);
  // &amp; is replaced last: replacing it first would turn a literal "&amp;lt;" into "<" instead of
  // "&lt;".
  return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

} // namespace

TEST(Report, FailedInThePastHasItsOwnNoteColourAndCount) {
  TModuleOptions options;
  // All three share the threshold 36. ID 5 stays well above it; ID 7 has value 37 above it but
  // worst 36 at it; ID 0x0A has value 36, at it.
  options.Attributes = {{0x05, 0x0033, 100, 100, 0, 0, 36}, // never
                        {0x07, 0x000E, 37, 36, 0, 0, 36},   // worst at the threshold: past
                        {0x0A, 0x0012, 36, 36, 0, 0, 36}};  // now
  const QString html =
      ReportHtml(ModuleReport(QStringLiteral("p.mod"), Build(options).Image, TDisplayMode::Decimal, Date));
  const QList<QStringList> rows = TableRows(html);
  ASSERT_EQ(rows.size(), 6 + 1 + 3);
  // A row that never failed has an empty note.
  EXPECT_EQ(rows[7].last(), QString());
  EXPECT_EQ(rows[8].last(), QStringLiteral("failed in the past"));
  EXPECT_EQ(rows[9].last(), QStringLiteral("failing"));
  EXPECT_TRUE(html.contains(QStringLiteral("3 attributes, 1 failing (value at or below its threshold), 1 failed in "
                                           "the past, 0 hidden")));
  // The past row's colour is neither the failing red nor the hidden grey.
  static const QRegularExpression rowStyle(QStringLiteral("<tr style=\"([^\"]*)\">"));
  QStringList styles;
  for (const QRegularExpressionMatch &m : rowStyle.globalMatch(html))
    styles << m.captured(1);
  // Only the two rows that failed carry a style; the row that failed in the past comes first.
  ASSERT_EQ(styles.size(), 2);
  EXPECT_NE(styles[0], styles[1]);
  // The failing red is #d00000, and the first style, the past row's, does not contain it.
  EXPECT_FALSE(styles[0].contains(QStringLiteral("#d00000")));
}

TEST(Report, HeaderTellsTheBaseAndCarriesTheCaseFieldsEscaped) {
  TReport report = ModuleReport(QStringLiteral("x.mod"), Build(Options()).Image, TDisplayMode::Decimal, Date);
  // Angle brackets, an ampersand and double quotes, to see them escaped.
  report.Case[size_t(TCaseField::Model)] = QStringLiteral("WD<Caviar> & \"Blue\"");
  report.Case[size_t(TCaseField::Serial)] = QStringLiteral("WX'1'");
  // Only blanks: treated like an empty field.
  report.Case[size_t(TCaseField::Technician)] = QStringLiteral("  ");
  report.Case[size_t(TCaseField::Note)] = QStringLiteral("clicks <loud>\nsecond line");
  const QString html = ReportHtml(report);
  const QList<QStringList> rows = TableRows(html);
  // The case's fields beside the module's facts, after a spacer cell.
  ASSERT_GE(rows.size(), 7);
  // After the two fact cells come a spacer, the field's label and its value.
  auto caseCells = [&](int r) { return rows[r].mid(2); };
  EXPECT_EQ(rows[0].mid(0, 2), (QStringList{QStringLiteral("File"), QStringLiteral("x.mod")}));
  // The double quotes are escaped as &quot; in this cell as well.
  EXPECT_EQ(caseCells(0), (QStringList{QString(), QStringLiteral("Drive model"),
                                       QStringLiteral("WD&lt;Caviar&gt; &amp; &quot;Blue&quot;")}));
  // A quote needs no escape outside an attribute value.
  EXPECT_EQ(caseCells(1), (QStringList{QString(), QStringLiteral("Serial number"), QStringLiteral("WX'1'")}));
  // Empty and blank fields leave no line; a note keeps its lines.
  EXPECT_EQ(caseCells(2),
            (QStringList{QString(), QStringLiteral("Note"), QStringLiteral("clicks &lt;loud&gt;second line")}));
  // Only three case fields are shown, so the fourth fact row has empty case cells.
  EXPECT_EQ(caseCells(3), (QStringList{QString(), QString(), QString()}));
  EXPECT_TRUE(html.contains(QStringLiteral("clicks &lt;loud&gt;<br>second line")));
  // In decimal mode the Numbers row names only the base, with no list of columns.
  EXPECT_EQ(rows[5].mid(0, 2), (QStringList{QStringLiteral("Numbers"), QStringLiteral("decimal")}));
  EXPECT_EQ(rows[6].first(), QStringLiteral("ID"));
  // Case was never set and Technician is blank, so neither label is written.
  EXPECT_FALSE(html.contains(QStringLiteral("Case number")));
  EXPECT_FALSE(html.contains(QStringLiteral("Technician")));
  // No text of the user's comes through as markup.
  for (const char *raw : {"<Caviar>", "<loud>", "& \"Blue\""})
    EXPECT_FALSE(html.contains(QLatin1String(raw))) << raw;
  // What a reader sees is the model's text exactly as typed.
  EXPECT_TRUE(PlainText(html).contains(QStringLiteral("WD<Caviar> & \"Blue\"")));
}

TEST(Report, LegendExplainsHealthFlagsAndMarksInEitherBase) {
  for (const TDisplayMode mode : {TDisplayMode::Hex, TDisplayMode::Decimal}) {
    const QString text =
        PlainText(ReportHtml(ModuleReport(QStringLiteral("x.mod"), Build(Options()).Image, mode, Date)));
    SCOPED_TRACE(mode == TDisplayMode::Hex ? "hex" : "decimal");
    // Everything from the word Legend on is searched.
    const qsizetype legend = text.indexOf(QStringLiteral("Legend."));
    ASSERT_GE(legend, 0);
    const QString rest = text.mid(legend);
    for (const char *part :
         {"Health: 1 to 11 stars", "L life critical (01)", "Pf pre-failure (02)", "Pr performance related (04)",
          "Er error rate (08)", "C event counter (10)", "S self-preserving (20)", "U unknown (40)", "H hidden (80)",
          "Failing: the value is at or below its threshold",
          "Failed in the past: the worst value reached the threshold",
          "Hidden: the drive does not report the attribute"})
      EXPECT_TRUE(rest.contains(QLatin1String(part))) << part << "\n" << rest.toStdString();
    // The explanation of the flags as a hex sum appears only in hex mode.
    EXPECT_EQ(rest.contains(QStringLiteral("sum of the bit values in hexadecimal")), mode == TDisplayMode::Hex);
  }
}

TEST(Report, ComparisonNoteNamesTheOtherModuleAndItsOwnRows) {
  TReport report = ModuleReport(QStringLiteral("x.mod"), Build(Options()).Image, TDisplayMode::Decimal, Date);
  // The other file's name, the number of differing cells, and the labels of rows found only in the
  // other module.
  report.Comparison = TReportComparison{
      QStringLiteral("o&<ther>.mod"), 3, {QStringLiteral("200 Multi-Zone Error Rate"), QStringLiteral("224 <x>")}};
  const QString html = ReportHtml(report);
  // The comparison adds a note only: the table keeps this module's 19 rows.
  EXPECT_EQ(TableRows(html).size(), 6 + 1 + 19); // no row of the other module in the table
  EXPECT_TRUE(PlainText(html).contains(QStringLiteral(
      "Compared with o&<ther>.mod: 3 cells differ. Only in the other module: 200 Multi-Zone Error Rate; 224 <x>.")))
      << html.toStdString();
  // The other name's brackets are escaped.
  EXPECT_FALSE(html.contains(QStringLiteral("<ther>")));
  report.Comparison->DifferingCells = 1;
  report.Comparison->OnlyInOther.clear();
  // With one cell the verb is singular, and with no rows only in the other module that sentence is
  // left out, so the line ends right after the count.
  EXPECT_TRUE(PlainText(ReportHtml(report)).contains(QStringLiteral("Compared with o&<ther>.mod: 1 cell differs.\n")));
}

TEST(Report, CaseFieldNamesInAnyLetterCase) {
  const struct {
    const char *name;
    std::optional<TCaseField> field;
  } cases[] = {{"model", TCaseField::Model}, {"SERIAL", TCaseField::Serial},
               {"Case", TCaseField::Case},   {"tEcHnIcIaN", TCaseField::Technician},
               {"note", TCaseField::Note},   {"notes", std::nullopt},
               {"", std::nullopt},           {"drive", std::nullopt}};
  // Names match whole and in any letter case: "notes", an empty name and an unknown word give no
  // field.
  for (const auto &c : cases)
    EXPECT_EQ(CaseFieldOf(QLatin1String(c.name)), c.field) << c.name;
  // Serial and note differ from drive to drive: not remembered.
  for (const TCaseFieldInfo &info : CaseFields)
    EXPECT_EQ(info.Remembered, info.Field != TCaseField::Serial && info.Field != TCaseField::Note) << info.Name;
}
