// The attribute list.
#include "app/listview.h"

namespace {
// The check state as last seen, kept on the item itself.
constexpr int KnownCheckRole = Qt::UserRole + 100;
} // namespace

TListView::TListView(QWidget *parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  connect(this, &QTreeWidget::itemChanged, this, &TListView::OnItemChanged);
  // Selection, not the focus mark, is what the window follows; reporting
  // both would run its handler twice for one click.
  connect(this, &QTreeWidget::itemSelectionChanged, this, &TListView::Changed);
}

QTreeWidgetItem *TListView::AddRow(const QStringList &texts, bool checked,
                                   const std::function<void(QTreeWidgetItem &)> &decorate) {
  filling_ = true;
  auto *item = new QTreeWidgetItem(texts);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  item->setData(0, KnownCheckRole, checked);
  if (decorate)
    decorate(*item);
  addTopLevelItem(item);
  filling_ = false;
  Q_EMIT Changed();
  return item;
}

void TListView::ClearRows() {
  filling_ = true;
  clear();
  filling_ = false;
  Q_EMIT Changed();
}

void TListView::OnItemChanged(QTreeWidgetItem *item, int column) {
  if (filling_)
    return;
  Q_EMIT Changed();
  if (column != 0)
    return;
  const bool oldChecked = item->data(0, KnownCheckRole).toBool();
  const bool newChecked = item->checkState(0) == Qt::Checked;
  if (oldChecked == newChecked)
    return;
  filling_ = true;
  item->setData(0, KnownCheckRole, newChecked);
  filling_ = false;
  Q_EMIT CheckStateChanged(item, oldChecked, newChecked);
}
