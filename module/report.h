// SPDX-License-Identifier: GPL-3.0-or-later
// The report of a module that can be handed to a customer: file, date,
// format, section label, checksum state, the numbers' base, the case fields,
// the attribute table as the list shows it, a comparison shown there, and a
// legend. Its content is built here, headless, as HTML that Qt's text
// document understands; laying it out as a file is the writer's part.
#pragma once

#include "module/attributecolumns.h"
#include "module/attributes.h"
#include "module/moduleformat.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <iterator>
#include <optional>
#include <vector>

namespace module {

struct TReportRow {
  TAttributeCells Cells;
  TWhenFailed WhenFailed = TWhenFailed::Never;
  bool Hidden = false;
};

// The case a report belongs to, as the technician gives it; each may stay
// empty.
enum class TCaseField { Model, Serial, Case, Technician, Note };

struct TCaseFieldInfo {
  TCaseField Field;
  const char *Name;    // on the command line (--field NAME=VALUE) and in the settings
  const char *Caption; // in the report and the dialog
  bool Remembered;     // kept for the next report: not what differs per drive
};

inline constexpr TCaseFieldInfo CaseFields[] = {
    {TCaseField::Model, "model", "Drive model", true}, {TCaseField::Serial, "serial", "Serial number", false},
    {TCaseField::Case, "case", "Case number", true},   {TCaseField::Technician, "technician", "Technician", true},
    {TCaseField::Note, "note", "Note", false},
};
inline constexpr int CaseFieldCount = int(std::size(CaseFields));
using TCaseFields = std::array<QString, CaseFieldCount>;

// The field a command-line name stands for, in any letter case.
[[nodiscard]] std::optional<TCaseField> CaseFieldOf(const QString &name);

// What a comparison shown in the list adds to the report.
struct TReportComparison {
  QString OtherFile; // without the folder
  int DifferingCells = 0;
  // "ID name" of the attributes only the other module has; they are no rows
  // of this module's table.
  QStringList OnlyInOther;
};

struct TReport {
  QString FileName; // as the report names it: without the folder
  QDateTime Date;
  TGeneration Generation = TGeneration::Older;
  QString SectionLabel;
  TChecksumState Checksum;
  TDisplayMode Mode = TDisplayMode::Decimal; // of the numbers in the rows
  TCaseFields Case;
  std::vector<TReportRow> Rows;
  std::optional<TReportComparison> Comparison;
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
