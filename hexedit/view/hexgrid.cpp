// SPDX-License-Identifier: GPL-3.0-or-later
// The scrolling grid under the hex editor.
#include "hexedit/view/hexgrid.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------
// THexGridAxis

void THexGridAxis::SetCount(int count) {
  // A negative count becomes 0. Overrides at or past the new count are erased, so a later growth
  // brings those cells back at the default size. The prefix sums are invalidated only when
  // something was actually erased.
  count_ = std::max(0, count);
  const auto beyond = sizes_.lower_bound(count_);
  if (beyond != sizes_.end()) {
    sizes_.erase(beyond, sizes_.end());
    deltasValid_ = false;
  }
}

// All overrides are dropped, so afterwards every cell measures the new default until SetSize is
// called again.
void THexGridAxis::SetDefaultSize(int size) {
  default_ = std::max(0, size);
  sizes_.clear();
  deltasValid_ = false;
}

// Out-of-range indices measure 0, so callers such as Span and FixedCellAt need no bounds checks of
// their own.
int THexGridAxis::Size(int index) const {
  if (index < 0 || index >= count_)
    return 0;
  const auto it = sizes_.find(index);
  return it == sizes_.end() ? default_ : it->second;
}

void THexGridAxis::SetSize(int index, int size) {
  if (index < 0 || index >= count_)
    return;
  size = std::max(0, size);
  // An override equal to the default is erased, not stored. This keeps sizes_ holding only cells
  // that differ, which keeps the rebuild in DeltaBefore short.
  if (size == default_)
    sizes_.erase(index);
  else
    sizes_[index] = size;
  deltasValid_ = false;
}

qint64 THexGridAxis::DeltaBefore(int index) const {
  // The prefix sums are rebuilt lazily on the first query after a change. Each entry pairs an
  // overridden index with the summed excess of all overrides up to and including it. Example:
  // default 16 with overrides {3:20, 7:10} gives {(3,4),(7,-2)}.
  if (!deltasValid_) {
    deltas_.clear();
    qint64 sum = 0;
    for (const auto &[i, size] : sizes_) {
      sum += size - default_;
      deltas_.emplace_back(i, sum);
    }
    deltasValid_ = true;
  }
  // lower_bound stops at the first entry at or after index, so the entry before it sums only the
  // overrides strictly before index. With the example above, DeltaBefore(5) is 4 and
  // DeltaBefore(3) is 0.
  const auto it = std::lower_bound(deltas_.begin(), deltas_.end(), index,
                                   [](const std::pair<int, qint64> &d, int i) { return d.first < i; });
  return it == deltas_.begin() ? 0 : std::prev(it)->second;
}

qint64 THexGridAxis::Span(int from, int to) const {
  from = std::clamp(from, 0, count_);
  to = std::clamp(to, 0, count_);
  if (to <= from)
    return 0;
  // Span is the count times the default, corrected by the overrides in range, at a cost of O(log
  // n). Example: Span(2, 8) = 6*16 + (-2) - 0 = 94, which is 16+20+16+16+16+10.
  return qint64(to - from) * default_ + DeltaBefore(to) - DeltaBefore(from);
}

