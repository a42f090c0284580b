// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu bar, the keys that work anywhere in it (pages,
// parts of a page, Paste Over), and the remembered choices it applies: the
// hex or decimal display and the recently opened modules.
#include "app/attributespage.h"
#include "app/errorbox.h"
#include "app/hexpage.h"
#include "app/listview.h"
#include "app/mainwindow.h"
#include "app/statusbar.h"
#include "app/structurepanel.h"
#include "app/valuespanel.h"
#include "hexedit/ext/hexeditorex.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <utility>

namespace {

// How long a command's result stays in the status bar.
constexpr int MessageTimeoutMs = 8000;

// The key text of a menu item whose key belongs to the focused control: it
// shows beside the text, but is no shortcut of the window that would take
// the key from the editors.
QString WithKeyText(const QString &text, const QKeySequence &key) {
  return text + QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
}

// A menu item standing for an action of a page or a context menu: its own
// text with a mnemonic and the action's key text; choosing it triggers the
// action, so that the same handler runs. Checked and enabled state follow
// the action whenever the menu opens.
QAction *AddStandIn(QMenu *menu, const QString &text, QAction *original) {
  QAction *item = menu->addAction(original->shortcut().isEmpty() ? text : WithKeyText(text, original->shortcut()));
  item->setStatusTip(original->statusTip());
  item->setCheckable(original->isCheckable());
  QObject::connect(item, &QAction::triggered, original, [original] { original->trigger(); });
  QObject::connect(menu, &QMenu::aboutToShow, item, [item, original] {
    item->setEnabled(original->isEnabled());
    item->setChecked(original->isChecked());
  });
  return item;
}

bool IsEditor(const QWidget *widget) { return qobject_cast<const THexEditorEx *>(widget) != nullptr; }

// Whether widget can take the focus from the keyboard.
bool TakesFocus(const QWidget *widget) {
  return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// Puts the focus on part, or on the first of its controls that takes it.
bool FocusInto(QWidget *part) {
  if (!part->isVisible() || !part->isEnabled())
    return false;
  if (TakesFocus(part)) {
    part->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  for (QWidget *w = part->nextInFocusChain(); w && w != part; w = w->nextInFocusChain()) {
    if (!part->isAncestorOf(w))
      continue;
    if (TakesFocus(w)) {
      w->setFocus(Qt::ShortcutFocusReason);
      return true;
    }
  }
  return false;
}

// The Open Recent list shows whole paths: modules are mostly called 21.mod,
// and only their folders tell them apart.
QString RecentItemText(int index, const QString &path, const QFontMetrics &metrics) {
  const QString shown =
      metrics.elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle, 60 * metrics.averageCharWidth());
  return QStringLiteral("&%1 %2").arg(index + 1).arg(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

} // namespace

// ---------------------------------------------------------------- the menu bar

void TfmMain::CreateMenus() {
  CreateFileMenu();
  CreateEditMenu();
  CreateViewMenu();
  mmHelp = menuBar()->addMenu(QStringLiteral("&Help"));
  AddStandIn(mmHelp, QStringLiteral("&About Tarvel..."), miAbout);
  // The designed size is that of the pages and the status bar: the menu
  // bar comes on top of it.
  resize(width(), height() + menuBar()->sizeHint().height());

  miHexValue->setChecked(choices_.HexValues());
  connect(miHexValue, &QAction::triggered, this, [this](bool hex) { choices_.SetHexValues(hex); });
}

void TfmMain::CreateFileMenu() {
  mmFile = menuBar()->addMenu(QStringLiteral("&File"));
  QAction *open = mmFile->addAction(QStringLiteral("&Open..."), this, &TfmMain::btOpenClick);
  open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  // The Save of the page that is shown, when its button may save.
  acFileSave = mmFile->addAction(QStringLiteral("&Save"), this, [this] {
    QPushButton *button = pgcMain->currentWidget() == tsHex ? btSave : btSave2;
    if (button->isEnabled())
      button->click();
  });
  acFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(mmFile, &QMenu::aboutToShow, this,
          [this] { acFileSave->setEnabled((pgcMain->currentWidget() == tsHex ? btSave : btSave2)->isEnabled()); });
  // Disabled only while the menu shows it so: its key asks the button.
  connect(mmFile, &QMenu::aboutToHide, acFileSave, [this] { acFileSave->setEnabled(true); });
  AddStandIn(mmFile, QStringLiteral("Save &As..."), acFileSaveAs);
  AddStandIn(mmFile, QStringLiteral("&Load From..."), miLoadFrom);
  mmFile->addSeparator();
  mmOpenRecent = mmFile->addMenu(QStringLiteral("Open &Recent"));
  UpdateRecentMenu();
  mmFile->addSeparator();
  AddStandIn(mmFile, QStringLiteral("&Compare with..."), miCompare);
  AddStandIn(mmFile, QStringLiteral("&Export Report..."), miExportReport);
  mmFile->addSeparator();
  QAction *quit = mmFile->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Their keys work while the menu bar is hidden away, as in full screen.
  addActions({open, acFileSave, quit});
}

void TfmMain::CreateEditMenu() {
  mmEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
  // Each acts on the focused control as its key does there.
  auto onEditor = [this](const std::function<void(THexEditorEx &)> &command) {
    return [this, command] {
      if (auto *editor = qobject_cast<THexEditorEx *>(EditTarget()))
        errorbox::Guard([&] { command(*editor); });
    };
  };
  acEditUndo = mmEdit->addAction(WithKeyText(QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z)), this,
                                 onEditor([](THexEditorEx &e) {
                                   if (e.CanUndo())
                                     e.Undo();
                                 }));
  acEditRedo = mmEdit->addAction(WithKeyText(QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)),
                                 this, onEditor([](THexEditorEx &e) {
                                   if (e.CanRedo())
                                     (void)e.Redo();
                                 }));
  mmEdit->addSeparator();
  acEditCut = mmEdit->addAction(WithKeyText(QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X)), this,
                                onEditor([](THexEditorEx &e) { (void)e.CutToClipboard(); }));
  acEditCopy =
      mmEdit->addAction(WithKeyText(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C)), this, [this] {
        QWidget *target = EditTarget();
        if (target == heData)
          miCopy1Click();
        else if (target == SmartList)
          miCopyClick();
        else if (target == heAtt)
          errorbox::Guard([this] { (void)heAtt->CopyToClipboard(); });
        else if (auto *line = qobject_cast<QLineEdit *>(target))
          line->copy();
      });
  acEditPasteMenu =
      mmEdit->addAction(WithKeyText(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V)), this, [this] {
        QWidget *target = EditTarget();
        if (target == heData)
          acEditPasteExecute();
        else if (target == heAtt)
          errorbox::Guard([this] { (void)heAtt->PasteFromClipboard(); });
        else if (auto *line = qobject_cast<QLineEdit *>(target))
          line->paste();
      });
  AddStandIn(mmEdit, QStringLiteral("Paste &Over"), acEditPasteOver);
  mmEdit->addSeparator();
  acEditSelectAll =
      mmEdit->addAction(WithKeyText(QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A)), this, [this] {
        if (auto *editor = qobject_cast<THexEditorEx *>(EditTarget()))
          editor->SelectAll();
        else if (auto *line = qobject_cast<QLineEdit *>(EditTarget()))
          line->selectAll();
      });
  mmEdit->addSeparator();
  AddStandIn(mmEdit, QStringLiteral("&Find..."), acEditFind);
  AddStandIn(mmEdit, QStringLiteral("Find &Next"), acEditFindNext);
  AddStandIn(mmEdit, QStringLiteral("R&eplace..."), acEditReplace);
  AddStandIn(mmEdit, QStringLiteral("&Go to Offset..."), acGotoOffset);
  connect(mmEdit, &QMenu::aboutToShow, this, &TfmMain::UpdateEditMenu);
}

