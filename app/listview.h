// The attribute list: a report-style list with check boxes whose change
// notification carries both the old and the new check state.
#pragma once

#include <QTreeWidget>

class TListView : public QTreeWidget {
  Q_OBJECT
public:
  explicit TListView(QWidget *parent = nullptr);

  // Adds a row and remembers its check state, so that a later change can be
  // told apart from a repaint or a text change.
  QTreeWidgetItem *AddRow(const QStringList &texts, bool checked);
  void ClearRows();

Q_SIGNALS:
  // Any change of any item: selection, state or text.
  void Changed();
  // A row's check box really changed state.
  void CheckStateChanged(QTreeWidgetItem *item, bool oldChecked, bool newChecked);

private:
  void OnItemChanged(QTreeWidgetItem *item, int column);
  bool filling_ = false;
};
