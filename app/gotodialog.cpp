// SPDX-License-Identifier: GPL-3.0-or-later
// The go-to dialog.
#include "app/gotodialog.h"

#include "hexedit/model/gotooffset.h"
#include "hexedit/model/numbertext.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The caret and the data size are kept for accept, where relative and "end" targets are resolved;
// any given text pre-fills the edit and is selected, so typing replaces it.
TGotoDialog::TGotoDialog(QWidget *parent, qint64 caret, qint64 dataSize, const QString &text)
    : QDialog(parent), caret_(caret), dataSize_(dataSize) {
  setWindowTitle(QStringLiteral("Go to Offset"));
  auto *layout = new QVBoxLayout(this);
  // The upper bound is shown twice: in decimal, then as HexNumberText writes it.
  auto *prompt = new QLabel(QStringLiteral("Offset from 0 to %1 (%2): 0x1F0, 1F0h or $1F0 in hex, 496 in decimal, "
                                           "+16 or -16 from the caret, or end")
                                .arg(dataSize)
                                .arg(HexNumberText(dataSize)),
                            this);
  prompt->setWordWrap(true);
  edOffset = new QLineEdit(text, this);
  edOffset->selectAll();
  prompt->setBuddy(edOffset);
  laError = new QLabel(this);
  laError->setWordWrap(true);
  laError->setStyleSheet(QStringLiteral("color: #C00000"));
  // Hidden until the first refused input.
  laError->setVisible(false);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(prompt);
  layout->addWidget(edOffset);
  layout->addWidget(laError);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TGotoDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TGotoDialog::reject);
  setMinimumWidth(380);
}

QString TGotoDialog::Text() const { return edOffset->text(); }

// The parsed text is refused without closing: the parser's error is shown and the text reselected
// for retyping. Only a valid target is stored before closing, so Offset stays -1 after Cancel.
void TGotoDialog::accept() {
  const TGotoOffset target = ParseGotoOffset(edOffset->text(), caret_, dataSize_);
  if (!target.Ok()) {
    laError->setText(target.Error);
    laError->setVisible(true);
    edOffset->selectAll();
    edOffset->setFocus();
    return;
  }
  offset_ = target.Offset;
  QDialog::accept();
}