void TfmMain::CreateViewMenu() {
  mmView = menuBar()->addMenu(QStringLiteral("&View"));
  // The pages in the tabs' order, with the keys that switch them from
  // anywhere, also from inside a hex editor.
  QAction *hexPage =
      mmView->addAction(QStringLiteral("&Hex Page"), this, [this] { ShowPageAt(pgcMain->indexOf(tsHex)); });
  hexPage->setShortcut(QKeySequence(Qt::ALT | Qt::Key_1));
  QAction *attributesPage =
      mmView->addAction(QStringLiteral("&Attributes Page"), this, [this] { ShowPageAt(pgcMain->indexOf(tsSetting)); });
  attributesPage->setShortcut(QKeySequence(Qt::ALT | Qt::Key_2));
  QAction *nextPage = mmView->addAction(QStringLiteral("Ne&xt Page"), this,
                                        [this] { ShowPageAt((pgcMain->currentIndex() + 1) % pgcMain->count()); });
  nextPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
  QAction *previousPage = mmView->addAction(QStringLiteral("Pre&vious Page"), this, [this] {
    ShowPageAt((pgcMain->currentIndex() + pgcMain->count() - 1) % pgcMain->count());
  });
  // With Shift, X11 reports Tab as Backtab.
  previousPage->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                              QKeySequence(Qt::CTRL | Qt::Key_Backtab)});
  QAction *nextPart = mmView->addAction(QStringLiteral("Next &Part"), this, [this] { FocusNextPart(1); });
  nextPart->setShortcut(QKeySequence(Qt::Key_F6));
  QAction *previousPart = mmView->addAction(QStringLiteral("Previous P&art"), this, [this] { FocusNextPart(-1); });
  previousPart->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
  mmView->addSeparator();
  AddStandIn(mmView, QStringLiteral("Hex &Value"), miHexValue);
  AddStandIn(mmView, QStringLiteral("&Data Inspector"), miInspector);
  AddStandIn(mmView, QStringLiteral("&Structure"), miStructure);
  AddStandIn(mmView, QStringLiteral("Structure &Tints"), miStructureTints);
  mmView->addSeparator();
  // The comparison's rows are on the Attributes page: the items show it
  // too, so that the row they select is seen.
  for (auto [text, action] : {std::pair{QStringLiteral("Next Di&fference"), tsSetting->acNextDifference},
                              std::pair{QStringLiteral("Previous Diff&erence"), tsSetting->acPreviousDifference}}) {
    QAction *item = AddStandIn(mmView, text, action);
    connect(
        item, &QAction::triggered, this, [this] { pgcMain->setCurrentWidget(tsSetting); }, Qt::DirectConnection);
  }
  addActions({hexPage, attributesPage, nextPage, previousPage, nextPart, previousPart});
}

