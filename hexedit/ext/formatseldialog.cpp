// SPDX-License-Identifier: GPL-3.0-or-later
// The format selection dialog.
#include "hexedit/ext/formatseldialog.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

using namespace hexclip;

int TFormatSelDialog::LastChosenFormat = -1;

namespace {

// Item data role that holds the format number as an int, apart from the display text, so two
// formats with the same name still map back to their own numbers.
constexpr int FormatRole = Qt::UserRole + 1;

} // namespace

TFormatSelDialog::TFormatSelDialog(QWidget *owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Select data format"));
  const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  // Without any screen the dialog is sized from 1024 x 768, which gives a 256 x 192 dialog.
  const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
  const int width = screenSize.width() / 4;
  const int height = screenSize.height() / 4;
  setFixedSize(width, height);

  btOK = new QPushButton(QStringLiteral("OK"), this);
  btOK->setDefault(true);
  btOK->setEnabled(false);
  btOK->resize(btOK->sizeHint());
  // OK sits at the bottom left, 8 pixels above the bottom edge; Cancel takes the same y at the
  // right.
  btOK->move(16, height - btOK->height() - 8);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

  btCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btCancel->resize(btCancel->sizeHint());
  btCancel->move(width - btCancel->width() - 16, btOK->y());
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

  cbHexText = new QCheckBox(QStringLiteral("Hex text"), this);
  cbHexText->setEnabled(false);
  cbHexText->setGeometry(btOK->x(), btCancel->y() - cbHexText->sizeHint().height() - 8, width - btOK->x(),
                         cbHexText->sizeHint().height());

  lbFormats = new QListWidget(this);
  // The list gets what is left above the check box: the dialog height minus the button and box
  // heights and three 8-pixel gaps.
  lbFormats->setGeometry(0, 0, width, height - btCancel->height() - cbHexText->height() - 24);
  // Any change of current row updates whether the hex box can be used; a double click accepts with
  // that item current.
  connect(lbFormats, &QListWidget::currentRowChanged, this, &TFormatSelDialog::EntryClicked);
  connect(lbFormats, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

  if (owner) {
    const QRect frame = owner->window()->frameGeometry();
    move(frame.center() - rect().center());
  }
}

QString TFormatSelDialog::FormatName(TClipFormat format) {
  // Standard formats show their table name; others use the registered name, cut to 512 characters
  // and trimmed, and a format with no name shows its number, e.g. "(49152)".
  if (const TClipFormatRow *row = FormatRow(format); row && row->Standard)
    return QLatin1StringView(row->Name);
  const QString name = RegisteredFormatName(format).left(512).trimmed();
  return name.isEmpty() ? QStringLiteral("(%1)").arg(format) : name;
}

void TFormatSelDialog::AddFormat(TClipFormat format) {
  auto *item = new QListWidgetItem(FormatName(format));
  item->setData(FormatRole, int(format));
  lbFormats->addItem(item);
  btOK->setEnabled(true);
}

void TFormatSelDialog::SelectInitialEntry() {
  // With no entry matching LastChosenFormat the first row is used; if several match, the last one
  // wins.
  int row = 0;
  for (int i = 0; i < lbFormats->count(); ++i)
    if (lbFormats->item(i)->data(FormatRole).toInt() == LastChosenFormat)
      row = i;
  if (lbFormats->count() > 0)
    lbFormats->setCurrentRow(row);
  // Also called on an empty list, where SelectedFormat is 0 and the hex box stays disabled.
  EntryClicked();
}

TClipFormat TFormatSelDialog::SelectedFormat() const {
  const QListWidgetItem *item = lbFormats->currentItem();
  // 0 when there is no current item or the current item is not selected.
  return item && item->isSelected() ? TClipFormat(item->data(FormatRole).toInt()) : 0;
}

void TFormatSelDialog::EntryClicked() { cbHexText->setEnabled(IsHexTextFormat(SelectedFormat())); }

bool ExecuteFormatSelDialog(QWidget *owner, const std::vector<TClipFormat> &candidates, TClipFormat &format,
                            bool &hexText) {
  TFormatSelDialog dialog(owner);
  // The caller's value is read back only for a hex text format; for any other format hexText is
  // left as it came in.
  dialog.cbHexText->setChecked(hexText);
  for (const TClipFormat candidate : candidates)
    dialog.AddFormat(candidate);
  dialog.SelectInitialEntry();
  if (dialog.exec() != QDialog::Accepted)
    return false;
  const TClipFormat chosen = dialog.SelectedFormat();
  // An accept with nothing selected fails and leaves format and hexText untouched.
  if (!chosen)
    return false;
  format = chosen;
  if (IsHexTextFormat(chosen))
    hexText = dialog.cbHexText->isChecked();
  TFormatSelDialog::LastChosenFormat = chosen;
  return true;
}
