// SPDX-License-Identifier: GPL-3.0-or-later
// The attribute list: a report-style list with check boxes whose change
// notification carries both the old and the new check state.
#pragma once

#include <QTreeWidget>
#include <functional>
#include <vector>

class QHelpEvent;

class TListView : public QTreeWidget {
  Q_OBJECT
public:
  explicit TListView(QWidget *parent = nullptr);

  // Adds a row and remembers its check state, so that a later change can be
  // told apart from a repaint or a text change.
  // decorate runs before the row is added, so that its data, colours and
  // flags raise no change notifications.
  QTreeWidgetItem *AddRow(const QStringList &texts, bool checked,
                          const std::function<void(QTreeWidgetItem &)> &decorate = {});
  void ClearRows();

  // The designed column widths; a column of width 0 takes the width the
  // others leave.
  void SetDesignWidths(std::vector<int> widths);
  // Every other column becomes at least its designed width and wide enough
  // for its title and its widest cell, as the fonts in use measure them.
  // The one designed without a width takes what they leave, at least its
  // title's width: its texts are cut with an ellipsis and shown whole in a
  // tooltip. Only a list too narrow for that scrolls.
  void FitColumns();
  // Back to the first column, where a newly opened module's list starts.
  void ScrollToLeftEdge();

protected:
  // Report style with grid lines: each cell is outlined.
  void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  bool viewportEvent(QEvent *event) override;
  // Space toggles the current row's check box, as a click on it does.
  void keyPressEvent(QKeyEvent *event) override;

Q_SIGNALS:
  // Any change of any item: selection, state or text.
  void Changed();
  // A row's check box really changed state.
  void CheckStateChanged(QTreeWidgetItem *item, bool oldChecked, bool newChecked);

private:
  void OnItemChanged(QTreeWidgetItem *item, int column);
  // Shows a cut cell's whole text, before its own tooltip if it has one.
  bool ShowCutText(const QHelpEvent &event);
  bool filling_ = false;
  void FitFillColumn();
  std::vector<int> designWidths_;
  std::vector<int> needs_; // the width each column needs, from the last fit
};