// ---------------------------------------------------------------- the Edit menu

QWidget *TfmMain::EditTarget() const {
  QWidget *focus = focusWidget();
  const bool onShownPage = focus && pgcMain->currentWidget()->isAncestorOf(focus);
  if (onShownPage && (IsEditor(focus) || focus == SmartList || qobject_cast<QLineEdit *>(focus)))
    return focus;
  return pgcMain->currentWidget() == tsHex ? static_cast<QWidget *>(heData) : SmartList;
}

void TfmMain::UpdateEditMenu() {
  QWidget *target = EditTarget();
  auto *editor = qobject_cast<THexEditorEx *>(target);
  auto *line = qobject_cast<QLineEdit *>(target);
  acEditUndo->setEnabled(editor && editor->CanUndo());
  acEditRedo->setEnabled(editor && editor->CanRedo());
  acEditCut->setEnabled(editor && editor->CanCut());
  acEditCopy->setEnabled((editor && editor->CanCopy()) || target == SmartList || (line && line->hasSelectedText()));
  acEditPasteMenu->setEnabled((editor && editor->CanPaste()) || (line && !line->isReadOnly()));
  acEditSelectAll->setEnabled((editor && editor->DataSize() > 0) || line);
}

void TfmMain::acEditPasteOverExecute() {
  // heAtt when it has the focus; else, as Paste, the Hex page's editor.
  THexEditorEx *editor = focusWidget() == heAtt ? heAtt : heData;
  errorbox::Guard([&] {
    const std::optional<TPasteOverResult> result = editor->PasteOverFromClipboard();
    if (!result)
      return;
    // Short enough for the room the Hex page's fields leave.
    const QString text =
        result->Cut > 0
            ? QStringLiteral("Pasted over %1 bytes; %2 past the end were cut.").arg(result->Written).arg(result->Cut)
            : QStringLiteral("Pasted over %1 bytes.").arg(result->Written);
    sbMain->showMessage(text, MessageTimeoutMs);
  });
}

