// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its pages and the handlers that route to them, start-up
// and close, and opening a module by dialog or drop.
#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/appresources.h"
#include "app/attributespage.h"
#include "app/editorlook.h"
#include "app/errorbox.h"
#include "app/gotodialog.h"
#include "app/hexpage.h"
#include "app/listview.h"
#include "app/statusbar.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/model/numbertext.h"
#include "placement/formplacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The first dropped item that is a local file.
QString FirstLocalFile(const QMimeData *mime) {
  // No data or no URLs gives an empty path, which is no file, so the callers reject the drag.
  if (!mime || !mime->hasUrls())
    return {};
  // URLs that are not local are skipped; the first local one wins, whatever follows it.
  for (const QUrl &url : mime->urls())
    if (url.isLocalFile())
      return url.toLocalFile();
  return {};
}

} // namespace

// The pages come first, since the status bar, the handlers and the menus use the controls they
// expose through this window's fields.
TfmMain::TfmMain(QWidget *parent) : QMainWindow(parent) {
  // "[*]" is where the title shows unsaved changes.
  setWindowTitle(QStringLiteral("Tarvel[*]"));
  InitAppResources();
  setWindowIcon(QIcon(QStringLiteral(":/app/tarvel.png")));
  setFont(PixelFont(QStringLiteral("Tahoma"), 16, QFont::SansSerif));
  setGeometry(257, 108, 837, 685);
  setWindowFlags(windowFlags() | Qt::WindowContextHelpButtonHint);

  pgcMain = new QTabWidget(this);
  setCentralWidget(pgcMain);
  CreatePages();
  CreateStatusBar();
  ConnectHandlers();
  CreateMenus();
  // The Attributes page is the one shown at start-up.
  pgcMain->setCurrentWidget(tsSetting);
  frmplcmnt1 = new TFormPlacement(this);
  frmplcmnt1->UseRegistry = true;
  frmplcmnt1->IniFileName = QStringLiteral("Tarvel");
  // Errors of the placement object are shown with the error box.
  frmplcmnt1->OnError = errorbox::Show;

  PromptOpenFile = [this](const QString &proposed) {
    // With no proposed name the dialog starts in OpenDirectory; a proposed name is placed in the
    // open module's folder, or the working folder when none is open.
    return QFileDialog::getOpenFileName(
        this, QString(), proposed.isEmpty() ? OpenDirectory() : QDir(DefaultDirectory()).filePath(proposed));
  };
  // The dialog asks before it replaces an existing file.
  PromptSaveFile = [this](const QString &proposed) {
    return QFileDialog::getSaveFileName(this, QString(), QDir(DefaultDirectory()).filePath(proposed));
  };
  PromptGotoOffset = [this](qint64 caret, qint64 dataSize) -> std::optional<qint64> {
    // The text last accepted is offered again, and is stored only on OK, so a cancel keeps the
    // earlier text.
    TGotoDialog dialog(this, caret, dataSize, lastGotoText_);
    if (dialog.exec() != QDialog::Accepted)
      return std::nullopt;
    lastGotoText_ = dialog.Text();
    return dialog.Offset();
  };
  PromptUnsavedChanges = [this](const QString &text, bool canSave) { return AskUnsavedChanges(this, text, canSave); };
  // Runs last, once pages, handlers and prompts are all in place: it clears the document and
  // starts accepting drops.
  FormCreate();
}

TfmMain::~TfmMain() {
  // The placement object's FormDestroy runs before the window's own, which clears the document and
  // stops accepting drops.
  frmplcmnt1->FormDestroy();
  FormDestroy();
}

