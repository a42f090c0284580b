// SPDX-License-Identifier: GPL-3.0-or-later
// The case fields dialog and the fields it remembers.
#include "app/casefieldsdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// Both Remembered and Remember build the key here, so a field saved by one is found by the other;
// each remembered field is one QSettings value under the "Report/" group, named by the field's
// Name.
QString SettingKey(const module::TCaseFieldInfo &info) {
  return QStringLiteral("Report/") + QLatin1StringView(info.Name);
}

} // namespace

// One form row per entry of module::CaseFields, in that table's order, each editor filled from
// fields at the index of the field's enum value. The note gets the multi-line box instead of a
// line edit, so its slot in edFields stays null.
TCaseFieldsDialog::TCaseFieldsDialog(QWidget *parent, const module::TCaseFields &fields) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Export Report"));
  auto *form = new QFormLayout;
  for (const module::TCaseFieldInfo &info : module::CaseFields) {
    const auto i = size_t(info.Field);
    const QString caption = QLatin1StringView(info.Caption) + QLatin1Char(':');
    if (info.Field == module::TCaseField::Note) {
      edNote = new QPlainTextEdit(fields[i], this);
      edNote->setTabChangesFocus(true);
      // Four text lines tall at the dialog's current font.
      edNote->setFixedHeight(fontMetrics().lineSpacing() * 4);
      form->addRow(caption, edNote);
      continue;
    }
    edFields[i] = new QLineEdit(fields[i], this);
    edFields[i]->setObjectName(QLatin1StringView(info.Name));
    edFields[i]->setMinimumWidth(280);
    form->addRow(caption, edFields[i]);
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Export..."));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// Every editor is read back trimmed, so a field of only spaces comes back empty. The note is read
// from edNote because its edFields slot is null.
module::TCaseFields TCaseFieldsDialog::Fields() const {
  module::TCaseFields fields;
  for (const module::TCaseFieldInfo &info : module::CaseFields) {
    const auto i = size_t(info.Field);
    fields[i] =
        info.Field == module::TCaseField::Note ? edNote->toPlainText().trimmed() : edFields[i]->text().trimmed();
  }
  return fields;
}

namespace casefields {

module::TCaseFields Remembered() {
  // Same organization and application names as Remember, so both reach the same store. A field not
  // marked Remembered, or never saved, stays an empty string.
  const QSettings settings(QStringLiteral("Tarvel"), QStringLiteral("Tarvel"));
  module::TCaseFields fields;
  for (const module::TCaseFieldInfo &info : module::CaseFields)
    if (info.Remembered)
      fields[size_t(info.Field)] = settings.value(SettingKey(info)).toString();
  return fields;
}

// Fields not marked Remembered are left out, so an old value stored for them is neither written
// nor cleared.
void Remember(const module::TCaseFields &fields) {
  QSettings settings(QStringLiteral("Tarvel"), QStringLiteral("Tarvel"));
  for (const module::TCaseFieldInfo &info : module::CaseFields)
    if (info.Remembered)
      settings.setValue(SettingKey(info), fields[size_t(info.Field)]);
}

} // namespace casefields
