// SPDX-License-Identifier: GPL-3.0-or-later
// The Find and Replace dialogs.
#include "app/finddialogs.h"

#include "hexedit/model/codepages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An empty runner means that Run shows the dialog modally itself; SetDialogRunner with an empty
// function restores that.
TDialogRunner &Runner() {
  static TDialogRunner runner;
  return runner;
}

// With a runner set, its return value stands for the dialog's result: nothing is shown and the
// owner's activation is left as it was.
int Run(QDialog &dialog) {
  if (Runner())
    return Runner()(dialog);
  const int result = dialog.exec();
  // Give the window back its activation, so that its shortcuts (F3) work at
  // once even where no window manager hands it back.
  if (QWidget *owner = dialog.parentWidget())
    owner->window()->activateWindow();
  return result;
}

// Sized in pixels rather than points, so the dialog's metrics do not follow the screen's DPI; the
// style hint picks a sans-serif face where this family is not installed.
QFont DialogFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

// Fixed size with only a title and a close button: no minimise, maximise or resize.
void SetUpFrame(QDialog &dialog, const QString &caption) {
  dialog.setWindowTitle(caption);
  dialog.setFont(DialogFont());
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
}

// A fixed dialog border: the designed client size, or what the controls
// need where the fonts are wider.
void FixSize(QDialog &dialog, int height) { dialog.setFixedSize(dialog.sizeHint().expandedTo(QSize(310, height))); }

// Partially checked stands for "not decided by the user"; DecideIsText then judges the input
// itself.
QCheckBox *ThreeState(const QString &text, QWidget *parent) {
  auto *box = new QCheckBox(text, parent);
  box->setTristate(true);
  box->setCheckState(Qt::PartiallyChecked);
  return box;
}

// A grayed box has not been decided by the user: the input decides.
bool DecideIsText(const QCheckBox *box, const QString &input) {
  // For example, a grayed box with "hello" gives text, since 'h' is no hex digit, while "1F 20"
  // and even "face" give bytes.
  if (box->checkState() == Qt::PartiallyChecked)
    return !IsHexText(input);
  return box->checkState() == Qt::Checked;
}

} // namespace

void SetDialogRunner(TDialogRunner runner) { Runner() = std::move(runner); }

// Empty or blank-only input is not hex. Otherwise every character must be a hex digit of either
// case or a plain space: "12 ab" passes, while "12\tab" and "0x12" fail.
bool IsHexText(const QString &text) {
  if (text.trimmed().isEmpty())
    return false;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    const bool hex = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
    if (!hex && u != u' ')
      return false;
  }
  return true;
}

TdlgFind::TdlgFind(QWidget *parent) : QDialog(parent) {
  SetUpFrame(*this, QStringLiteral("Find"));
  Label1 = new QLabel(QStringLiteral("Enter text or hex data to search for:"), this);
  edFind = new QLineEdit(this);
  cbText = ThreeState(QStringLiteral("Find text"), this);
  cbNoCase = new QCheckBox(QStringLiteral("Ignore case"), this);
  Button1 = new QPushButton(QStringLiteral("Find"), this);
  Button1->setDefault(true);
  // Stays disabled until edFindChange sees text, so an empty search cannot be accepted.
  Button1->setEnabled(false);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);

  auto *layout = new QGridLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(Label1, 0, 0, 1, 2);
  layout->addWidget(edFind, 1, 0);
  layout->addWidget(Button1, 1, 1);
  auto *boxes = new QHBoxLayout;
  boxes->addWidget(cbText);
  boxes->addWidget(cbNoCase);
  boxes->addStretch(1);
  layout->addLayout(boxes, 2, 0);
  layout->addWidget(Button2, 2, 1);

  connect(edFind, &QLineEdit::textChanged, this, &TdlgFind::edFindChange);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  edFind->setFocus();
  // At least 310 by 98 pixels, or larger where the controls' size hint asks for more.
  FixSize(*this, 98);
}

// Any non-empty text enables Find, blanks only included.
void TdlgFind::edFindChange() { Button1->setEnabled(!edFind->text().isEmpty()); }