void TfmMain::CreatePages() {
  // Both pages share document_ and progress_; the fields below alias their controls, and addTab
  // reparents each page into the tab widget.
  tsHex = new THexPage(document_, progress_);
  heData = tsHex->heData;
  btOpen = tsHex->btOpen;
  btSave = tsHex->btSave;
  cbSections = tsHex->cbSections;
  cbSub = tsHex->cbSub;
  pnInspector = tsHex->pnInspector;
  PopupMenu2 = tsHex->PopupMenu2;
  miCopy1 = tsHex->miCopy1;
  acEditPaste = tsHex->acEditPaste;
  acEditPasteOver = tsHex->acEditPasteOver;
  acEditFind = tsHex->acEditFind;
  acEditReplace = tsHex->acEditReplace;
  acFileSaveAs = tsHex->acFileSaveAs;
  miLoadFrom = tsHex->miLoadFrom;
  acEditFindNext = tsHex->acEditFindNext;
  acGotoOffset = tsHex->acGotoOffset;
  miInspector = tsHex->miInspector;
  pnStructure = tsHex->pnStructure;
  miStructure = tsHex->miStructure;
  miStructureTints = tsHex->miStructureTints;
  // The page's dialogs are the window's, so that tests answer them all.
  tsHex->PromptOpenFile = [this](const QString &proposed) { return PromptOpenFile(proposed); };
  tsHex->PromptSaveFile = [this](const QString &proposed) { return PromptSaveFile(proposed); };
  tsHex->PromptGotoOffset = [this](qint64 caret, qint64 dataSize) { return PromptGotoOffset(caret, dataSize); };
  // Loading bytes into the page asks the same unsaved question as other gestures, as LoadFrom.
  tsHex->ConfirmLoad = [this] { return ConfirmUnsaved(TGesture::LoadFrom); };
  // Its shortcuts work on either page.
  addActions(tsHex->WindowActions());
  pgcMain->addTab(tsHex, QStringLiteral("Hex"));

  tsSetting = new TAttributesPage(document_);
  SmartList = tsSetting->SmartList;
  splitter = tsSetting->splitter;
  heAtt = tsSetting->heAtt;
  lbl1 = tsSetting->lbl1;
  la1 = tsSetting->la1;
  laChecksum = tsSetting->laChecksum;
  btOpen2 = tsSetting->btOpen2;
  btSave2 = tsSetting->btSave2;
  pmSmart = tsSetting->pmSmart;
  miCopy = tsSetting->miCopy;
  miHexValue = tsSetting->miHexValue;
  miCompare = tsSetting->miCompare;
  miExportReport = tsSetting->miExportReport;
  miAbout = tsSetting->miAbout;
  // The lambdas call the window's prompt at the moment of use, so a test that replaces
  // PromptOpenFile or PromptSaveFile later also answers the page's dialogs.
  tsSetting->PromptOpenFile = [this](const QString &proposed) { return PromptOpenFile(proposed); };
  tsSetting->PromptSaveFile = [this](const QString &proposed) { return PromptSaveFile(proposed); };
  pgcMain->addTab(tsSetting, QStringLiteral("Attributes"));
}

void TfmMain::CreateStatusBar() {
  sbMain = new TMainStatusBar(this);
  setStatusBar(sbMain);
  connect(tsHex, &THexPage::StatusChanged, this, &TfmMain::UpdateHexStatus);
  connect(tsHex, &THexPage::UnsavedChanged, this, &TfmMain::UpdateModified);
  // Besides the status bar, this wires the pages to each other and to the window's unsaved state.
  connect(tsHex, &THexPage::ShowRequested, this, [this] { pgcMain->setCurrentWidget(tsHex); });
  // Show in Hex goes straight to the Hex page, whose SelectAttributeRecord itself asks for its
  // page to be shown.
  connect(tsSetting, &TAttributesPage::ShowInHexRequested, tsHex, &THexPage::SelectAttributeRecord);
  connect(tsSetting, &TAttributesPage::Edited, this, [this] {
    // An edit on the Attributes page marks the whole module unsaved.
    moduleUnsaved_ = true;
    UpdateModified();
  });
  connect(tsSetting, &TAttributesPage::ChecksumChanged, sbMain, &TMainStatusBar::ShowChecksum);
  connect(tsSetting, &TAttributesPage::ComparedWith, tsHex, &THexPage::ShowComparedBytes);
}

