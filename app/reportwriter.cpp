// SPDX-License-Identifier: GPL-3.0-or-later
// Writing module reports.
#include "app/reportwriter.h"

#include "base/atomicfile.h"
#include "base/exceptions.h"
#include "module/report.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>

namespace report {

namespace {

// The text document writes its title back as plain text, so a file name
// with "&" or "<" in it would be read as markup; the body escapes its texts.
QString TitleEscaped(QString html, const QTextDocument &document) {
  const QString title = document.metaInformation(QTextDocument::DocumentTitle);
  const QString written = QStringLiteral("<title>") + title + QStringLiteral("</title>");
  const qsizetype at = html.indexOf(QStringLiteral("<title>"));
  if (at >= 0 && QStringView(html).mid(at).startsWith(written))
    html.replace(at, written.size(), QStringLiteral("<title>") + title.toHtmlEscaped() + QStringLiteral("</title>"));
  return html;
}

} // namespace

QPageSize::PageSizeId ReportPageSize(const QLocale &locale) {
  return locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

void WriteReport(const QString &html, const QString &path, const QLocale &locale) {
  const std::optional<module::TReportFormat> format = module::ReportFormatOf(path);
  if (!format)
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". A report is written as .html or .pdf.").arg(path));
  QTextDocument document;
  document.setHtml(html);
  if (*format == module::TReportFormat::Html) {
    atomicfile::WriteAll(path, TitleEscaped(document.toHtml(), document).toUtf8());
    return;
  }
  // Laid out in memory first, so that the file is replaced only by a whole
  // document.
  QByteArray pdf;
  {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(ReportPageSize(locale)));
    writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    writer.setResolution(96);
    writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
    writer.setCreator(QStringLiteral("Tarvel"));
    document.print(&writer);
  }
  atomicfile::WriteAll(path, pdf);
}

} // namespace report
