// SPDX-License-Identifier: GPL-3.0-or-later
// The "Attributes" page: the module's attribute list with the marks of a
// comparison, the selected row's record in heAtt, the check-box and record
// writes into the module, the checksum state, and the rows handed to the
// clipboard and the report. Opening and saving the module are the main
// window's; the page shows the module it is handed and says when it wrote
// into it.
#pragma once

#include "module/comparison.h"
#include "module/moduledocument.h"
#include "module/report.h"

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeWidgetItem;
class THexEditorEx;
class TListView;

class TAttributesPage : public QWidget {
  Q_OBJECT
public:
  // The page shows document and writes into it.
  explicit TAttributesPage(module::TModuleDocument &document, QWidget *parent = nullptr);

  // --- controls ---
  QSplitter *splitter = nullptr;
  TListView *SmartList = nullptr;
  THexEditorEx *heAtt = nullptr;
  QLabel *lbl1 = nullptr;
  QLabel *la1 = nullptr;
  QLabel *laChecksum = nullptr;
  // While comparing: the other module's name and how much differs.
  QLabel *laCompare = nullptr;
  QPushButton *btOpen2 = nullptr;
  QPushButton *btSave2 = nullptr;
  // The list's context menu.
  QMenu *pmSmart = nullptr;
  QAction *miCopy = nullptr;
  QAction *miHexValue = nullptr;
  QAction *miCompare = nullptr;
  QAction *miExportReport = nullptr;
  QAction *miAbout = nullptr;
  // Shows the selected row's record on the Hex page (attributespage_hex.cpp).
  QAction *miShowInHex = nullptr;
  // F8 / Shift+F8 while the page has the focus: the next or previous row
  // the comparison marks.
  QAction *acNextDifference = nullptr;
  QAction *acPreviousDifference = nullptr;

  // The file dialogs the commands ask, set by the window: a file name from
  // the proposed one, empty on cancel.
  std::function<QString(const QString &proposed)> PromptOpenFile;
  std::function<QString(const QString &proposed)> PromptSaveFile;
  // The case fields for a report, from the remembered ones; nothing on
  // cancel. The case fields dialog unless a test answers.
  std::function<std::optional<module::TCaseFields>(const module::TCaseFields &remembered)> PromptCaseFields;

  // --- the module ---
  // A module is being read: nothing of the previous one stays on show, and
  // the commands that need a module wait for ModuleShown.
  void ModuleClosed();
  void ModuleShown();
  // Decodes the module again and shows the result; a decoding error
  // propagates once the page shows what is left.
  void Open();
  // Decodes the same module again, keeping the selected row.
  void Reload();
  // The checksum as the module was opened or last saved; cleared while no
  // module is described.
  void ShowChecksum();
  void ClearChecksum();
  // Edits of the module that the Hex page does not show.
  [[nodiscard]] bool Unsaved() const noexcept { return edits_; }
  // The Hex page shows them now, or they were written over.
  void EditsTaken() noexcept { edits_ = false; }
  // The selected row's entry; nothing when no row is selected.
  [[nodiscard]] std::optional<module::TAttributeEntry> SelectedEntry() const;

  // --- commands ---
  void SelectionChanged();
  void CheckStateChanged(QTreeWidgetItem *item, bool oldChecked, bool newChecked);
  void RecordEdited();
  void CopyList();
  void ToggleComparison();
  void ExportReport();
  // Selects the next or previous row that differs from the compared
  // module, wrapping around; false when none does.
  bool NextDifference();
  bool PreviousDifference();

Q_SIGNALS:
  // The page wrote into the module.
  void Edited();
  // The checksum state to show elsewhere: empty text when none.
  void ChecksumChanged(const QString &text, bool right);
  // The record of the attribute at a value table position is to be shown
  // on the Hex page.
  void ShowInHexRequested(int entryIndex);
  // The module compared with, for the Hex page's marks; empty when none.
  void ComparedWith(const QByteArray &other);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void CreateMenu();
  void CreateShowInHex();
  void ShowAttributes();
  void FillAttributeList();
  [[nodiscard]] module::TDisplayMode DisplayMode() const;
  // The table entry a list row shows, also once its ID was edited to 0;
  // nothing for anything else.
  [[nodiscard]] std::optional<module::TAttributeEntry> RowEntry(const QTreeWidgetItem *item) const;
  [[nodiscard]] QTreeWidgetItem *SelectedRow() const;
  // Texts, check box, colours and comparison marks of a row, as a fresh
  // decoding shows its entry.
  void DecorateRow(QTreeWidgetItem &item, const module::TAttributeEntry &entry);
  // After a write into the module: decode again and show the row anew.
  // False when the whole list is to be built anew instead.
  bool AttributesEdited(QTreeWidgetItem *row, int index);
  // heAtt shows the selected row's record, or nothing and takes no typing.
  void ShowSelectedRecord();
  void ShowNoRecord();
  void LoadRecord(const QByteArray &record);
  void ClearComparison();
  // The rows of attributes only the compared module has, after this
  // module's rows.
  void AddOtherModuleRows();
  void ShowComparisonSummary();
  bool SelectDifference(int step);
  // Rows that stand for this module's entries: not the other module's.
  [[nodiscard]] bool IsOwnRow(const QTreeWidgetItem *item) const;

  module::TModuleDocument &document_;
  // The record on its way to and from heAtt.
  QByteArray WorkStream;
  // The checksum as the module was opened or last saved.
  std::optional<module::TChecksumState> ModuleChecksum;
  // The module chosen with "Compare with..." and what differs from it; the
  // list marks the differences while it is set.
  QByteArray CompareImage;
  QString CompareFile;
  std::optional<module::TModuleComparison> Comparison;
  // Set while heAtt is being loaded with a record: the load reports a change
  // that is no edit.
  bool loadingRecord_ = false;
  // Set while the page itself changes a row, so that no check-box write
  // and no record reload follow.
  bool refreshingRow_ = false;
  bool edits_ = false;
};