void TfmMain::ConnectHandlers() {
  connect(btOpen, &QPushButton::clicked, this, &TfmMain::btOpenClick);
  connect(btSave, &QPushButton::clicked, this, &TfmMain::btSaveClick);
  connect(btOpen2, &QPushButton::clicked, this, &TfmMain::btOpen2Click);
  connect(btSave2, &QPushButton::clicked, this, &TfmMain::btSave2Click);
  connect(SmartList, &TListView::Changed, this, &TfmMain::SmartListChange);
  connect(SmartList, &TListView::CheckStateChanged, this, &TfmMain::SmartListCheckChange);
  // heAtt reports edits through a callback on its core, not through a Qt signal.
  heAtt->Core().OnChange = [this] { heAttChange(); };
  connect(miCopy1, &QAction::triggered, this, &TfmMain::miCopy1Click);
  connect(acEditPaste, &QAction::triggered, this, &TfmMain::acEditPasteExecute);
  connect(acEditPasteOver, &QAction::triggered, this, &TfmMain::acEditPasteOverExecute);
  connect(acEditFind, &QAction::triggered, this, &TfmMain::acEditFindExecute);
  connect(acEditFindNext, &QAction::triggered, this, &TfmMain::acEditFindNextExecute);
  connect(acEditReplace, &QAction::triggered, this, &TfmMain::acEditReplaceExecute);
  connect(acFileSaveAs, &QAction::triggered, this, &TfmMain::acFileSaveAsExecute);
  connect(miLoadFrom, &QAction::triggered, this, &TfmMain::miLoadFromClick);
  connect(miCopy, &QAction::triggered, this, &TfmMain::miCopyClick);
  connect(miHexValue, &QAction::triggered, this, &TfmMain::miHexValueClick);
  connect(miCompare, &QAction::triggered, this, &TfmMain::miCompareClick);
  connect(miExportReport, &QAction::triggered, this, &TfmMain::miExportReportClick);
  connect(miAbout, &QAction::triggered, this, &TfmMain::miAboutClick);
  connect(acGotoOffset, &QAction::triggered, this, &TfmMain::acGotoOffsetExecute);
  connect(miInspector, &QAction::triggered, this, &TfmMain::miInspectorClick);
  // The status bar follows the page shown and the selected attribute.
  connect(pgcMain, &QTabWidget::currentChanged, this, &TfmMain::ShowPageStatus);
  // Slots run in connection order, so the page handles the new selection in SmartListChange before
  // the status bar reads SelectedEntry.
  connect(SmartList, &TListView::Changed, this, &TfmMain::UpdateAttributeStatus);
  // No signal has fired yet, so the status bar is filled once here.
  UpdateHexStatus();
  UpdateAttributeStatus();
  ShowPageStatus();
}

// ---------------------------------------------------------------- lifecycle

void TfmMain::FormCreate() {
  document_.Clear();
  setAcceptDrops(true);
}

bool TfmMain::FormCloseQuery() {
  // A cancel keeps the document bound and the window open; Unbind runs only once closing is
  // allowed.
  if (!ConfirmUnsaved(TGesture::Close))
    return false;
  document_.Unbind();
  return true;
}

void TfmMain::FormClose() { document_.Unbind(); }

void TfmMain::FormDestroy() {
  document_.Clear();
  setAcceptDrops(false);
}

