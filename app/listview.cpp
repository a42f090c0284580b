// SPDX-License-Identifier: GPL-3.0-or-later
// The attribute list.
#include "app/listview.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace {
// The check state as last seen, kept on the item itself.
constexpr int KnownCheckRole = Qt::UserRole + 100;
} // namespace

// A flat list where selection always takes one whole row; uniform row heights let the view size
// every row from a single one.
TListView::TListView(QWidget *parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  // A cut text ends in an ellipsis; its tooltip shows it whole.
  setTextElideMode(Qt::ElideRight);
  // Every item change passes through OnItemChanged, which ignores those raised while filling_ is
  // set and turns a real check box toggle into CheckStateChanged.
  connect(this, &QTreeWidget::itemChanged, this, &TListView::OnItemChanged);
  // Selection, not the focus mark, is what the window follows; reporting
  // both would run its handler twice for one click.
  connect(this, &QTreeWidget::itemSelectionChanged, this, &TListView::Changed);
}

// The row is built, checked and decorated with filling_ set, so any itemChanged these steps raise
// is ignored; one Changed follows once the row is in the list.
QTreeWidgetItem *TListView::AddRow(const QStringList &texts, bool checked,
                                   const std::function<void(QTreeWidgetItem &)> &decorate) {
  auto *item = new QTreeWidgetItem(texts);
  {
    filling_ = true;
    // The guard clears filling_ when the block ends, also when decorate throws, so the list does
    // not stay deaf to later changes.
    const auto filled = qScopeGuard([this] { filling_ = false; });
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // OnItemChanged compares the live check state with this stored one to tell a real toggle from
    // any other change of column 0.
    item->setData(0, KnownCheckRole, checked);
    if (decorate)
      decorate(*item);
    addTopLevelItem(item);
  }
  Q_EMIT Changed();
  return item;
}

void TListView::ClearRows() {
  {
    filling_ = true;
    // Any itemChanged raised while clear() runs is ignored; one Changed then reports the emptied
    // list.
    const auto filled = qScopeGuard([this] { filling_ = false; });
    clear();
  }
  Q_EMIT Changed();
}

void TListView::keyPressEvent(QKeyEvent *event) {
  QTreeWidgetItem *item = currentItem();
  const Qt::ItemFlags needed = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
  // Only a plain Space, on a current row that is both checkable and enabled, toggles; any other
  // key, or Space with a modifier, gets the tree's own handling.
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && item &&
      (item->flags() & needed) == needed) {
    // The toggle goes through setCheckState, so itemChanged and then CheckStateChanged follow
    // exactly as for a mouse click.
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void TListView::OnItemChanged(QTreeWidgetItem *item, int column) {
  // Changes made by AddRow, ClearRows or the role update below are not reported.
  if (filling_)
    return;
  // Any other change, of text or check, is reported as Changed before the check test.
  Q_EMIT Changed();
  if (column != 0)
    return;
  // Example: stored true, and a text edit leaves the box Checked, so both are true and nothing
  // more is emitted.
  const bool oldChecked = item->data(0, KnownCheckRole).toBool();
  const bool newChecked = item->checkState(0) == Qt::Checked;
  if (oldChecked == newChecked)
    return;
  {
    filling_ = true;
    // Storing the new state raises itemChanged again; with filling_ set that nested call returns
    // at once, so one toggle gives exactly one CheckStateChanged.
    const auto filled = qScopeGuard([this] { filling_ = false; });
    item->setData(0, KnownCheckRole, newChecked);
  }
  Q_EMIT CheckStateChanged(item, oldChecked, newChecked);
}

void TListView::SetDesignWidths(std::vector<int> widths) {
  designWidths_ = std::move(widths);
  // The last section no longer stretches on its own; FitFillColumn sizes the fill column instead.
  header()->setStretchLastSection(false);
}

void TListView::FitColumns() {
  needs_.assign(size_t(columnCount()), 0);
  for (int c = 0; c < columnCount(); ++c) {
    // A column past the designed list counts as design 0 but not as the fill column, so it still
    // measures its cells. Example: design 120, title 60, widest cell 150 gives 150; the fill
    // column with a title of 50 gives 50.
    const int design = c < int(designWidths_.size()) ? designWidths_[size_t(c)] : 0;
    const bool fills = c < int(designWidths_.size()) && design == 0;
    needs_[size_t(c)] = std::max({design, header()->sectionSizeHint(c), fills ? 0 : sizeHintForColumn(c)});
    setColumnWidth(c, needs_[size_t(c)]);
  }
  FitFillColumn();
}

void TListView::ScrollToLeftEdge() { horizontalScrollBar()->setValue(horizontalScrollBar()->minimum()); }

void TListView::FitFillColumn() {
  // The column designed without a width takes what the others leave.
  const auto fill = std::find(designWidths_.begin(), designWidths_.end(), 0);
  // Nothing to do without a fill column, or before FitColumns has measured the current number of
  // columns.
  if (fill == designWidths_.end() || needs_.size() != size_t(columnCount()))
    return;
  // Only the first zero in designWidths_ marks the fill column.
  const int c = int(fill - designWidths_.begin());
  int others = 0;
  for (int i = 0; i < columnCount(); ++i)
    others += i == c ? 0 : needs_[size_t(i)];
  // Example: viewport 600, others 450, fill needs 80 gives 150; with a viewport of 500 it stays at
  // 80 and the list scrolls.
  setColumnWidth(c, std::max(needs_[size_t(c)], viewport()->width() - others));
}

bool TListView::viewportEvent(QEvent *event) {
  // A resize refits the fill column so it keeps taking the spare width.
  if (event->type() == QEvent::Resize)
    FitFillColumn();
  // A tooltip over a cut cell is handled here and not passed on; elsewhere the item's own tooltip
  // shows as usual.
  if (event->type() == QEvent::ToolTip && ShowCutText(*static_cast<QHelpEvent *>(event)))
    return true;
  return QTreeWidget::viewportEvent(event);
}

bool TListView::ShowCutText(const QHelpEvent &event) {
  const QModelIndex index = indexAt(event.pos());
  const QRect cell = visualRect(index);
  const QString text = index.data(Qt::DisplayRole).toString();
  if (!index.isValid() || text.isEmpty() || sizeHintForIndex(index).width() <= cell.width())
    return false;
  const QString own = index.data(Qt::ToolTipRole).toString();
  // Passing the cell's rectangle makes the tooltip hide once the pointer leaves that cell.
  QToolTip::showText(event.globalPos(), own.isEmpty() ? text : text + QLatin1Char('\n') + own, viewport(), cell);
  return true;
}

void TListView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QTreeWidget::drawRow(painter, option, index);
  // The grid is drawn over the row Qt has painted, in the style's table grid colour.
  const QColor grid(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
  // The pen is saved and restored so it does not leak into later painting.
  painter->save();
  painter->setPen(grid);
  const QRect r = option.rect;
  painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  for (int c = 0; c < header()->count(); ++c) {
    // The header's viewport positions follow horizontal scrolling; the -1 puts the line on the
    // section's last pixel.
    const int x = header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1;
    painter->drawLine(x, r.top(), x, r.bottom());
  }
  painter->restore();
}
