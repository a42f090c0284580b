// SPDX-License-Identifier: GPL-3.0-or-later
// The Structure panel: the tree, its edits, the tints and the tooltip.
#include "app/structurepanel.h"

#include "app/errorbox.h"
#include "app/structuretints.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/model/bytevalues.h"
#include "hexedit/view/hexcolors.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace {

// The name column's item carries the region index under RegionRole and the region's path under
// Qt::UserRole + 1.
enum TColumn { ColName, ColOffset, ColSize, ColValue };

constexpr int RegionRole = Qt::UserRole;

// Widths 1, 2 and 4 get their own encoding; any other width is encoded as 48 bits.
bytevalues::TField FieldOfWidth(int width) {
  switch (width) {
  case 1:
    return bytevalues::TField::UInt8;
  case 2:
    return bytevalues::TField::UInt16;
  case 4:
    return bytevalues::TField::UInt32;
  default:
    return bytevalues::TField::UInt48;
  }
}

// Typing in the value column: the editor starts from the plain number and
// its text goes to the panel, which writes the bytes; the tree's own texts
// follow from the new map.
class TValueDelegate : public QStyledItemDelegate {
public:
  TValueDelegate(TStructurePanel &panel, QObject *parent) : QStyledItemDelegate(parent), panel_(panel) {}

  // Only the value cell of a row whose region exists in the current map and has a nonzero width
  // gets an editor.
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const int region = RegionOf(index);
    if (index.column() != ColValue || region < 0 || panel_.Map().Regions[size_t(region)].Width == 0)
      return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  // The editor starts from the region's raw Number, not the formatted Value text the cell shows.
  void setEditorData(QWidget *editor, const QModelIndex &index) const override {
    if (auto *line = qobject_cast<QLineEdit *>(editor))
      line->setText(QString::number(panel_.Map().Regions[size_t(RegionOf(index))].Number));
  }
  void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override {
    // Written once the editor has closed: the write maps the bytes again
    // and rewrites the tree under it.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && line->isModified())
      QMetaObject::invokeMethod(
          &panel_,
          [panel = &panel_, region = RegionOf(index), text = line->text()] { (void)panel->ApplyValue(region, text); },
          Qt::QueuedConnection);
  }

private:
  // Reads the index from the name column of the same row. It gives -1 when the row has none or
  // when the index lies beyond a map that has since shrunk.
  [[nodiscard]] int RegionOf(const QModelIndex &index) const {
    const QVariant v = index.siblingAtColumn(ColName).data(RegionRole);
    const int region = v.isValid() ? v.toInt() : -1;
    return region >= 0 && region < int(panel_.Map().Regions.size()) ? region : -1;
  }
  TStructurePanel &panel_;
};

// The first and the last byte where two arrays of one size differ; -1 and
// -1 when they are equal. Block by block, so that an edit in a large module
// costs two fast compares, not a loop over every byte.
std::pair<qint64, qint64> ChangedRange(const QByteArray &before, const QByteArray &now) {
  // Both arrays must be the same size; only now's size is read. With 10000 bytes differing only at
  // 5000, the forward blocks stop at 4096 and the byte walk reaches 5000. Back from the end,
  // 5904..9999 match, so end becomes 5904; 1808 is not past 5000, so last walks down from 5903 to
  // 5000.
  constexpr qint64 Block = 4096;
  const char *a = before.constData();
  const char *b = now.constData();
  const qint64 size = now.size();
  qint64 first = 0;
  while (first < size && std::memcmp(a + first, b + first, size_t(std::min(Block, size - first))) == 0)
    first += Block;
  if (first >= size)
    return {-1, -1};
  // This walk cannot run off the end, because the block where the loop stopped holds a difference.
  while (a[first] == b[first])
    ++first;
  qint64 end = size;
  while (end - Block > first && std::memcmp(a + end - Block, b + end - Block, Block) == 0)
    end -= Block;
  qint64 last = end - 1;
  // Stops no lower than first, since a[first] differs from b[first].
  while (a[last] == b[last])
    --last;
  return {first, last};
}

// Upper-case hex with a prefix: 255 becomes "0xFF".
QString OffsetText(qint64 offset) { return QStringLiteral("0x") + QString::number(offset, 16).toUpper(); }

} // namespace

