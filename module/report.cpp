// The module report's content.
#include "module/report.h"

#include <QFileInfo>

namespace module {

namespace {

// The report's own last column, after the list's.
constexpr int NoteWidth = 11;

QString Escaped(const QString &text) { return text.toHtmlEscaped(); }

QString InfoRow(const QString &caption, const QString &valueHtml) {
  return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>\n").arg(Escaped(caption), valueHtml);
}

QString RowNote(const TReportRow &row) {
  QStringList notes;
  if (row.Failing)
    notes << QStringLiteral("failing");
  if (row.Hidden)
    notes << QStringLiteral("hidden");
  return notes.join(QStringLiteral(", "));
}

} // namespace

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
  for (const TAttributeEntry &entry : attributes.Entries)
    report.Rows.push_back({AttributeCells(entry, mode), entry.Failing(), entry.Hidden()});
  return report;
}

QString ReportHtml(const TReport &report) {
  const QString title = QStringLiteral("Module report: ") + report.FileName;
  QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
                                "<body style=\"font-family: sans-serif; font-size: 7pt;\">\n"
                                "<h2 style=\"font-size: 13pt;\">%1</h2>\n")
                     .arg(Escaped(title));

  const QString checksum = Escaped(ChecksumText(report.Checksum));
  html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">\n");
  html += InfoRow(QStringLiteral("File"), Escaped(report.FileName));
  html += InfoRow(QStringLiteral("Date"), Escaped(report.Date.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
  html += InfoRow(QStringLiteral("Format"), Escaped(GenerationName(report.Generation)));
  html += InfoRow(QStringLiteral("Section"), Escaped(report.SectionLabel));
  html += InfoRow(QStringLiteral("Checksum"), report.Checksum.Right() ? checksum
                                                                      : QStringLiteral("<span style=\"color: #d00000; "
                                                                                       "font-weight: bold;\">%1</span>")
                                                                            .arg(checksum));
  html += QStringLiteral("</table>\n<p></p>\n");

  html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\">\n<tr>");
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
  int hidden = 0;
  for (const TReportRow &row : report.Rows) {
    failing += row.Failing;
    hidden += row.Hidden;
    // Failing rows in red as in the list; hidden ones greyed and in italics.
    QString style;
    if (row.Failing)
      style = QStringLiteral(" style=\"color: #d00000; font-weight: bold;\"");
    else if (row.Hidden)
      style = QStringLiteral(" style=\"color: #707070; font-style: italic;\"");
    html += QStringLiteral("<tr%1>").arg(style);
    for (int c = 0; c < AttributeColumnCount; ++c) {
      const bool right = AttributeColumns[c].ReportAlignment.testFlag(Qt::AlignRight);
      html += QStringLiteral("<td%1>%2</td>")
                  .arg(right ? QStringLiteral(" align=\"right\"") : QString(), Escaped(row.Cells[c]));
    }
    html += QStringLiteral("<td>%1</td></tr>\n").arg(RowNote(row));
  }
  html += QStringLiteral("</table>\n");
  html += QStringLiteral("<p>%1 attributes, %2 failing (value at or below its threshold), %3 hidden "
                         "(flag bit 7: the drive does not report it).</p>\n")
              .arg(report.Rows.size())
              .arg(failing)
              .arg(hidden);
  html += QStringLiteral("</body></html>\n");
  return html;
}

std::optional<TReportFormat> ReportFormatOf(const QString &path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
    return TReportFormat::Html;
  if (suffix == QLatin1String("pdf"))
    return TReportFormat::Pdf;
  return std::nullopt;
}

} // namespace module
