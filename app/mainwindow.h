// SPDX-License-Identifier: GPL-3.0-or-later
// TfmMain: the main window. It owns the module document and both pages,
// holds the lifecycle and the file commands (open, the pages' Save, close,
// drop, and the questions before unsaved changes would be lost), and
// routes every user command through one of its handlers to the page that
// carries it out.
#pragma once

#include "app/attributespage.h"
#include "app/finddialogs.h"
#include "app/hexpage.h"
#include "app/progressfeedback.h"
#include "app/rememberedchoices.h"
#include "module/moduledocument.h"

#include <QMainWindow>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeWidgetItem;
class THexEditorEx;
class TFormPlacement;
class TListView;
class TInspectorPanel;
class TStructurePanel;
class TMainStatusBar;

// The answer to the question asked before unsaved changes would be lost.
enum class TUnsavedAnswer { Save, Discard, Cancel };
// The question as a message box: the text's first line is the statement,
// the rest the question.
TUnsavedAnswer AskUnsavedChanges(QWidget *parent, const QString &text, bool canSave);

class TfmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfmMain(QWidget *parent = nullptr);
  ~TfmMain() override;

  // --- controls; those of a page point into it ---
  QTabWidget *pgcMain = nullptr;
  THexPage *tsHex = nullptr;
  THexEditorEx *heData = nullptr;
  QPushButton *btOpen = nullptr;
  QPushButton *btSave = nullptr;
  QComboBox *cbSections = nullptr;
  QComboBox *cbSub = nullptr;
  TAttributesPage *tsSetting = nullptr;
  TListView *SmartList = nullptr;
  QSplitter *splitter = nullptr;
  THexEditorEx *heAtt = nullptr;
  QLabel *lbl1 = nullptr;
  QLabel *la1 = nullptr;
  QLabel *laChecksum = nullptr;
  QPushButton *btOpen2 = nullptr;
  QPushButton *btSave2 = nullptr;

  QMenu *PopupMenu2 = nullptr;
  QAction *miCopy1 = nullptr;
  QAction *acEditPaste = nullptr;
  QAction *acEditPasteOver = nullptr;
  QAction *acEditFind = nullptr;
  QAction *acEditReplace = nullptr;
  QAction *acFileSaveAs = nullptr;
  QAction *miLoadFrom = nullptr;
  QAction *acEditFindNext = nullptr;
  QMenu *pmSmart = nullptr;
  QAction *miCopy = nullptr;
  QAction *miHexValue = nullptr;
  QAction *miCompare = nullptr;
  QAction *miExportReport = nullptr;
  QAction *miAbout = nullptr;
  TFormPlacement *frmplcmnt1 = nullptr;

  // The hex page's tools: status bar, go to offset, data inspector.
  TMainStatusBar *sbMain = nullptr;
  TInspectorPanel *pnInspector = nullptr;
  QAction *acGotoOffset = nullptr;
  QAction *miInspector = nullptr;
  TStructurePanel *pnStructure = nullptr;
  QAction *miStructure = nullptr;
  QAction *miStructureTints = nullptr;

  // The menu bar; its items run the handlers of the buttons and context
  // menu items they stand for.
  QMenu *mmFile = nullptr;
  QMenu *mmOpenRecent = nullptr;
  QMenu *mmEdit = nullptr;
  QMenu *mmView = nullptr;
  QMenu *mmHelp = nullptr;

  // The file dialogs, replaceable so that tests can answer them. Each gets
  // the proposed file name and returns the chosen one, or empty on cancel.
  std::function<QString(const QString &proposed)> PromptOpenFile;
  std::function<QString(const QString &proposed)> PromptSaveFile;
  // The go-to dialog, likewise: the target from 0 to dataSize, or nothing
  // when cancelled.
  std::function<std::optional<qint64>(qint64 caret, qint64 dataSize)> PromptGotoOffset;
  // The question before a gesture loses unsaved changes, likewise: the text
  // names them; Save is offered only when canSave. Discard goes on without
  // them, Cancel leaves everything as it was.
  std::function<TUnsavedAnswer(const QString &text, bool canSave)> PromptUnsavedChanges;

  // --- operations ---
  // Reads a module file and shows it; on any error the previous module stays
  // in force, whole, and the error propagates.
  void OpenModule(const QString &path);
  void WMDropFiles(const QStringList &paths);
  // The module as the window holds it.
  [[nodiscard]] const module::TModuleDocument &Document() const noexcept { return document_; }
  // What holds changes that no file has received. The Hex page: edits or
  // loaded bytes that its Save has not made the module. The Attributes
  // page: edits of the module that the Hex page does not show. The module:
  // anything it holds that was not written, those edits included.
  [[nodiscard]] bool HexPageUnsaved() const noexcept;
  [[nodiscard]] bool AttributesPageUnsaved() const noexcept;
  [[nodiscard]] bool ModuleUnsaved() const noexcept { return moduleUnsaved_; }
  // The progress dialog of long work (load, save, search).
  [[nodiscard]] TProgressFeedback &Feedback() noexcept { return progress_; }
  [[nodiscard]] const TFindRec &FindRecord() const noexcept;
  // Moves heData's caret to offset in its field and scrolls it into view;
  // the end of the data means the last cell, as Ctrl+End.
  void GotoOffset(qint64 offset);
  // Where the Open dialog starts: the folder it last chose from while that
  // exists, else the open module's.
  [[nodiscard]] QString OpenDirectory() const;
  // Opens a module of the Open Recent list; one that is gone leaves the
  // list with a message.
  void OpenRecent(const QString &path);