void TfmMain::closeEvent(QCloseEvent *event) {
  if (!FormCloseQuery()) {
    // Ignoring the event keeps the window open.
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TfmMain::miAboutClick() { TdlgAbout::Create(this)->exec(); }

// ---------------------------------------------------------------- status bar

void TfmMain::UpdateHexStatus() { sbMain->ShowHexStatus(tsHex->Status()); }

void TfmMain::UpdateAttributeStatus() {
  const std::optional<module::TAttributeEntry> entry = tsSetting->SelectedEntry();
  // The id shows twice, in decimal and as HexNumberText gives it; with no attribute selected the
  // field is emptied.
  sbMain->ShowAttribute(entry ? QStringLiteral("Attribute %1 (%2): %3")
                                    .arg(entry->Id)
                                    .arg(HexNumberText(entry->Id), module::AttributeName(entry->Id))
                              : QString());
}

void TfmMain::ShowPageStatus() {
  sbMain->ShowPage(pgcMain->currentWidget() == tsHex ? TStatusPage::Hex : TStatusPage::Attributes);
}

// ---------------------------------------------------------------- open

void TfmMain::OpenModule(const QString &path) {
  // The busy scope, labelled with the file name, lasts for the read and for every refresh that
  // follows it.
  TProgressFeedback::TScope busy(progress_, QFileInfo(path).fileName());
  // A file that cannot be read leaves the previous module whole; one that
  // can becomes the module even when decoding fails, so that its bytes can
  // be repaired on the Hex page. The decoding error is shown by the caller.
  document_.Read(path);
  // From here on everything describes the new module, also when it cannot
  // be decoded: nothing of the previous one is left on show.
  moduleUnsaved_ = false;
  // The Attributes page lets go of the old module before the Hex and Attributes views are rebuilt
  // from the new one.
  tsSetting->ModuleClosed();
  OpenHex();
  OpenAtt();
  tsSetting->ShowChecksum();
  tsSetting->ModuleShown();
  // Runs last, once the new module is on show.
  ModuleOpened(path);
}

void TfmMain::OpenHex() { tsHex->ShowModule(); }

void TfmMain::OpenAtt() {
  UpdateCaption();
  tsSetting->Open();
}

void TfmMain::UpdateCaption() {
  // With nothing loaded the caption keeps naming the program alone.
  if (!document_.FileName().isEmpty())
    setWindowTitle(QStringLiteral("Tarvel - ") + QFileInfo(document_.FileName()).fileName() + QStringLiteral("[*]"));
}

QString TfmMain::DefaultDirectory() const {
  const QString &name = document_.FileName();
  // With no module open, the working folder.
  return name.isEmpty() ? QDir::currentPath() : QFileInfo(name).absolutePath();
}

void TfmMain::OpenWithDialog() {
  const QString path = PromptOpenFile(QString());
  // The file is chosen first and the unsaved question asked after, so cancelling either step
  // changes nothing.
  if (path.isEmpty() || !ConfirmUnsaved(TGesture::Open))
    return;
  OpenModule(path);
  // Remembered only after OpenModule returns; an exception from it skips this and leaves the
  // folder as before.
  choices_.SetOpenFolder(QFileInfo(path).absolutePath());
}

void TfmMain::btOpenClick() {
  // Errors from the dialog, the question or the read are shown by the error box.
  errorbox::Guard([this] { OpenWithDialog(); });
}

void TfmMain::btOpen2Click() { btOpenClick(); }

void TfmMain::WMDropFiles(const QStringList &paths) {
  if (paths.isEmpty())
    return;
  // Only the first path counts; it is kept in a field so the guarded lambda needs only this.
  DroppedPath = paths.constFirst();
  // A folder or a path that does not exist changes nothing.
  if (!QFileInfo(DroppedPath).isFile() || !ConfirmUnsaved(TGesture::Open))
    return;
  // The unsaved question is asked first, and errors of the read go to the error box.
  errorbox::Guard([this] { OpenModule(DroppedPath); });
}

void TfmMain::dragEnterEvent(QDragEnterEvent *event) {
  // A folder or a path that is gone would open nothing: no drop effect.
  if (QFileInfo(FirstLocalFile(event->mimeData())).isFile())
    event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent *event) {
  const QString path = FirstLocalFile(event->mimeData());
  if (!QFileInfo(path).isFile())
    return;
  // The drop is accepted at once; opening waits until the event loop runs again.
  event->acceptProposedAction();
  // Opened once the drop is over: a question about unsaved changes must not
  // keep the program the file came from waiting.
  QMetaObject::invokeMethod(
      this, [this, path] { WMDropFiles({path}); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- the pages' commands

bool TfmMain::HexPageUnsaved() const noexcept { return tsHex->Unsaved(); }
bool TfmMain::AttributesPageUnsaved() const noexcept { return tsSetting->Unsaved(); }
const TFindRec &TfmMain::FindRecord() const noexcept { return tsHex->FindRecord(); }
void TfmMain::GotoOffset(qint64 offset) { tsHex->GotoOffset(offset); }

// Each handler below only forwards the command to the page that carries it out.
void TfmMain::miCopy1Click() { tsHex->Copy(); }
void TfmMain::acEditPasteExecute() { tsHex->Paste(); }
void TfmMain::acEditFindExecute() { tsHex->Find(); }
void TfmMain::acEditFindNextExecute() { tsHex->FindNext(); }
void TfmMain::acEditReplaceExecute() { tsHex->Replace(); }
void TfmMain::acFileSaveAsExecute() { tsHex->SaveAs(); }
void TfmMain::miLoadFromClick() { tsHex->LoadFrom(); }
void TfmMain::acGotoOffsetExecute() { tsHex->AskGotoOffset(); }
// The action has already changed its checked state when triggered, so the inspector follows it.
void TfmMain::miInspectorClick() { tsHex->ShowInspector(miInspector->isChecked()); }

void TfmMain::SmartListChange() { tsSetting->SelectionChanged(); }
void TfmMain::SmartListCheckChange(QTreeWidgetItem *item, bool oldChecked, bool newChecked) {
  tsSetting->CheckStateChanged(item, oldChecked, newChecked);
}
void TfmMain::heAttChange() { tsSetting->RecordEdited(); }
void TfmMain::miCopyClick() { tsSetting->CopyList(); }
void TfmMain::miHexValueClick() { tsSetting->Reload(); }
void TfmMain::miCompareClick() { tsSetting->ToggleComparison(); }
void TfmMain::miExportReportClick() { tsSetting->ExportReport(); }