TStructurePanel::TStructurePanel(THexEditorEx &editor, QWidget *parent) : QWidget(parent), editor_(editor) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  auto *title = new QLabel(QStringLiteral("Structure"), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  laNote = new QLabel(this);
  laNote->setWordWrap(true);
  laNote->setVisible(false);
  layout->addWidget(laNote);
  tvStructure = new QTreeWidget(this);
  tvStructure->setObjectName(QStringLiteral("tvStructure"));
  tvStructure->setColumnCount(4);
  tvStructure->setHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Offset"), QStringLiteral("Size"), QStringLiteral("Value")});
  tvStructure->setMouseTracking(true);
  tvStructure->setUniformRowHeights(true);
  tvStructure->setIndentation(12);
  tvStructure->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  tvStructure->setItemDelegate(new TValueDelegate(*this, tvStructure));
  tvStructure->header()->setStretchLastSection(true);
  tvStructure->setColumnWidth(ColName, 165);
  tvStructure->setColumnWidth(ColOffset, 64);
  tvStructure->setColumnWidth(ColSize, 40);
  treeViewport_ = tvStructure->viewport();
  // Filtering the tree's viewport lets leaving it clear the hover tint.
  treeViewport_->installEventFilter(this);
  layout->addWidget(tvStructure, 1);
  setMinimumWidth(420);

  connect(tvStructure, &QTreeWidget::itemEntered, this,
          [this](QTreeWidgetItem *item) { HoverRegion(item->data(ColName, RegionRole).toInt()); });
  // A node the user picks (click or keys) selects its bytes; the panel's
  // own highlight of the caret's node does not.
  connect(tvStructure, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
    if (!following_ && item)
      PickRegion(item->data(ColName, RegionRole).toInt());
  });
  connect(tvStructure, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
    if (!following_)
      PickRegion(item->data(ColName, RegionRole).toInt());
  });

  // While painting, the editor asks the panel which background ranges to tint; the hovered region
  // and the map's tints come from BackgroundRanges.
  editor_.OnGetBackgroundRanges = [this](qint64 first, qint64 count, std::vector<THexBackgroundRange> &ranges) {
    BackgroundRanges(first, count, ranges);
  };
  editorViewport_ = editor_.viewport();
  // Filtering the editor's viewport lets the panel answer tooltip events with the region under the
  // mouse.
  editorViewport_->installEventFilter(this);
  RefreshTints();
}

// ---------------------------------------------------------------- the map

namespace {

// Where the map tints the editor's background, to see whether a remap moved it.
std::vector<std::tuple<qint64, qint64, module::TRegionTint>> Tints(const module::TModuleMap &map) {
  std::vector<std::tuple<qint64, qint64, module::TRegionTint>> tints;
  for (const module::TMapRegion &r : map.Regions)
    if (r.Tint != module::TRegionTint::None)
      tints.emplace_back(r.Offset, r.Length, r.Tint);
  return tints;
}

} // namespace

// Skipped unless wanted, shown, or tinting: stale_ then makes showEvent or SetTintsShown map it
// later. Above MapLimit the map and both buffers are emptied and the note says why.
void TStructurePanel::Remap(bool wanted, const THexChange *change) {
  if (!wanted && !isVisible() && !tints_) {
    stale_ = true;
    return;
  }
  const bool wasStale = stale_;
  stale_ = false;
  const qint64 size = editor_.DataSize();
  const auto before = Tints(map_);
  if (size > MapLimit) {
    map_ = {};
    bytes_.clear();
    next_.clear();
    laNote->setText(QStringLiteral("The data is larger than 64 MiB: it is not mapped."));
    laNote->setVisible(true);
  } else {
    // A change in place right after the last remap: only its bytes are
    // read and compared, whatever the size of the data.
    const bool inPlace = change && !wasStale && !map_.Regions.empty() && bytes_.size() == size &&
                         change->Removed >= 0 && change->Removed == change->Inserted && change->Position >= 0 &&
                         qint64(change->Position) + change->Inserted <= size;
    // A same-length replacement lying within the data, following directly on the last remap,
    // compares only its bytes; anything else rereads all the data.
    const bool changed = inPlace ? TakeChange(change->Position, change->Inserted) : TakeData(size);
    laNote->setVisible(false);
    // No byte changed, so tree and tints stay as they are.
    if (!changed)
      return;
  }
  // A hidden tree catches up when it is shown.
  treeStale_ = true;
  if (isVisible())
    SyncTree();
  // Most edits change values, not where things lie: the editor repaints
  // its own rows then.
  const auto after = Tints(map_);
  // The map may have fewer regions now; a hover or pick beyond it is dropped so later lookups stay
  // in range.
  if (hovered_ >= int(map_.Regions.size()))
    hovered_ = -1;
  if (picked_ >= int(map_.Regions.size()))
    picked_ = -1;
  // The editor is asked to repaint only when tinted ranges moved and tints are on.
  if (after != before && tints_)
    editor_.BackgroundRangesChanged();
}

