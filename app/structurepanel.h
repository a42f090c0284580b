// SPDX-License-Identifier: GPL-3.0-or-later
// The Structure panel beside the Hex page's editor: the module's map as a
// tree (name, offset, size, value), kept in step with every edit. Picking a
// node selects its bytes, hovering one frames them, the node under the caret
// is highlighted as the caret moves, and a field's value can be typed over
// as one undoable edit. It also gives the editor its background tints and
// the tooltip of a mapped byte. The map itself is the module library's.
#pragma once

#include "hexedit/model/hextypes.h"
#include "module/modulemap.h"

#include <QWidget>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class THexEditorEx;
struct THexBackgroundRange;

class TStructurePanel : public QWidget {
  Q_OBJECT
public:
  // Data larger than this is not mapped on every edit.
  static constexpr qint64 MapLimit = qint64(64) << 20;

  explicit TStructurePanel(THexEditorEx &editor, QWidget *parent = nullptr);

  QTreeWidget *tvStructure = nullptr;
  QLabel *laNote = nullptr;

  [[nodiscard]] const module::TModuleMap &Map() const noexcept { return map_; }
  // Maps the editor's bytes again and brings the tree and the tints up to
  // date; a hidden panel with the tints off leaves it for later, unless
  // the map is wanted now.
  // change: what the editor's last change notice names, when this remap
  // follows it at once; only those bytes are read and compared then.
  void Remap(bool wanted = false, const THexChange *change = nullptr);
  // After an edit: at once for data of a module's size, once the events of
  // the moment are handled for more, so that a burst of edits (Replace all)
  // maps large data once.
  void RemapSoon();
  // Highlights the node under the caret (opening its branch) without
  // touching the editor's selection.
  void FollowCaret();
  // What the user does: selects the region's bytes and scrolls them into
  // view; frames a region (-1: none).
  void PickRegion(int region);
  void HoverRegion(int region);
  [[nodiscard]] int HoveredRegion() const noexcept { return hovered_; }
  // The region the highlighted node stands for; -1 for none.
  [[nodiscard]] int CurrentRegion() const;
  [[nodiscard]] QTreeWidgetItem *ItemOf(int region) const;
  // Writes a typed value over the field as one undoable edit; false (with
  // a message) when it is no number or out of the field's range.
  bool ApplyValue(int region, const QString &text);

  [[nodiscard]] bool TintsShown() const noexcept { return tints_; }
  void SetTintsShown(bool shown);
  // The tooltip of the byte at a position; empty where the map has none.
  [[nodiscard]] QString TipAt(qint64 position) const;

  // Shows or hides the panel and says so.
  void SetPanelVisible(bool visible);

Q_SIGNALS:
  void PanelVisibilityChanged(bool visible);

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Bring bytes_ and map_ up to the editor's data: all of it, or the count
  // bytes at position that a change in place names. False when nothing
  // changed.
  bool TakeData(qint64 size);
  bool TakeChange(qint64 position, qint64 count);
  void SyncTree();
  void Rebuild();
  void UpdateTexts();
  void BackgroundRanges(qint64 first, qint64 count, std::vector<THexBackgroundRange> &ranges);
  void RefreshTints();

  THexEditorEx &editor_;
  // Compared with, never called: their filter also sees their destruction.
  QObject *editorViewport_ = nullptr;
  QObject *treeViewport_ = nullptr;
  module::TModuleMap map_;
  QByteArray bytes_; // the data last mapped
  QByteArray next_;
  std::vector<QTreeWidgetItem *> items_;  // by region index
  std::vector<module::TMapRegion> shown_; // what the items show
  QColor tintColors_[5];
  bool tints_ = true;
  bool stale_ = true;     // the map is older than the data
  bool treeStale_ = true; // the tree is older than the map (hidden panel)
  bool pending_ = false;
  bool following_ = false; // set while the panel moves its own highlight
  int hovered_ = -1;
  int picked_ = -1;
};