int THexGridAxis::CellAt(int first, qint64 pixel) const {
  // Negative pixels, and pixels at or past the end of the last cell, give -1. The binary search
  // calls Span at each step, so a lookup costs O(log² n) however many rows there are.
  if (pixel < 0 || first < 0 || first >= count_ || pixel >= Span(first, count_))
    return -1;
  // Smallest i whose end lies past the pixel; zero-sized cells are never hit.
  int lo = first, hi = count_ - 1;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (Span(first, mid + 1) > pixel)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

int THexGridAxis::LastVisible(int first, int room) const {
  if (room <= 0 || first >= count_)
    return first - 1;
  // The cell holding the room's last pixel is the last one showing. If that pixel lies past every
  // cell, the last cell is. Example: default 16, room 40 from cell 0: pixel 39 falls in cell 2,
  // which is partly visible.
  const int cell = CellAt(first, room - 1);
  return cell < 0 ? count_ - 1 : cell;
}

int THexGridAxis::LastFullVisible(int first, int room) const {
  // When even the first cell is wider than the room, the result is first - 1.
  if (first >= count_ || Span(first, first + 1) > room)
    return first - 1;
  int lo = first, hi = count_ - 1; // largest i with Span(first, i + 1) <= room
  while (lo < hi) {
    // Rounding the midpoint up keeps lo = mid from looping forever once hi = lo + 1. Example:
    // default 16, room 40: Span(0,2) = 32 fits and Span(0,3) = 48 does not, so the answer is 1.
    const int mid = lo + (hi - lo + 1) / 2;
    if (Span(first, mid + 1) <= room)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

int THexGridAxis::FirstShowing(int last, int room) const {
  const int lowest = std::min(fixed_, last);
  // A cell that alone fills the room or more is shown from its own start.
  if (Span(last, last + 1) >= room)
    return last;
  // Span(f, last+1) only shrinks as f grows, so the search is sound. Example: default 16, room 40,
  // last 9, one fixed cell: Span(8,10) = 32 fits and Span(7,10) = 48 does not, giving 8.
  int lo = lowest, hi = last; // smallest f with Span(f, last + 1) <= room
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (Span(mid, last + 1) <= room)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// ---------------------------------------------------------------------------
// THexGrid

THexGrid::THexGrid(QWidget *parent) : QAbstractScrollArea(parent) {
  // Thumb tracking: the grid follows the thumb while it is dragged.
  verticalScrollBar()->setTracking(true);
  horizontalScrollBar()->setTracking(true);
  // Bar values count cells, not pixels, so an arrow click moves by one row or column.
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(1);
  UpdateScrollBars();
}

void THexGrid::SetGridColCount(int count) {
  // Skipping an unchanged count avoids a needless relayout and repaint.
  if (count == cols_.Count())
    return;
  cols_.SetCount(count);
  SizeChanged();
}

void THexGrid::SetGridRowCount(int count) {
  if (count == rows_.Count())
    return;
  rows_.SetCount(count);
  SizeChanged();
}

void THexGrid::SetColWidth(int col, int width) {
  if (cols_.Size(col) == width)
    return;
  cols_.SetSize(col, width);
  SizeChanged();
}

void THexGrid::SetColWidths(const std::vector<int> &widths) {
  // Widths beyond the column count are ignored, and missing widths leave their columns unchanged.
  const int n = std::min(int(widths.size()), cols_.Count());
  for (int i = 0; i < n; ++i)
    cols_.SetSize(i, widths[std::size_t(i)]);
  SizeChanged();
}

void THexGrid::SetRowHeight(int row, int height) {
  if (rows_.Size(row) == height)
    return;
  rows_.SetSize(row, height);
  SizeChanged();
}

void THexGrid::SetDefaultColWidth(int width) {
  // Unlike the other setters, this one always relays out, because it clears every override even
  // when the default stays the same.
  cols_.SetDefaultSize(width);
  SizeChanged();
}

void THexGrid::SetDefaultRowHeight(int height) {
  rows_.SetDefaultSize(height);
  SizeChanged();
}

void THexGrid::SetFixedCols(int count) {
  if (count == cols_.FixedCount())
    return;
  cols_.SetFixedCount(count);
  SizeChanged();
}

void THexGrid::SetFixedRows(int count) {
  if (count == rows_.FixedCount())
    return;
  rows_.SetFixedCount(count);
  SizeChanged();
}

void THexGrid::SizeChanged() {
  // The current cell and the anchor stay on scrolling cells that exist.
  const auto clampCell = [this](THexCell &cell) {
    // The std::max keeps the upper bound of std::clamp from falling below the lower one when there
    // are no scrolling cells. In that case the cell sits at the first index after the fixed ones.
    cell.Col = std::clamp(cell.Col, FixedCols(), std::max(FixedCols(), GridColCount() - 1));
    cell.Row = std::clamp(cell.Row, FixedRows(), std::max(FixedRows(), GridRowCount() - 1));
  };
  clampCell(current_);
  clampCell(anchor_);
  // The bar ranges are set first, so a viewport resized by a bar appearing or vanishing is the one
  // SetTopLeft's clamp measures. Then the unchanged leftCol_ and topRow_ are re-clamped to the new
  // maxima.
  UpdateScrollBars();
  SetTopLeft(leftCol_, topRow_);
  viewport()->update();
}

// This can be negative when the viewport is narrower than the fixed columns.
int THexGrid::ColumnRoom() const { return viewport()->width() - cols_.FixedExtent(); }
int THexGrid::RowRoom() const { return viewport()->height() - rows_.FixedExtent(); }

// Example: 100 rows of 16 px, room 40, one fixed row: FirstShowing(99, 40) gives 98, so rows 98
// and 99 fill the bottom.
int THexGrid::MaxTopRow() const { return std::max(FixedRows(), rows_.MaxFirst(RowRoom())); }
int THexGrid::MaxLeftCol() const { return std::max(FixedCols(), cols_.MaxFirst(ColumnRoom())); }

void THexGrid::SetTopLeft(int col, int row) {
  col = std::clamp(col, FixedCols(), MaxLeftCol());
  row = std::clamp(row, FixedRows(), MaxTopRow());
  // Even with no change, the bars are refreshed: a bar moved past the clamped range snaps back to
  // the real position.
  if (col == leftCol_ && row == topRow_) {
    UpdateScrollBars();
    return;
  }
  const int oldLeft = leftCol_, oldTop = topRow_;
  // The fields are set before UpdateScrollBars, which reads them. ScrollCells still gets the old
  // values to measure the move, and TopLeftChanged fires last, after the pixels have moved.
  leftCol_ = col;
  topRow_ = row;
  UpdateScrollBars();
  ScrollCells(oldLeft, oldTop);
  TopLeftChanged();
}

void THexGrid::ScrollCells(int oldLeft, int oldTop) {
  const auto shift = [](const THexGridAxis &axis, int from, int to) -> qint64 {
    // Moving forward shifts the pixels up or left. Example: a top row going from 5 to 8 with 16 px
    // rows gives dy = -48.
    return to > from ? -axis.Span(from, to) : axis.Span(to, from);
  };
  const qint64 dx = shift(cols_, oldLeft, leftCol_);
  const qint64 dy = shift(rows_, oldTop, topRow_);
  // One axis at a time: a move on both is repainted whole.
  const bool oneAxis = (dx == 0) != (dy == 0);
  const int room = dx != 0 ? ColumnRoom() : RowRoom();
  const qint64 moved = std::abs(dx != 0 ? dx : dy);
  // When nothing survives the move (it is at least a full room, there is no room, or the widget is
  // hidden), the whole viewport is repainted.
  if (!oneAxis || room <= 0 || moved >= room || !isVisible()) {
    viewport()->update();
    return;
  }
  // Columns are laid out logically; a mirrored grid moves them the other way.
  if (dx != 0)
    viewport()->scroll(int(Mirrored() ? -dx : dx), 0,
                       VisualRect(QRect(cols_.FixedExtent(), 0, room, viewport()->height())));
  else
    viewport()->scroll(0, int(dy), QRect(0, rows_.FixedExtent(), viewport()->width(), room));
  // Only the pixel-moving path reaches this hook. The int casts hold because the move is smaller
  // than room.
  CellsScrolled(int(dx), int(dy));
}

void THexGrid::CellsScrolled(int /*dx*/, int /*dy*/) {}

void THexGrid::UpdateScrollBars() {
  // setValue below calls back into scrollContentsBy, and SetTopLeft calls this method; the flag
  // breaks both loops.
  if (updatingBars_)
    return;
  updatingBars_ = true;
  // Showing or hiding a bar resizes the viewport, which changes the ranges:
  // go round again until the size holds still.
  for (int round = 0; round < 3; ++round) {
    const QSize before = viewport()->size();
    QScrollBar *v = verticalScrollBar();
    // Bar value 0 stands for the first scrolling cell, so the range ends at MaxTopRow minus the
    // fixed rows.
    v->setRange(0, MaxTopRow() - FixedRows());
    v->setPageStep(std::max(1, VisibleRowCount()));
    v->setValue(topRow_ - FixedRows());
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, MaxLeftCol() - FixedCols());
    h->setPageStep(std::max(1, VisibleColCount()));
    h->setValue(leftCol_ - FixedCols());
    if (viewport()->size() == before)
      break;
  }
  updatingBars_ = false;
}

void THexGrid::scrollContentsBy(int /*dx*/, int /*dy*/) {
  // A scroll bar moved (thumb, arrows, page clicks): follow it at once.
  if (updatingBars_)
    return;
  // The pixel deltas are ignored. The bar values are cell offsets, so adding the fixed counts
  // gives the new top-left cell, which SetTopLeft then clamps.
  SetTopLeft(FixedCols() + horizontalScrollBar()->value(), FixedRows() + verticalScrollBar()->value());
}

int THexGrid::VisibleColCount() const {
  // With no column fitting wholly, n is 0. It is raised to 1 so that an over-wide column still
  // pages by one.
  const int n = cols_.LastFullVisible(leftCol_, ColumnRoom()) - leftCol_ + 1;
  return GridColCount() > FixedCols() ? std::max(1, n) : 0;
}

int THexGrid::VisibleRowCount() const {
  const int n = rows_.LastFullVisible(topRow_, RowRoom()) - topRow_ + 1;
  return GridRowCount() > FixedRows() ? std::max(1, n) : 0;
}

void THexGrid::ScrollIntoView(int col, int row) {
  int left = leftCol_, top = topRow_;
  // Fixed or out-of-range coordinates leave that axis where it is.
  if (col >= FixedCols() && col < GridColCount()) {
    if (col < left)
      left = col;
    else if (col > cols_.LastFullVisible(left, ColumnRoom()))
      left = cols_.FirstShowing(col, ColumnRoom());
  }
  if (row >= FixedRows() && row < GridRowCount()) {
    if (row < top)
      top = row;
    else if (row > rows_.LastFullVisible(top, RowRoom()))
      top = rows_.FirstShowing(row, RowRoom());
  }
  SetTopLeft(left, top);
}

bool THexGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show) {
  // Fixed and out-of-range cells are refused here, so SelectCell never sees them.
  if (col < FixedCols() || col >= GridColCount() || row < FixedRows() || row >= GridRowCount())
    return false;
  if (!SelectCell(col, row))
    return false;
  PlaceCurrent(col, row, moveAnchor, show);
  return true;
}

void THexGrid::PlaceCurrent(int col, int row, bool moveAnchor, bool show) {
  const THexCell previous = current_;
  current_ = THexCell{col, row};
  if (moveAnchor)
    anchor_ = current_;
  // Scrolling happens before the invalidations, so CellRect measures the cells at the new
  // position. A previous cell scrolled out yields an empty rect and no repaint.
  if (show)
    ScrollIntoView(col, row);
  if (!(previous == current_)) {
    InvalidateCell(previous.Col, previous.Row);
    InvalidateCell(col, row);
  }
  // This hook runs even when only the anchor changed.
  CurrentCellMoved();
}

void THexGrid::CurrentCellMoved() {}

bool THexGrid::SelectCell(int /*col*/, int /*row*/) { return true; }

void THexGrid::TopLeftChanged() {}

QPoint THexGrid::VisualPoint(QPoint point) const {
  // Example: width 200 maps x 10 to 189 and back again.
  return Mirrored() ? QPoint(viewport()->width() - 1 - point.x(), point.y()) : point;
}

QRect THexGrid::VisualRect(const QRect &rect) const {
  if (!Mirrored() || rect.isNull())
    return rect;
  // Example: width 200 maps the rect x 10, width 30 to x 160, so pixels 10..39 become 189..160.
  return {viewport()->width() - rect.x() - rect.width(), rect.y(), rect.width(), rect.height()};
}

bool THexGrid::AxisRange(const THexGridAxis &axis, int first, int room, int index, int &start) {
  // On a false result, start is left untouched.
  if (index < 0 || index >= axis.Count())
    return false;
  if (index < axis.FixedCount()) {
    start = int(axis.Span(0, index));
    return true;
  }
  if (index < first || index > axis.LastVisible(first, room))
    return false;
  // Scrolling cells are measured from the end of the fixed cells, starting with first. Cells
  // before first or past the last partly visible one are refused.
  start = axis.FixedExtent() + int(axis.Span(first, index));
  return true;
}

QRect THexGrid::CellRect(int col, int row) const {
  int x = 0, y = 0;
  if (!AxisRange(cols_, leftCol_, ColumnRoom(), col, x) || !AxisRange(rows_, topRow_, RowRoom(), row, y))
    return {};
  // A partly visible cell keeps its full size, so the rect may run past the viewport.
  return {x, y, cols_.Size(col), rows_.Size(row)};
}

int THexGrid::FixedCellAt(const THexGridAxis &axis, int pixel) {
  int end = 0;
  // This walk is linear, but only over the fixed cells. It gives -1 past them, or when there are
  // none.
  for (int i = 0; i < axis.FixedCount() && i < axis.Count(); ++i) {
    end += axis.Size(i);
    if (pixel < end)
      return i;
  }
  return -1;
}

THexCell THexGrid::MouseCoord(QPoint point) const {
  const auto along = [](const THexGridAxis &axis, int first, int pixel) {
    if (pixel < axis.FixedExtent())
      return FixedCellAt(axis, pixel);
    // The pixel is made relative to the end of the fixed cells before the search from first.
    return axis.CellAt(first, qint64(pixel) - axis.FixedExtent());
  };
  return THexCell{along(cols_, leftCol_, point.x()), along(rows_, topRow_, point.y())};
}

THexGrid::TAxisDrawInfo THexGrid::AxisInfo(const THexGridAxis &axis, int first, int extent) const {
  TAxisDrawInfo info;
  info.FixedBoundary = axis.FixedExtent();
  info.GridExtent = extent;
  info.FirstGridCell = first;
  info.FixedCellCount = axis.FixedCount();
  info.GridCellCount = axis.Count();
  const int room = extent - info.FixedBoundary;
  info.LastVisibleCell = axis.LastVisible(first, room);
  info.LastFullVisibleCell = axis.LastFullVisible(first, room);
  // The last visible cell may run past the client, hence the cap. Example: fixed width 50, 16 px
  // columns, extent 100: cells 1 to 4 show (the end is 114, capped to 100), cells 1 to 3 show
  // wholly, and FullVisBoundary is 98.
  const qint64 end = info.FixedBoundary + axis.Span(first, info.LastVisibleCell + 1);
  info.GridBoundary = int(std::min<qint64>(extent, end));
  // When no cell fits wholly, the span is empty and the boundary equals FixedBoundary.
  info.FullVisBoundary = info.FixedBoundary + int(axis.Span(first, info.LastFullVisibleCell + 1));
  return info;
}

THexGrid::TGridDrawInfo THexGrid::CalcDrawInfo() const {
  return {AxisInfo(cols_, leftCol_, viewport()->width()), AxisInfo(rows_, topRow_, viewport()->height())};
}

void THexGrid::InvalidateRect(const QRect &rect) {
  // Rects arrive in the grid's coordinates and are mirrored only here, when handed to Qt.
  if (!rect.isEmpty())
    viewport()->update(VisualRect(rect));
}

void THexGrid::InvalidateCell(int col, int row) { InvalidateRect(CellRect(col, row)); }

void THexGrid::InvalidateRow(int row) {
  // The column serves only to find the row's y and height. The repaint spans the full width, so it
  // needs no mirroring. A row that is not showing gives height 0 and no repaint.
  const QRect r = CellRect(FixedCols() > 0 ? 0 : leftCol_, row);
  if (r.height() > 0)
    viewport()->update(QRect(0, r.top(), viewport()->width(), r.height()));
}

void THexGrid::GridMouseDown(Qt::MouseButton button, QPoint point) {
  // Focus is taken before the button check, so any button focuses the grid.
  if (focusPolicy() & Qt::ClickFocus)
    setFocus(Qt::MouseFocusReason);
  if (button != Qt::LeftButton)
    return;
  const THexCell cell = MouseCoord(point);
  if (cell.Col < FixedCols() || cell.Row < FixedRows())
    return; // also a point past the last cell (-1)
  MoveCurrent(cell.Col, cell.Row, true, true);
  state_ = TGridState::gsSelecting;
  // The timer lets auto-scroll go on while the mouse rests outside the cells.
  timer_.start(AutoScrollInterval, this);
}

void THexGrid::GridMouseMove(QPoint point) {
  if (state_ != TGridState::gsSelecting)
    return;
  const THexCell cell = MouseCoord(point);
  if (cell.Col >= FixedCols() && cell.Row >= FixedRows() && !(cell == current_))
    MoveCurrent(cell.Col, cell.Row, true, true);
}

void THexGrid::GridMouseUp() {
  // The selection is what the moves and ticks made: the released button
  // would drop it, and a point past the edge would move the cell again.
  if (state_ == TGridState::gsSelecting)
    EndMouseSelection();
}

void THexGrid::EndMouseSelection() {
  // The timer stops and the state resets together, so no tick acts on a finished drag.
  timer_.stop();
  state_ = TGridState::gsNormal;
}

void THexGrid::AutoScrollStep(QPoint point) {
  if (state_ != TGridState::gsSelecting)
    return;
  const TGridDrawInfo info = CalcDrawInfo();
  THexCell next = current_;
  // A cursor strictly before the fixed boundary steps back, and one past the end of the last
  // wholly visible cell steps forward. Each tick moves at most one cell per axis, and MoveCurrent
  // scrolls to it.
  if (point.x() < info.Horz.FixedBoundary) {
    if (next.Col > FixedCols())
      --next.Col;
  } else if (point.x() > info.Horz.FullVisBoundary) {
    if (next.Col < GridColCount() - 1)
      ++next.Col;
  }
  if (point.y() < info.Vert.FixedBoundary) {
    if (next.Row > FixedRows())
      --next.Row;
  } else if (point.y() > info.Vert.FullVisBoundary) {
    if (next.Row < GridRowCount() - 1)
      ++next.Row;
  }
  if (!(next == current_))
    MoveCurrent(next.Col, next.Row, true, true);
}

// A tick carries no position, so the cursor is read globally and made logical like a mouse event.
void THexGrid::AutoScrollTimer() { AutoScrollStep(VisualPoint(viewport()->mapFromGlobal(QCursor::pos()))); }

void THexGrid::timerEvent(QTimerEvent *event) {
  // Other timers pass on to the base class.
  if (event->timerId() == timer_.timerId())
    AutoScrollTimer();
  else
    QAbstractScrollArea::timerEvent(event);
}

bool THexGrid::DoMouseWheelDown(Qt::KeyboardModifiers /*modifiers*/) {
  // The grid returns true even at the last row, so the wheel event is consumed, not passed on.
  if (Row() < GridRowCount() - 1)
    FocusCell(Col(), Row() + 1, true);
  return true;
}

bool THexGrid::DoMouseWheelUp(Qt::KeyboardModifiers /*modifiers*/) {
  if (Row() > FixedRows())
    FocusCell(Col(), Row() - 1, true);
  return true;
}

void THexGrid::wheelEvent(QWheelEvent *event) {
  const int delta = event->angleDelta().y();
  // A purely horizontal turn goes to the base class.
  if (delta == 0) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // One step per whole notch: high-resolution wheels and touchpads send
  // parts of one, which add up first.
  wheelDelta_ += delta;
  bool handled = true;
  // A negative delta steps down. Example: three -40 deltas reach -120 and give one step, leaving
  // 0. A delta of -300 gives two steps and keeps -60.
  while (std::abs(wheelDelta_) >= WheelNotch) {
    const bool down = wheelDelta_ < 0;
    wheelDelta_ += down ? WheelNotch : -WheelNotch;
    // The call comes before &&, so every notch runs even after a handler declines.
    handled = (down ? DoMouseWheelDown(event->modifiers()) : DoMouseWheelUp(event->modifiers())) && handled;
  }
  event->setAccepted(handled);
}

void THexGrid::mousePressEvent(QMouseEvent *event) {
  // Points are made logical before the grid's own handling, as in the move handler.
  GridMouseDown(event->button(), VisualPoint(event->position().toPoint()));
}

void THexGrid::mouseMoveEvent(QMouseEvent *event) { GridMouseMove(VisualPoint(event->position().toPoint())); }

void THexGrid::mouseReleaseEvent(QMouseEvent *event) {
  // Other buttons leave a drag running.
  if (event->button() == Qt::LeftButton)
    GridMouseUp();
}

void THexGrid::Paint(QPainter &painter, const QRect &dirty) { painter.fillRect(dirty, palette().base()); }

void THexGrid::paintEvent(QPaintEvent *event) {
  QPainter painter(viewport());
  if (Mirrored()) {
    // The painting stays left to right; the painter turns it round.
    painter.translate(viewport()->width(), 0);
    // The mirror maps logical x to width - x, matching VisualRect for rectangles.
    painter.scale(-1, 1);
  }
  // Paint receives the dirty region in logical coordinates, like every other pixel the grid hands
  // on.
  Paint(painter, VisualRect(event->rect()));
}

void THexGrid::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  // The base class runs first, then the bars and the top-left clamp follow the new room.
  SizeChanged();
}
