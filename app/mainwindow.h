// TfmMain: the main window. It owns the module document and both pages;
// every user command is one of its handlers, and the document does the
// module's own work.
#pragma once

#include "app/finddialogs.h"
#include "app/progressfeedback.h"
#include "module/comparison.h"
#include "module/moduledocument.h"

#include <QByteArray>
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
class TMainStatusBar;

class TfmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfmMain(QWidget *parent = nullptr);
  ~TfmMain() override;

  // --- controls ---
  QTabWidget *pgcMain = nullptr;
  QWidget *tsHex = nullptr;
  THexEditorEx *heData = nullptr;
  QPushButton *btOpen = nullptr;
  QPushButton *btSave = nullptr;
  QComboBox *cbSections = nullptr;
  QComboBox *cbSub = nullptr;
  QWidget *tsSetting = nullptr;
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

  // The file dialogs, replaceable so that tests can answer them. Each gets
  // the proposed file name and returns the chosen one, or empty on cancel.
  std::function<QString(const QString &proposed)> PromptOpenFile;
  std::function<QString(const QString &proposed)> PromptSaveFile;
  // The go-to dialog, likewise: the target from 0 to dataSize, or nothing
  // when cancelled.
  std::function<std::optional<qint64>(qint64 caret, qint64 dataSize)> PromptGotoOffset;

  // --- operations ---
  // Reads a module file and shows it; on any error the previous module stays
  // in force, whole, and the error propagates.
  void OpenModule(const QString &path);
  void WMDropFiles(const QStringList &paths);
  // The module as the window holds it.
  [[nodiscard]] const module::TModuleDocument &Document() const noexcept { return document_; }
  [[nodiscard]] const TFindRec &FindRecord() const noexcept { return FindRec; }
  // Moves heData's caret to offset in its field and scrolls it into view;
  // the end of the data means the last cell, as Ctrl+End.
  void GotoOffset(qint64 offset);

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
  module::TModuleDocument document_;
  // Load, save and search of the "Hex" page.
  TProgressFeedback progress_{this};
  // heAtt's bytes on their way to and from the document.
  QByteArray WorkStream;
  QString DroppedPath;
  TFindRec FindRec;
  TReplaceRec ReplaceRec;
  // The checksum as the module was opened or last saved.
  std::optional<module::TChecksumState> ModuleChecksum;
  // The module chosen with "Compare with..." and what differs from it; the
  // list marks the differences while it is set.
  QByteArray CompareImage;
  std::optional<module::TModuleComparison> Comparison;

  void FormCreate();
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();
  void CreateHexPage();
  void CreateAttributesPage();
  void CreateMenus();
  void ConfigureHexEditor(THexEditorEx *editor);
  void CreateHexTools();
  void UpdateHexStatus();
  void UpdateAttributeStatus();
  void ShowPageStatus();
  void OpenHex();
  // Decodes the module again and shows the result.
  void OpenAtt();
  void ShowAttributes();
  void UpdateCaption();
  void OpenWithDialog();
  [[nodiscard]] module::TDisplayMode DisplayMode() const;
  // The table entry a list row shows; null for anything else.
  [[nodiscard]] const module::TAttributeEntry *RowEntry(const QTreeWidgetItem *item) const;
  [[nodiscard]] QString SectionFileName() const;
  [[nodiscard]] QString DefaultDirectory() const;
  void FillAttributeList();
  void ShowChecksumState();
  void ClearComparison();
  [[nodiscard]] QTreeWidgetItem *SelectedRow() const;
  // Set while heAtt is being loaded with a record: the load reports a change
  // that is no edit.
  bool loadingRecord_ = false;
  QString lastGotoText_;
};
