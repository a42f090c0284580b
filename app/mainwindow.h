// TfmMain: the main window. It owns the module image and both pages; every
// user command is one of its handlers.
#pragma once

#include "app/finddialogs.h"
#include "app/module/attributes.h"
#include "app/module/comparison.h"
#include "app/module/moduleformat.h"

#include <QByteArray>
#include <QMainWindow>
#include <array>
#include <cstdint>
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
class TListView;

class TfmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfmMain(QWidget *parent = nullptr);
  ~TfmMain() override;

  // --- window state ---
  QByteArray ModuleImage;
  QByteArray WorkStream;
  module::TSectionTable SectionTable;
  std::uint8_t AttributesLoaded = 0;
  std::array<std::uint8_t, module::AttributeTableSize> ValueTable{};
  std::array<std::uint8_t, module::AttributeTableSize> ThresholdTable{};
  // The last decoding; each list row carries the table position of its
  // entry and is looked up here, never by its place in the list.
  module::TAttributeTable Attributes;
  QString DroppedPath;
  TFindRec FindRec;
  TReplaceRec ReplaceRec;
  // The file the module in ModuleImage came from; the title names it.
  QString ModuleFileName;
  // The checksum as the module was opened or last saved.
  std::optional<module::TChecksumState> ModuleChecksum;
  // The module chosen with "Compare with..." and what differs from it; the
  // list marks the differences while it is set.
  QByteArray CompareImage;
  QString CompareFileName;
  std::optional<module::TModuleComparison> Comparison;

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

  // The file dialogs, replaceable so that tests can answer them. Each gets
  // the proposed file name and returns the chosen one, or empty on cancel.
  std::function<QString(const QString &proposed)> PromptOpenFile;
  std::function<QString(const QString &proposed)> PromptSaveFile;

  // --- operations ---
  // Reads a module file and shows it; on any error the previous module stays
  // in force, whole, and the error propagates.
  void OpenModule(const QString &path);
  void OpenHex();
  void OpenAtt();
  void WMDropFiles(const QStringList &paths);
  [[nodiscard]] module::TDisplayMode DisplayMode() const;
  // The table entry a list row shows; null for anything else.
  [[nodiscard]] const module::TAttributeEntry *RowEntry(const QTreeWidgetItem *item) const;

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
  void miCompareClick();
  void miExportReportClick();

protected:
  void closeEvent(QCloseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void FormCreate();
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();
  void CreateHexPage();
  void CreateAttributesPage();
  void CreateMenus();
  void ConfigureHexEditor(THexEditorEx *editor);
  void OpenWithDialog();
  [[nodiscard]] QString SectionFileName() const;
  [[nodiscard]] QString DefaultDirectory() const;
  void FillAttributeList();
  void ShowChecksumState();
  void ClearComparison();
  [[nodiscard]] QTreeWidgetItem *SelectedRow() const;
  // Set while heAtt is being loaded with a record: the load reports a change
  // that is no edit.
  bool loadingRecord_ = false;
};
