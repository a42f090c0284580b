// SPDX-License-Identifier: GPL-3.0-or-later
// The "Hex" page: layout, the module's bytes and the page's saved state,
// Copy and Paste, "Save As..." and "Load From...".
#include "app/hexpage.h"

#include "app/editorlook.h"
#include "app/errorbox.h"
#include "app/progressfeedback.h"
#include "app/structurepanel.h"
#include "app/valuespanel.h"
#include "base/bytestream.h"
#include "hexedit/ext/hexeditorex.h"
#include "module/moduledocument.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

THexPage::THexPage(const module::TModuleDocument &document, TProgressFeedback &progress, QWidget *parent)
    : QWidget(parent), document_(document), progress_(progress) {
  heData = new THexEditorEx(this);
  heData->setObjectName(QStringLiteral("heData"));
  ConfigureHexEditor(*heData);
  heData->Core().OnProgress = [this](THexProgressKind kind, const QString &name, std::uint8_t percent, bool &cancel) {
    progress_.Progress(kind, name, percent, cancel);
  };
  heData->SetFindProgress(true);
  heData->SetShowRuler(true);

  auto *panel = new QWidget(this);
  panel->setFixedHeight(28);
  btOpen = new QPushButton(QStringLiteral("Open"), panel);
  btSave = new QPushButton(QStringLiteral("Save"), panel);
  btSave->setEnabled(false);
  // Never filled: their texts only name the default file of Save As and
  // Load From.
  cbSections = new QComboBox(panel);
  cbSections->setEditable(true);
  cbSections->setEditText(QStringLiteral("Select Section"));
  cbSections->setVisible(false);
  cbSections->setEnabled(false);
  cbSub = new QComboBox(panel);
  cbSub->setEditable(true);
  cbSub->setEditText(QStringLiteral("Sub Section"));
  cbSub->setVisible(false);
  cbSub->setEnabled(false);
  auto *row = new QHBoxLayout(panel);
  row->setContentsMargins(2, 2, 2, 2);
  row->addWidget(cbSections);
  row->addWidget(cbSub);
  row->addStretch(1);
  row->addWidget(btSave);
  row->addWidget(btOpen);

  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  auto *editorRow = new QHBoxLayout;
  editorRow->setSpacing(0);
  editorRow->addWidget(heData, 1);
  pnInspector = new TInspectorPanel(heData->Core(), this);
  pnInspector->setVisible(false); // until the settings are read
  editorRow->addWidget(pnInspector);
  page->addLayout(editorRow, 1);
  page->addWidget(panel);

  CreateActions();
  ReadInspectorSettings();
  CreateStructure(*editorRow);
  heData->Core().OnChange = [this] { Changed(); };
  heData->Core().OnSelectionChanged = [this] {
    Q_EMIT StatusChanged();
    pnInspector->Refresh();
    pnStructure->FollowCaret();
  };
  heData->Core().OnInsertModeChanged = [this] { Q_EMIT StatusChanged(); };
}

void THexPage::CreateActions() {
  auto makeAction = [this](const QString &text, const QString &hint, const QKeySequence &key) {
    auto *action = new QAction(text, this);
    action->setStatusTip(hint);
    action->setToolTip(hint);
    if (!key.isEmpty())
      action->setShortcut(key);
    return action;
  };
  // Ctrl+C belongs to the page's editor; the other shortcuts work anywhere
  // in the window and act on heData.
  miCopy1 = makeAction(QStringLiteral("Copy"), QString(), QKeySequence(Qt::CTRL | Qt::Key_C));
  miCopy1->setShortcutContext(Qt::WidgetShortcut);
  heData->addAction(miCopy1);
  acEditPaste = makeAction(QStringLiteral("Paste"), QStringLiteral("Paste clipboard contents"),
                           QKeySequence(Qt::CTRL | Qt::Key_V));
  // Overwrites instead of inserting: the module keeps its layout.
  acEditPasteOver = makeAction(QStringLiteral("Paste Over"), QStringLiteral("Paste clipboard contents over the data"),
                               QKeySequence(Qt::CTRL | Qt::Key_B));
  acEditFind =
      makeAction(QStringLiteral("Find..."), QStringLiteral("Find text or data"), QKeySequence(Qt::CTRL | Qt::Key_F));
  acEditReplace = makeAction(QStringLiteral("Replace..."), QStringLiteral("Replace data or text"),
                             QKeySequence(Qt::CTRL | Qt::Key_H));
  acFileSaveAs = makeAction(QStringLiteral("Save As..."), QStringLiteral("Save file under a different name"), {});
  miLoadFrom = makeAction(QStringLiteral("Load From..."), QString(), {});
  acEditFindNext = makeAction(QStringLiteral("Find Next"), QStringLiteral("Repeat most recent find action"),
                              QKeySequence(Qt::Key_F3));
  acEditFindNext->setEnabled(false); // until a first find
  // The tools' items show their text as their tooltip.
  acGotoOffset = new QAction(QStringLiteral("Go to Offset..."), this);
  acGotoOffset->setStatusTip(QStringLiteral("Move the caret to an offset"));
  acGotoOffset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  miInspector = new QAction(QStringLiteral("Data Inspector"), this);
  miInspector->setStatusTip(QStringLiteral("Show or hide the values at the caret"));
  miInspector->setCheckable(true);
  for (QAction *action : WindowActions())
    action->setShortcutContext(Qt::WindowShortcut);

  PopupMenu2 = new QMenu(this);
  PopupMenu2->addActions({miCopy1, acEditPaste, acEditPasteOver, acEditFind, acEditReplace, acFileSaveAs, miLoadFrom});
  PopupMenu2->addSeparator();
  PopupMenu2->addActions({acGotoOffset, miInspector});
  heData->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(heData, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenu2->popup(heData->mapToGlobal(at)); });
}

