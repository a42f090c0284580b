// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's status bar.
#include "app/statusbar.h"

#include <QLabel>

namespace {

// A new text lays the bar out again; an unchanged one is left alone.
void SetFieldText(QLabel *label, const QString &text) {
  if (label->text() != text)
    label->setText(text);
}

} // namespace

TMainStatusBar::TMainStatusBar(QWidget *parent) : QStatusBar(parent) {
  setSizeGripEnabled(true);
  lbOffset = AddLabel(TStatusPage::Hex);
  lbSelection = AddLabel(TStatusPage::Hex, 1);
  lbModified = AddLabel(TStatusPage::Hex);
  lbMode = AddLabel(TStatusPage::Hex);
  lbSize = AddLabel(TStatusPage::Hex);
  lbAttribute = AddLabel(TStatusPage::Attributes, 1);
  lbChecksum = AddLabel(TStatusPage::Attributes);
  ShowHexStatus(shown_);
  ApplyVisibility();
  // The permanent fields fill the bar: a message is drawn only in room
  // they leave, so the stretching ones step aside while it shows.
  connect(this, &QStatusBar::messageChanged, this, [this](const QString &message) {
    messageShown_ = !message.isEmpty();
    ApplyVisibility();
  });
}

QLabel *TMainStatusBar::AddLabel(TStatusPage page, int stretch) {
  auto *label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  AddField(page, label, stretch);
  return label;
}

void TMainStatusBar::AddField(TStatusPage page, QWidget *field, int stretch) {
  addPermanentWidget(field, stretch);
  fields_.push_back({page, field, stretch});
  field->setVisible(page == page_);
}

void TMainStatusBar::ShowPage(TStatusPage page) {
  if (page == page_)
    return;
  page_ = page;
  ApplyVisibility();
}

void TMainStatusBar::ApplyVisibility() {
  for (const TField &f : fields_)
    f.Widget->setVisible(f.Page == page_ && !(messageShown_ && f.Stretch > 0));
}

void TMainStatusBar::ShowHexStatus(const THexStatus &status) {
  if (anyShown_ && status == shown_)
    return;
  shown_ = status;
  anyShown_ = true;
  const THexStatusTexts t = HexStatusTexts(status);
  SetFieldText(lbOffset, t.Offset);
  SetFieldText(lbSelection, t.Selection);
  SetFieldText(lbMode, t.Mode);
  SetFieldText(lbSize, t.Size);
  SetFieldText(lbModified, t.Modified);
}

void TMainStatusBar::ShowAttribute(const QString &text) { SetFieldText(lbAttribute, text); }

void TMainStatusBar::ShowChecksum(const QString &text, bool right) {
  SetFieldText(lbChecksum, text);
  lbChecksum->setStyleSheet(right ? QString() : QStringLiteral("color: red;"));
}
