// SPDX-License-Identifier: GPL-3.0-or-later
// The module report's content.
#include "module/report.h"

#include <QFileInfo>
#include <algorithm>

namespace module {

namespace {

// The report's own last column, after the list's.
constexpr int NoteWidth = 11;

// Every piece of module or user text goes through this before it is put into the HTML.
QString Escaped(const QString &text) { return text.toHtmlEscaped(); }

// A caption and its value, as HTML cells.
struct TFact {
  QString Caption;
  // The value is already HTML: cells inserts it as it stands, so whoever fills it escapes what
  // needs it.
  QString ValueHtml;
};

// A row is either failing now or failed in the past, never both, and hidden comes after either; a
// hidden past failure reads "failed in the past, hidden". The note is empty when none applies.
QString RowNote(const TReportRow &row) {
  QStringList notes;
  if (row.WhenFailed == TWhenFailed::Now)
    notes << QStringLiteral("failing");
  else if (row.WhenFailed == TWhenFailed::Past)
    notes << QStringLiteral("failed in the past");
  if (row.Hidden)
    notes << QStringLiteral("hidden");
  return notes.join(QStringLiteral(", "));
}

// The row colours, as the list draws them and the legend names them.
const char FailingStyle[] = "color: #d00000; font-weight: bold;";
const char PastStyle[] = "color: #b05000; font-weight: bold;";
const char HiddenStyle[] = "color: #707070; font-style: italic;";

// The html is inserted as it stands, so it must already be escaped.
QString Styled(const char *style, const QString &html) {
  return QStringLiteral("<span style=\"%1\">%2</span>").arg(QLatin1StringView(style), html);
}

// Newlines of a note stay lines.
QString MultiLine(const QString &text) {
  // Escaping comes first so that the <br> added afterwards stays markup. Turning CRLF into LF
  // first means a CRLF break gives one <br> with no stray carriage return.
  return Escaped(text)
      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString Legend(TDisplayMode mode) {
  QString flags;
  static const char *const names[8][2] = {{"L", "life critical"}, {"Pf", "pre-failure"},  {"Pr", "performance related"},
                                          {"Er", "error rate"},   {"C", "event counter"}, {"S", "self-preserving"},
                                          {"U", "unknown"},       {"H", "hidden"}};
  // Lists the eight flag bits, each with its short and long name and its value in two hex digits:
  // bit 0 is (01), bit 7 is (80).
  for (int bit = 0; bit < 8; ++bit)
    flags += QStringLiteral("%1<b>%2</b> %3 (%4)")
                 .arg(bit == 0 ? QString() : QStringLiteral(", "), QLatin1StringView(names[bit][0]),
                      QLatin1StringView(names[bit][1]))
                 .arg(1 << bit, 2, 16, QLatin1Char('0'));
  return QStringLiteral("<p style=\"font-size: 6pt; margin-top: 4px;\"><b>Legend.</b> <b>Health</b>: 1 to 11 stars, "
                        "one more for every tenth of the way the "
                        "value stands above its threshold (a single star: at the threshold or below). "
                        "<b>Flags</b>: %1; %2. %3: the value is at or below its threshold. %4: the worst value "
                        "reached the threshold, the value is above it now. %5: the drive does not report the "
                        "attribute (flag bit 7).</p>\n")
      .arg(flags,
           mode == TDisplayMode::Hex ? QStringLiteral("the column shows the sum of the bit values in hexadecimal")
                                     : QStringLiteral("the column names the bits that are set"),
           Styled(FailingStyle, QStringLiteral("Failing")), Styled(PastStyle, QStringLiteral("Failed in the past")),
           Styled(HiddenStyle, QStringLiteral("Hidden")));
}

// Uses the singular for exactly one differing cell; the lines found only in the other module are
// escaped and joined with "; ".
QString ComparisonNote(const TReportComparison &comparison) {
  QString note =
      QStringLiteral("<p><b>Compared with %1</b>: %2.")
          .arg(Escaped(comparison.OtherFile), comparison.DifferingCells == 1
                                                  ? QStringLiteral("1 cell differs")
                                                  : QStringLiteral("%1 cells differ").arg(comparison.DifferingCells));
  if (!comparison.OnlyInOther.isEmpty()) {
    QStringList escaped;
    for (const QString &line : comparison.OnlyInOther)
      escaped << Escaped(line);
    note += QStringLiteral(" Only in the other module: ") + escaped.join(QStringLiteral("; ")) + QLatin1Char('.');
  }
  return note + QStringLiteral("</p>\n");
}

} // namespace

// Case-insensitive lookup of a case field by Name; the first match wins, and an unknown name gives
// nullopt.
std::optional<TCaseField> CaseFieldOf(const QString &name) {
  for (const TCaseFieldInfo &info : CaseFields)
    if (name.compare(QLatin1StringView(info.Name), Qt::CaseInsensitive) == 0)
      return info.Field;
  return std::nullopt;
}

// Decodes the image once and keeps only the file-name part of the path. Each attribute becomes its
// cells in the given mode plus its failure state and hidden flag. Case and Comparison stay at
// their defaults.
TReport ModuleReport(const QString &fileName, const QByteArray &image, TDisplayMode mode, const QDateTime &date) {
  TSectionTable table;
  TDirectoryInfo info;
  const TAttributeTable attributes = DecodeModule(image, table, info);
  TReport report;
  report.FileName = QFileInfo(fileName).fileName();
  report.Date = date;
  report.Generation = info.Generation;
  report.SectionLabel = attributes.Label;
  report.Checksum = ChecksumState(image);
  report.Mode = mode;
  for (const TAttributeEntry &entry : attributes.Entries)
    report.Rows.push_back({AttributeCells(entry, mode), entry.WhenFailed(), entry.Hidden()});
  return report;
}

QString ReportHtml(const TReport &report) {
  const QString title = QStringLiteral("Module report: ") + report.FileName;
  QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
                                "<body style=\"font-family: sans-serif; font-size: 7pt;\">\n"
                                "<h2 style=\"font-size: 13pt; margin-top: 0px; margin-bottom: 6px;\">%1</h2>\n")
                     .arg(Escaped(title));