public Q_SLOTS:
  void acEditFindExecute();
  void acEditFindNextExecute();
  void acEditReplaceExecute();
  void btOpenClick();
  void btOpen2Click();
  void btSaveClick();
  void acFileSaveAsExecute();
  void miLoadFromClick();
  void SmartListChange();
  void SmartListCheckChange(QTreeWidgetItem *item, bool oldChecked, bool newChecked);
  void heAttChange();
  void btSave2Click();
  void miCopyClick();
  void miHexValueClick();
  void miCopy1Click();
  void acEditPasteExecute();
  void acEditPasteOverExecute();
  void miAboutClick();
  void acGotoOffsetExecute();
  void miInspectorClick();
  void miCompareClick();
  void miExportReportClick();

protected:
  void closeEvent(QCloseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  // What is about to replace unsaved changes.
  enum class TGesture { Close, Open, LoadFrom };
  enum class TPage { Hex, Attributes };

  module::TModuleDocument document_;
  // Load, save and search of the "Hex" page.
  TProgressFeedback progress_{this};
  QString DroppedPath;

  void FormCreate();
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();
  void CreatePages();
  void CreateStatusBar();
  void ConnectHandlers();
  void UpdateHexStatus();
  void UpdateAttributeStatus();
  void ShowPageStatus();
  void OpenHex();
  void UpdateModified();
  // Asks before the gesture replaces unsaved changes; true when it may go
  // on (nothing unsaved, Discard, or Save that wrote the file).
  [[nodiscard]] bool ConfirmUnsaved(TGesture gesture);
  // Asks before a save on one page drops the other page's unsaved edits.
  [[nodiscard]] bool ConfirmSaveDrops(TPage other);
  // The two pages' Save; true when the module was written to a file.
  bool SaveHexPage();
  bool SaveAttributesPage();
  // Writes the module to path with the write's progress; false when
  // cancelled.
  bool WriteModule(const QString &path);
  // Decodes the module again and shows the result.
  void OpenAtt();
  void UpdateCaption();
  void OpenWithDialog();
  [[nodiscard]] QString DefaultDirectory() const;
  bool moduleUnsaved_ = false;
  QString lastGotoText_;

  // The menu bar and the keys that work anywhere in the window.
  void CreateMenus();
  void CreateFileMenu();
  void CreateEditMenu();
  void CreateViewMenu();
  void UpdateRecentMenu();
  void ModuleOpened(const QString &path);
  // The control the Edit menu's clipboard items act on: the focused editor
  // or list, else the shown page's main control.
  [[nodiscard]] QWidget *EditTarget() const;
  void UpdateEditMenu();
  void ShowPageAt(int index);
  // Moves the focus to the next (step 1) or previous (step -1) part of the
  // shown page.
  void FocusNextPart(int step);
  [[nodiscard]] QList<QWidget *> FocusParts() const;
  TRememberedChoices choices_;
  QAction *acFileSave = nullptr;
  QAction *acEditUndo = nullptr;
  QAction *acEditRedo = nullptr;
  QAction *acEditCut = nullptr;
  QAction *acEditCopy = nullptr;
  QAction *acEditPasteMenu = nullptr;
  QAction *acEditSelectAll = nullptr;
};