// bytes_ holds what was last mapped and next_ what the editor holds now; swapping at the end
// reuses both allocations. With equal sizes and an existing map, only the changed span is
// refreshed. A full MapModule runs when RefreshValues cannot handle it, or when the size changed.
bool TStructurePanel::TakeData(qint64 size) {
  // Two buffers for every remap (fresh memory for each keystroke would
  // cost a page fault per page of the data): the bytes last mapped and
  // the bytes now, so that a change to a field's value only refreshes it.
  next_.resize(size);
  if (size > 0)
    editor_.ReadData(next_.data(), 0, qint32(size));
  bool refreshed = false;
  if (!map_.Regions.empty() && next_.size() == bytes_.size()) {
    const auto [first, last] = ChangedRange(bytes_, next_);
    if (first < 0)
      return false;
    refreshed = module::RefreshValues(map_, next_, first, last);
  }
  if (!refreshed)
    map_ = module::MapModule(next_);
  std::swap(bytes_, next_);
  return true;
}

// Reads only the count bytes at position and compares them with bytes_. Equal bytes return false;
// otherwise the copy keeps bytes_ matching the editor for the next comparison.
bool TStructurePanel::TakeChange(qint64 position, qint64 count) {
  QByteArray now(count, Qt::Uninitialized);
  if (count > 0)
    editor_.ReadData(now.data(), qint32(position), qint32(count));
  qint64 first = 0;
  while (first < count && now[first] == bytes_[position + first])
    ++first;
  if (first == count)
    return false;
  qint64 last = count - 1;
  // Terminates, because the byte at first already differs.
  while (now[last] == bytes_[position + last])
    --last;
  std::memcpy(bytes_.data() + position, now.constData(), size_t(count));
  if (!module::RefreshValues(map_, bytes_, position + first, position + last))
    map_ = module::MapModule(bytes_);
  return true;
}

// Up to 4 MiB the remap runs now with the editor's last change. Above that, one zero-delay timer
// is queued; pending_ folds all edits before it fires into one remap.
void TStructurePanel::RemapSoon() {
  constexpr qint64 ImmediateLimit = qint64(4) << 20;
  // Neither shown nor tinting: mapped when next shown, no timer meanwhile.
  if (!isVisible() && !tints_) {
    stale_ = true;
    return;
  }
  // Data too large to map stays unmapped until it shrinks.
  if (editor_.DataSize() > MapLimit && map_.Regions.empty() && !stale_ && laNote->isVisibleTo(this))
    return;
  if (editor_.DataSize() <= ImmediateLimit) {
    Remap(false, &editor_.Core().LastChange());
  } else if (!pending_) {
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      Remap();
    });
  }
}

// Same paths in the same order means the structure kept its shape, and only texts are refreshed;
// any difference rebuilds every item.
void TStructurePanel::SyncTree() {
  treeStale_ = false;
  bool samePaths = map_.Regions.size() == shown_.size();
  for (size_t i = 0; samePaths && i < shown_.size(); ++i)
    samePaths = shown_[i].Path == map_.Regions[i].Path;
  if (samePaths)
    UpdateTexts();
  else
    Rebuild();
  FollowCaret();
}

