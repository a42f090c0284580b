// SPDX-License-Identifier: GPL-3.0-or-later
// The "Hex" page: the module's bytes in heData and the page's own commands
// (Copy and Paste, Find, Find Next and Replace, "Save As...", "Load
// From...", go to offset, the data inspector), and whether it holds bytes
// that the module or a file has not received. Making its bytes the module
// is the main window's Save; the page shows the module it is handed.
#pragma once

#include "app/finddialogs.h"
#include "hexedit/model/hexstatus.h"

#include <QByteArray>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QBoxLayout;
class QComboBox;
class QMenu;
class QPushButton;
class THexEditorEx;
class TInspectorPanel;
class TStructurePanel;
class TProgressFeedback;

namespace module {
class TModuleDocument;
}

class THexPage : public QWidget {
  Q_OBJECT
public:
  // The page shows document's image; its long work reports to progress.
  THexPage(const module::TModuleDocument &document, TProgressFeedback &progress, QWidget *parent = nullptr);

  // --- controls ---
  THexEditorEx *heData = nullptr;
  QPushButton *btOpen = nullptr;
  QPushButton *btSave = nullptr;
  QComboBox *cbSections = nullptr;
  QComboBox *cbSub = nullptr;
  TInspectorPanel *pnInspector = nullptr;
  // heData's context menu and its commands.
  QMenu *PopupMenu2 = nullptr;
  QAction *miCopy1 = nullptr;
  QAction *acEditPaste = nullptr;
  QAction *acEditPasteOver = nullptr;
  QAction *acEditFind = nullptr;
  QAction *acEditReplace = nullptr;
  QAction *acFileSaveAs = nullptr;
  QAction *miLoadFrom = nullptr;
  QAction *acEditFindNext = nullptr;
  QAction *acGotoOffset = nullptr;
  QAction *miInspector = nullptr;
  // The module's map beside the editor (hexpage_structure.cpp).
  TStructurePanel *pnStructure = nullptr;
  QAction *miStructure = nullptr;
  QAction *miStructureTints = nullptr;

  // The dialogs the commands ask, set by the window: a file name from the
  // proposed one (empty on cancel), the go-to target from 0 to dataSize.
  std::function<QString(const QString &proposed)> PromptOpenFile;
  std::function<QString(const QString &proposed)> PromptSaveFile;
  std::function<std::optional<qint64>(qint64 caret, qint64 dataSize)> PromptGotoOffset;
  // Asked before "Load From..." replaces what the page holds unsaved; true
  // when it may go on.
  std::function<bool()> ConfirmLoad;

  // The actions whose shortcuts work anywhere in the window, also while the
  // other page is shown: the window takes them on.
  [[nodiscard]] QList<QAction *> WindowActions() const;

  // --- the module ---
  // heData shows the module's image, which becomes the page's saved state.
  void ShowModule();
  // What heData shows, for the module.
  [[nodiscard]] QByteArray Bytes();
  // After the page's bytes (shown) became the module: heData shows the
  // module as it will be written, its checksum included, keeping its undo
  // steps, and that is the page's saved state.
  void ShowSavedModule(const QByteArray &shown);
  // Changed since the page's bytes were last loaded or written.
  [[nodiscard]] bool Modified() const noexcept;
  // Modified, or bytes loaded from or written to a file that are not the
  // module.
  [[nodiscard]] bool Unsaved() const noexcept;
  // The status bar's snapshot, with the page's own modified state.
  [[nodiscard]] THexStatus Status() const;
  [[nodiscard]] const TFindRec &FindRecord() const noexcept { return FindRec; }

  // --- commands ---
  void Copy();
  void Paste();
  void Find();
  void FindNext();
  void Replace();
  void SaveAs();
  void LoadFrom();
  // Asks for an offset and moves the caret there.
  void AskGotoOffset();
  // Moves heData's caret to offset in its field and scrolls it into view;
  // the end of the data means the last cell, as Ctrl+End.
  void GotoOffset(qint64 offset);
  void ShowInspector(bool visible);
  void ShowStructure(bool visible);
  void ShowStructureTints(bool shown);
  // Selects the record of the attribute at a value table position, found
  // through the page's own map; false when the map has no such record.
  bool SelectAttributeRecord(int entryIndex);
  // Marks the bytes that differ from another module of the same size;
  // empty bytes clear the marks.
  void ShowComparedBytes(const QByteArray &other);

Q_SIGNALS:
  // Caret, selection, insert mode, size or modified state changed.
  void StatusChanged();
  // Whether the page holds unsaved bytes may have changed.
  void UnsavedChanged();
  // The page is where the user is to look now.
  void ShowRequested();

private:
  void CreateActions();
  void ReadInspectorSettings();
  void CreateStructure(QBoxLayout &editorRow);
  // The map follows the bytes after every change, load and save.
  void RemapStructure();
  // heData's bytes as they are now are the page's saved state: the
  // module's after a load or a Save, a file's after "Load From..." or
  // "Save As..." (whose callers then say that those are not the module).
  void Saved();
  void Changed();
  // The status and the unsaved state may have changed.
  void ReportChange();
  [[nodiscard]] QString SectionFileName() const;

  const module::TModuleDocument &document_;
  TProgressFeedback &progress_;
  TFindRec FindRec;
  TReplaceRec ReplaceRec;
  // Set while the page itself writes into heData.
  bool syncing_ = false;
  // The page against the module, beyond heData's own modified flag: an
  // undo or redo across the last save (the flag comes back as recorded
  // against an older state), bytes that were loaded from or written to
  // another file but are not the module, the undo steps at the last save,
  // and whether a redo step older than it exists.
  bool tainted_ = false;
  bool notModule_ = false;
  qint32 savedSteps_ = 0;
  bool staleRedo_ = false;
};