QList<QAction *> THexPage::WindowActions() const {
  return {acEditPaste, acEditPasteOver, acEditFind, acEditReplace, acEditFindNext, acGotoOffset};
}

// ---------------------------------------------------------------- the module

void THexPage::ShowModule() {
  // Shared with the document, its file mapping included: nothing is copied.
  LoadFromBytes(*heData, document_.Image(), document_.Mapping());
  btSave->setEnabled(true);
  Saved();
}

QByteArray THexPage::Bytes() { return SavedBytes(*heData); }

void THexPage::ShowSavedModule(const QByteArray &shown) {
  const QByteArray &module = document_.Image();
  qsizetype first = 0;
  while (first < module.size() && module[first] == shown[first])
    ++first;
  if (first < module.size()) {
    qsizetype last = module.size() - 1;
    while (module[last] == shown[last])
      --last;
    syncing_ = true;
    const auto done = qScopeGuard([this] { syncing_ = false; });
    heData->WriteData(module.constData() + first, qint32(first), qint32(last - first + 1));
  }
  for (qint32 p = 0; p < heData->Core().ChangeMarks().Length(); ++p)
    heData->SetByteModified(p, false);
  heData->SetDataModified(false);
  heData->viewport()->update();
  Saved();
}

// ---------------------------------------------------------------- what is unsaved

bool THexPage::Modified() const noexcept { return heData->DataModified() || tainted_; }

bool THexPage::Unsaved() const noexcept { return Modified() || notModule_; }

THexStatus THexPage::Status() const {
  THexStatus status = HexStatusOf(heData->Core());
  // heData's own flag does not follow an undo or redo across a save.
  status.Modified = Modified();
  return status;
}

void THexPage::ReportChange() {
  RemapStructure();
  Q_EMIT StatusChanged();
  Q_EMIT UnsavedChanged();
}

void THexPage::Saved() {
  tainted_ = false;
  notModule_ = false;
  savedSteps_ = heData->Core().UndoStorage().StepCount();
  staleRedo_ = heData->Core().UndoStorage().HasRedo();
  ReportChange();
}

void THexPage::Changed() {
  if (!syncing_) {
    // heData's own flag comes back with each undo or redo as it was
    // recorded, against the state of that time: across a save it says
    // nothing about the module.
    const THexUndoStorage &undo = heData->Core().UndoStorage();
    if (undo.HasRedo()) {
      // An undo (its step is still counted while the change is reported),
      // or an edit that kept no undo step.
      if (undo.StepCount() <= savedSteps_)
        tainted_ = true;
    } else if (staleRedo_) {
      // The redo of a step undone before the save, or a new edit.
      tainted_ = true;
    }
  }
  ReportChange();
}

// ---------------------------------------------------------------- clipboard

void THexPage::Copy() {
  errorbox::Guard([this] { (void)heData->CopyToClipboard(); });
}

void THexPage::Paste() {
  errorbox::Guard([this] { (void)heData->PasteFromClipboard(); });
}

// ---------------------------------------------------------------- files

QString THexPage::SectionFileName() const { return cbSections->currentText().trimmed() + QStringLiteral(".bin"); }

void THexPage::SaveAs() {
  const QString path = PromptSaveFile(SectionFileName());
  if (path.isEmpty())
    return;
  const bool unsaved = Unsaved();
  errorbox::Guard([&] {
    TProgressFeedback::TScope busy(progress_);
    heData->SaveToFile(path, true);
    // A raw file is no module: what the page held unsaved, it still holds.
    Saved();
    notModule_ = unsaved;
  });
  ReportChange();
}

void THexPage::LoadFrom() {
  const QString path = PromptOpenFile(SectionFileName());
  if (path.isEmpty() || (ConfirmLoad && !ConfirmLoad()))
    return;
  const qint32 sizeBefore = heData->DataSize();
  const bool loaded = errorbox::Guard([&] {
    TProgressFeedback::TScope busy(progress_);
    heData->LoadFromFile(path);
  });
  if (loaded) {
    Saved();
    // The bytes become the module only through the page's Save.
    notModule_ = true;
    btSave->setEnabled(true);
  } else if (heData->DataSize() == 0 && sizeBefore != 0) {
    // A read that failed part-way left the page empty: it shows the module
    // again rather than nothing.
    if (document_.Image().isEmpty())
      Saved();
    else
      ShowModule();
  }
  ReportChange();
}