TdlgReplace::TdlgReplace(QWidget *parent) : QDialog(parent) {
  SetUpFrame(*this, QStringLiteral("Replace"));
  Label1 = new QLabel(QStringLiteral("Enter text or hex data to search for:"), this);
  edFind = new QLineEdit(this);
  cbFindText = ThreeState(QStringLiteral("Find text"), this);
  cbNoCase = new QCheckBox(QStringLiteral("Ignore case"), this);
  Label2 = new QLabel(QStringLiteral("Enter replacement text or hex data:"), this);
  edReplace = new QLineEdit(this);
  cbReplaceText = ThreeState(QStringLiteral("Is text"), this);
  Button1 = new QPushButton(QStringLiteral("&Replace"), this);
  Button1->setDefault(true);
  Button1->setEnabled(false);
  Button3 = new QPushButton(QStringLiteral("Replace &All"), this);
  Button3->setEnabled(false);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);

  auto *layout = new QGridLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(Label1, 0, 0);
  layout->addWidget(edFind, 1, 0);
  auto *findBoxes = new QHBoxLayout;
  findBoxes->addWidget(cbFindText);
  findBoxes->addWidget(cbNoCase);
  findBoxes->addStretch(1);
  layout->addLayout(findBoxes, 2, 0);
  layout->addWidget(Label2, 3, 0);
  layout->addWidget(edReplace, 4, 0);
  layout->addWidget(cbReplaceText, 5, 0);
  auto *buttons = new QVBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button3);
  buttons->addWidget(Button2);
  buttons->addStretch(1);
  // The button column spans rows 1 to 5, beside both edits and the check boxes.
  layout->addLayout(buttons, 1, 1, 5, 1);

  connect(edFind, &QLineEdit::textChanged, this, &TdlgReplace::edFindChange);
  // Edits to the replacement re-run the same check, but only the search text decides: an empty
  // replacement is allowed.
  connect(edReplace, &QLineEdit::textChanged, this, &TdlgReplace::edFindChange);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button3, &QPushButton::clicked, this, &TdlgReplace::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  edFind->setFocus();
  FixSize(*this, 165);
}

void TdlgReplace::edFindChange() {
  const bool any = !edFind->text().isEmpty();
  Button1->setEnabled(any);
  Button3->setEnabled(any);
}

// The flag is set before accept, so the caller reads ReplaceAll as true once the dialog has
// closed.
void TdlgReplace::Button3Click() {
  ReplaceAllClicked = true;
  accept();
}

bool ExecuteFindDialog(TFindRec &rec, QWidget *parent) {
  TdlgFind dialog(parent);
  dialog.edFind->setText(rec.FindText);
  // A remembered choice is restored only with remembered text; a first use keeps the box grayed
  // and lets the input decide.
  if (!rec.FindText.isEmpty())
    dialog.cbText->setCheckState(rec.IsText ? Qt::Checked : Qt::Unchecked);
  dialog.cbNoCase->setChecked(rec.IgnoreCase);
  // On cancel the record is left untouched, so the next dialog reopens with the earlier search.
  if (Run(dialog) != QDialog::Accepted)
    return false;
  rec.FindText = dialog.edFind->text();
  rec.IsText = DecideIsText(dialog.cbText, rec.FindText);
  // FindData is the text converted by codepages::StringToAnsi, whatever IsText decided.
  rec.FindData = codepages::StringToAnsi(rec.FindText);
  rec.IgnoreCase = dialog.cbNoCase->isChecked();
  return true;
}

bool ExecuteReplaceDialog(TReplaceRec &rec, QWidget *parent) {
  TdlgReplace dialog(parent);
  dialog.edFind->setText(rec.FindText);
  dialog.edReplace->setText(rec.ReplaceText);
  if (!rec.FindText.isEmpty())
    dialog.cbFindText->setCheckState(rec.FindIsText ? Qt::Checked : Qt::Unchecked);
  if (!rec.ReplaceText.isEmpty())
    dialog.cbReplaceText->setCheckState(rec.ReplaceIsText ? Qt::Checked : Qt::Unchecked);
  dialog.cbNoCase->setChecked(rec.IgnoreCase);
  if (Run(dialog) != QDialog::Accepted)
    return false;
  rec.FindText = dialog.edFind->text();
  rec.FindIsText = DecideIsText(dialog.cbFindText, rec.FindText);
  rec.ReplaceText = dialog.edReplace->text();
  rec.ReplaceIsText = DecideIsText(dialog.cbReplaceText, rec.ReplaceText);
  rec.FindData = codepages::StringToAnsi(rec.FindText);
  rec.ReplaceData = codepages::StringToAnsi(rec.ReplaceText);
  rec.IgnoreCase = dialog.cbNoCase->isChecked();
  // Each call builds a new dialog, so this is false unless "Replace All" closed this one.
  rec.ReplaceAll = dialog.ReplaceAllClicked;
  return true;
}