namespace {

// A region with a problem gets red name and value, a warning icon, and the problem text in both
// tooltips.
void ShowProblem(QTreeWidgetItem *item, const module::TMapRegion &region) {
  const bool wrong = !region.Problem.isEmpty();
  const QBrush brush = wrong ? QBrush(QColor(0xC0, 0, 0)) : QBrush();
  for (int col : {ColName, ColValue})
    item->setForeground(col, brush);
  item->setIcon(ColName, wrong ? item->treeWidget()->style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
  const QString tip = wrong ? region.Problem : QString();
  item->setToolTip(ColName, tip);
  item->setToolTip(ColValue, tip.isEmpty() ? region.Value : region.Value + QLatin1Char('\n') + tip);
}

} // namespace

// following_ keeps the current-item signals that clearing and refilling emit from picking a
// region. Each region's Parent must be an earlier index, since its item is looked up in items_ as
// built so far.
void TStructurePanel::Rebuild() {
  // Open branches and the highlighted node stay as they were, by path.
  QSet<QString> expanded;
  for (QTreeWidgetItem *item : items_)
    if (item->isExpanded())
      expanded.insert(item->data(ColName, Qt::UserRole + 1).toString());
  following_ = true;
  tvStructure->clear();
  items_.clear();
  items_.reserve(map_.Regions.size());
  for (size_t i = 0; i < map_.Regions.size(); ++i) {
    const module::TMapRegion &r = map_.Regions[i];
    auto *item = r.Parent >= 0 ? new QTreeWidgetItem(items_[size_t(r.Parent)]) : new QTreeWidgetItem(tvStructure);
    item->setText(ColName, r.Name);
    item->setText(ColOffset, OffsetText(r.Offset));
    item->setText(ColSize, QString::number(r.Length));
    item->setText(ColValue, r.Value);
    item->setTextAlignment(ColOffset, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(ColName, RegionRole, int(i));
    item->setData(ColName, Qt::UserRole + 1, r.Path);
    if (r.Width > 0)
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    ShowProblem(item, r);
    items_.push_back(item);
  }
  for (QTreeWidgetItem *item : items_)
    if (expanded.contains(item->data(ColName, Qt::UserRole + 1).toString()))
      item->setExpanded(true);
  shown_ = map_.Regions;
  following_ = false;
}

// Needs items_ and shown_ to match the map region for region, which SyncTree's path check ensures.
void TStructurePanel::UpdateTexts() {
  // Against what the tree was last given, not its items' texts: reading
  // those back costs more than the rest of a keystroke.
  for (size_t i = 0; i < items_.size(); ++i) {
    const module::TMapRegion &r = map_.Regions[i];
    module::TMapRegion &was = shown_[i];
    QTreeWidgetItem *item = items_[i];
    if (was.Value != r.Value)
      item->setText(ColValue, r.Value);
    if (was.Length != r.Length)
      item->setText(ColSize, QString::number(r.Length));
    if (was.Problem != r.Problem)
      ShowProblem(item, r);
    was = r;
  }
}

QTreeWidgetItem *TStructurePanel::ItemOf(int region) const {
  return region >= 0 && region < int(items_.size()) ? items_[size_t(region)] : nullptr;
}

int TStructurePanel::CurrentRegion() const {
  const QTreeWidgetItem *item = tvStructure->currentItem();
  return item ? item->data(ColName, RegionRole).toInt() : -1;
}

// ---------------------------------------------------------------- caret, pick, hover

void TStructurePanel::FollowCaret() {
  if (map_.Regions.empty() || treeStale_)
    return;
  // With a selection, its first byte decides the node instead of the caret.
  const qint64 caret = editor_.HasSelection() ? editor_.Core().Selection().First : editor_.Core().CaretPosition();
  const auto holds = [&](int region) {
    const module::TMapRegion &r = map_.Regions[size_t(region)];
    return caret >= r.Offset && caret < r.Offset + r.Length;
  };
  // The node the user picked stays while the caret is inside it.
  if (picked_ >= 0 && holds(picked_))
    return;
  picked_ = -1;
  // No region at that byte clears the tree's current item.
  const int region = map_.RegionAt(caret);
  following_ = true;
  if (QTreeWidgetItem *item = ItemOf(region)) {
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
      parent->setExpanded(true);
    if (tvStructure->currentItem() != item) {
      tvStructure->setCurrentItem(item);
      tvStructure->scrollToItem(item);
    }
  } else {
    tvStructure->setCurrentItem(nullptr);
  }
  following_ = false;
}

// The edge positions are taken in the column kind the caret is in now, so a pick in the character
// column stays there.
void TStructurePanel::PickRegion(int region) {
  if (region < 0 || region >= int(map_.Regions.size()))
    return;
  picked_ = region;
  const module::TMapRegion &r = map_.Regions[size_t(region)];
  const qint32 first = qint32(r.Offset);
  const qint32 last = qint32(r.Offset + r.Length - 1);
  const bool inChar = editor_.IsCharColumn(editor_.CurrentCell().Col);
  // The last byte first and then the first, so both ends are scrolled to
  // and the caret rests at the start.
  const THexCell end = editor_.PositionToCell(last, inChar);
  editor_.FocusCell(end.Col, end.Row, true);
  const THexCell start = editor_.PositionToCell(first, inChar);
  editor_.FocusCell(start.Col, start.Row, true);
  editor_.SelectRange(first, last);
  if (tvStructure->currentItem() != ItemOf(region)) {
    following_ = true;
    tvStructure->setCurrentItem(ItemOf(region));
    following_ = false;
  }
}

// Repaints only when the hovered region really changed; -1 clears the hover tint.
void TStructurePanel::HoverRegion(int region) {
  if (region == hovered_)
    return;
  hovered_ = region;
  editor_.BackgroundRangesChanged();
}

bool TStructurePanel::ApplyValue(int region, const QString &text) {
  if (region < 0 || region >= int(map_.Regions.size()) || map_.Regions[size_t(region)].Width == 0)
    return false;
  // A copy, so offset and width stay valid while the write runs, whatever happens to map_
  // meanwhile.
  const module::TMapRegion r = map_.Regions[size_t(region)];
  const bytevalues::TEncoded encoded = bytevalues::Encode(FieldOfWidth(r.Width), text, false);
  // Text that cannot be encoded is reported and nothing is written.
  if (!encoded.Ok()) {
    errorbox::Inform(encoded.Error);
    return false;
  }
  return errorbox::Guard([&] {
    bytevalues::Overwrite(editor_.Core(), qint32(r.Offset), encoded.Bytes, bytevalues::StructureEditDescription);
  });
}

// ---------------------------------------------------------------- tints and tooltip

void TStructurePanel::RefreshTints() {
  // One colour per tint from the editor's background and three text colours. They are stored here,
  // so they follow new editor colours only when this runs again.
  const THexColors &colors = *editor_.Colors();
  const QColor texts[] = {colors.OddColumn(), colors.EvenColumn(), editor_.palette().color(QPalette::Text)};
  for (auto tint : {module::TRegionTint::None, module::TRegionTint::Header, module::TRegionTint::Directory,
                    module::TRegionTint::RecordEven, module::TRegionTint::RecordOdd})
    tintColors_[int(tint)] = StructureTint(tint, colors.Background(), texts);
}

void TStructurePanel::SetTintsShown(bool shown) {
  if (shown == tints_)
    return;
  tints_ = shown;
  // Tints need a current map, so one skipped while hidden is made now.
  if (stale_)
    Remap();
  editor_.BackgroundRangesChanged();
}

// Only regions that overlap the painted span are added: a region at 0x10 of length 8 overlaps a
// span starting at 0x14 of 16 bytes. The hovered region is added first, whether or not tints are
// on.
void TStructurePanel::BackgroundRanges(qint64 first, qint64 count, std::vector<THexBackgroundRange> &ranges) {
  const qint64 end = first + count;
  if (hovered_ >= 0 && hovered_ < int(map_.Regions.size())) {
    const module::TMapRegion &r = map_.Regions[size_t(hovered_)];
    if (r.Offset < end && r.Offset + r.Length > first)
      ranges.push_back({r.Offset, r.Length, QColor(), true});
  }
  if (!tints_)
    return;
  for (const module::TMapRegion &r : map_.Regions)
    if (r.Tint != module::TRegionTint::None && r.Offset < end && r.Offset + r.Length > first)
      ranges.push_back({r.Offset, r.Length, tintColors_[int(r.Tint)], false});
}

QString TStructurePanel::TipAt(qint64 position) const { return map_.Tip(map_.RegionAt(position)); }

bool TStructurePanel::eventFilter(QObject *watched, QEvent *event) {
  if (watched == treeViewport_ && event->type() == QEvent::Leave) {
    HoverRegion(-1);
  } else if (watched == editorViewport_ && event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    const THexCell cell = editor_.MouseCoord(help->pos());
    QString tip;
    // Only data cells outside the gap column give a byte position, and that position must lie
    // within the data.
    if (hexlayout::IsDataCell(cell.Col, cell.Row) && cell.Col != editor_.GapColumn()) {
      const qint32 position = editor_.PositionOfCell(cell.Col, cell.Row);
      if (position >= 0 && position < editor_.DataSize())
        tip = TipAt(position);
    }
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, editor_.viewport());
    // The event is consumed so the editor shows no tooltip of its own.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- showing

void TStructurePanel::SetPanelVisible(bool visible) {
  // Compared against the parent rather than isVisible, so a hidden window does not hide a change;
  // the signal fires only on a real change.
  if (visible == isVisibleTo(parentWidget()))
    return;
  setVisible(visible);
  Q_EMIT PanelVisibilityChanged(visible);
}

void TStructurePanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A map made stale while hidden is redone on show; otherwise, a map that changed while hidden
  // only needs the tree brought up to date.
  if (stale_)
    Remap();
  else if (treeStale_)
    SyncTree();
}