  const QString checksum = Escaped(ChecksumText(report.Checksum));
  const std::vector<TFact> moduleFacts = {
      {QStringLiteral("File"), Escaped(report.FileName)},
      {QStringLiteral("Date"), Escaped(report.Date.toString(QStringLiteral("yyyy-MM-dd HH:mm")))},
      {QStringLiteral("Format"), Escaped(GenerationName(report.Generation))},
      {QStringLiteral("Section"), Escaped(report.SectionLabel)},
      {QStringLiteral("Checksum"), report.Checksum.Right() ? checksum : Styled(FailingStyle, checksum)},
      {QStringLiteral("Numbers"), report.Mode == TDisplayMode::Hex
                                      ? QStringLiteral("hexadecimal (ID, Value, Worst, Thresh, RAW, Flags)")
                                      : QStringLiteral("decimal")},
  };
  std::vector<TFact> caseFacts;
  // Blank case fields are left out; the rest are trimmed and keep their line breaks.
  for (const TCaseFieldInfo &info : CaseFields) {
    const QString value = report.Case[size_t(info.Field)].trimmed();
    if (!value.isEmpty())
      caseFacts.push_back({QLatin1StringView(info.Caption), MultiLine(value)});
  }
  // The shorter list is padded with empty cells, so 6 module facts and 2 case facts give 6 rows,
  // the last four with an empty right half.
  const auto cells = [](const std::vector<TFact> &facts, size_t i) {
    return i < facts.size()
               ? QStringLiteral("<td><b>%1</b></td><td>%2</td>").arg(Escaped(facts[i].Caption), facts[i].ValueHtml)
               : QStringLiteral("<td></td><td></td>");
  };
  // The module's facts on the left, the case's beside them: a full table
  // still fits one page.
  html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">\n");
  for (size_t i = 0; i < std::max(moduleFacts.size(), caseFacts.size()); ++i) {
    html += QStringLiteral("<tr>") + cells(moduleFacts, i);
    // The spacer column and the case half appear only when there are case facts.
    if (!caseFacts.empty())
      html += QStringLiteral("<td width=\"24\"></td>") + cells(caseFacts, i);
    html += QStringLiteral("</tr>\n");
  }
  html += QStringLiteral("</table>\n<p style=\"margin: 0px;\"></p>\n");

  html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">\n<tr>");
  // Percentages of the page width: the text document gives a column no
  // more than it is told, and a name that wraps costs the page a line.
  const auto heading = [&](int width, const char *text) {
    html +=
        QStringLiteral("<th width=\"%1%\" style=\"white-space: nowrap;\">%2</th>").arg(width).arg(QLatin1String(text));
  };
  for (const TAttributeColumn &column : AttributeColumns)
    heading(column.ReportWidth, column.Title);
  heading(NoteWidth, "Note");
  html += QStringLiteral("</tr>\n");
  int failing = 0;
  int past = 0;
  int hidden = 0;
  for (const TReportRow &row : report.Rows) {
    // Each bool adds 0 or 1 to its count.
    failing += row.WhenFailed == TWhenFailed::Now;
    past += row.WhenFailed == TWhenFailed::Past;
    hidden += row.Hidden;
    // Failing rows in red as in the list, failed ones in their own colour;
    // hidden ones greyed and in italics.
    const char *style = row.WhenFailed == TWhenFailed::Now    ? FailingStyle
                        : row.WhenFailed == TWhenFailed::Past ? PastStyle
                        : row.Hidden                          ? HiddenStyle
                                                              : nullptr;
    html += style ? QStringLiteral("<tr style=\"%1\">").arg(QLatin1StringView(style)) : QStringLiteral("<tr>");
    for (int c = 0; c < AttributeColumnCount; ++c) {
      const bool right = AttributeColumns[c].ReportAlignment.testFlag(Qt::AlignRight);
      html += QStringLiteral("<td%1>%2</td>")
                  .arg(right ? QStringLiteral(" align=\"right\"") : QString(), Escaped(row.Cells[c]));
    }
    // RowNote yields only fixed words, so it is inserted unescaped.
    html += QStringLiteral("<td>%1</td></tr>\n").arg(RowNote(row));
  }
  html += QStringLiteral("</table>\n");
  html += QStringLiteral("<p>%1 attributes, %2 failing (value at or below its threshold), %3 failed in the past, "
                         "%4 hidden (flag bit 7: the drive does not report it).</p>\n")
              .arg(report.Rows.size())
              .arg(failing)
              .arg(past)
              .arg(hidden);
  if (report.Comparison)
    html += ComparisonNote(*report.Comparison);
  html += Legend(report.Mode);
  html += QStringLiteral("</body></html>\n");
  return html;
}

std::optional<TReportFormat> ReportFormatOf(const QString &path) {
  // Only the last suffix counts, compared in lower case: "Report.HTM" is HTML, "a.pdf.html" is
  // HTML, and any other suffix gives nullopt.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
    return TReportFormat::Html;
  if (suffix == QLatin1String("pdf"))
    return TReportFormat::Pdf;
  return std::nullopt;
}

} // namespace module
