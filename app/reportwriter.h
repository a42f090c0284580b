// SPDX-License-Identifier: GPL-3.0-or-later
// Lays out a module report with Qt's text document and writes it as a
// self-contained HTML file or a one-page PDF. Needs a GUI application (for
// the fonts) but no window and no display.
#pragma once

#include <QLocale>
#include <QPageSize>
#include <QString>

namespace report {

// The format follows the suffix of path (module::ReportFormatOf); any other
// suffix raises. File errors raise EFCreateError or EWriteError, and the
// file in place is then left as it was.
// A PDF is printed on the paper of the user's locale: Letter where it
// measures in US units, A4 elsewhere.
void WriteReport(const QString &html, const QString &path, const QLocale &locale = QLocale());

[[nodiscard]] QPageSize::PageSizeId ReportPageSize(const QLocale &locale);

} // namespace report
