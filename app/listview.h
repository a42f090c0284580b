// The attribute list: a report-style list with check boxes whose change
// notification carries both the old and the new check state.
#pragma once

#include <QTreeWidget>
#include <functional>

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

Q_SIGNALS:
  // Any change of any item: selection, state or text.
  void Changed();
  // A row's check box really changed state.
  void CheckStateChanged(QTreeWidgetItem *item, bool oldChecked, bool newChecked);

private:
  void OnItemChanged(QTreeWidgetItem *item, int column);
  bool filling_ = false;
};
