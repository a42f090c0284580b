// The report of a module that can be handed to a customer: file, date,
// format, section label, checksum state and the attribute table as the list
// shows it. Its content is built here, headless, as HTML that Qt's text
// document understands; laying it out as a file is the writer's part.
#pragma once

#include "module/attributecolumns.h"
#include "module/attributes.h"
#include "module/moduleformat.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace module {

struct TReportRow {
  TAttributeCells Cells;
  bool Failing = false;
  bool Hidden = false;
};

struct TReport {
  QString FileName; // as the report names it: without the folder
  QDateTime Date;
  TGeneration Generation = TGeneration::Older;
  QString SectionLabel;
  TChecksumState Checksum;
  std::vector<TReportRow> Rows;
};

// The report of image as opening it shows it in mode. Raises EReadError when
// it cannot be decoded.
[[nodiscard]] TReport ModuleReport(const QString &fileName, const QByteArray &image, TDisplayMode mode,
                                   const QDateTime &date);

// The report as one HTML page, everything inline.
[[nodiscard]] QString ReportHtml(const TReport &report);

enum class TReportFormat { Html, Pdf };
// From the file name's suffix (.html, .htm, .pdf, any case); nothing for any
// other.
[[nodiscard]] std::optional<TReportFormat> ReportFormatOf(const QString &path);

} // namespace module