// ---------------------------------------------------------------- pages and parts

void TfmMain::ShowPageAt(int index) {
  pgcMain->setCurrentIndex(index);
  (void)FocusInto(FocusParts().constFirst());
}

QList<QWidget *> TfmMain::FocusParts() const {
  if (pgcMain->currentWidget() == tsHex) {
    return {heData, pnInspector, pnStructure, btOpen->parentWidget()};
  }
  return {SmartList, heAtt, btOpen2->parentWidget()};
}

void TfmMain::FocusNextPart(int step) {
  const QList<QWidget *> parts = FocusParts();
  const QWidget *focus = focusWidget();
  qsizetype current = -1;
  for (qsizetype i = 0; i < parts.size(); ++i)
    if (focus && (parts[i] == focus || parts[i]->isAncestorOf(focus)))
      current = i;
  const qsizetype count = parts.size();
  // From outside every part, F6 starts at the first and Shift+F6 at the
  // last.
  qsizetype i = current >= 0 ? current : (step > 0 ? count - 1 : 0);
  for (qsizetype tried = 0; tried < count; ++tried) {
    i = (i + step + count) % count;
    if (FocusInto(parts[i]))
      return;
  }
}

// ---------------------------------------------------------------- recent modules

QString TfmMain::OpenDirectory() const {
  const QString folder = choices_.OpenFolder();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : DefaultDirectory();
}

void TfmMain::ModuleOpened(const QString &path) {
  choices_.AddRecentFile(path);
  UpdateRecentMenu();
}

void TfmMain::UpdateRecentMenu() {
  mmOpenRecent->clear();
  const QStringList paths = choices_.RecentFiles();
  const QFontMetrics metrics(mmOpenRecent->font());
  for (int i = 0; i < paths.size(); ++i) {
    const QString &path = paths[i];
    QAction *item = mmOpenRecent->addAction(RecentItemText(i, path, metrics), this, [this, path] { OpenRecent(path); });
    item->setStatusTip(QDir::toNativeSeparators(path));
    item->setData(path);
  }
  mmOpenRecent->addSeparator();
  QAction *clear = mmOpenRecent->addAction(QStringLiteral("&Clear"), this, [this] {
    choices_.ClearRecentFiles();
    UpdateRecentMenu();
  });
  clear->setEnabled(!paths.isEmpty());
  mmOpenRecent->setEnabled(!paths.isEmpty());
}

void TfmMain::OpenRecent(const QString &path) {
  if (!QFileInfo(path).isFile()) {
    choices_.RemoveRecentFile(path);
    UpdateRecentMenu();
    errorbox::Inform(QStringLiteral("%1 no longer exists. It was removed from the recent modules.")
                         .arg(QDir::toNativeSeparators(path)));
    return;
  }
  if (!ConfirmUnsaved(TGesture::Open))
    return;
  errorbox::Guard([&] { OpenModule(path); });
}
