// SPDX-License-Identifier: GPL-3.0-or-later
// The case fields asked before a report is exported: drive model, serial
// number, case number, technician and a note. Those that stay the same from
// drive to drive are remembered beside the window's settings.
#pragma once

#include "module/report.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QPlainTextEdit;

class TCaseFieldsDialog : public QDialog {
  Q_OBJECT
public:
  TCaseFieldsDialog(QWidget *parent, const module::TCaseFields &fields);

  [[nodiscard]] module::TCaseFields Fields() const;

  // One editor per field in the table's order; the note is the text box.
  std::array<QLineEdit *, module::CaseFieldCount> edFields{};
  QPlainTextEdit *edNote = nullptr;
};

namespace casefields {

// The remembered fields, the others empty.
[[nodiscard]] module::TCaseFields Remembered();
// Keeps the fields that are remembered; the others are not stored.
void Remember(const module::TCaseFields &fields);

} // namespace casefields
