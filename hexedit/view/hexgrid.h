// SPDX-License-Identifier: GPL-3.0-or-later
// The scrolling grid the hex editor is built on: columns and rows of their
// own sizes, fixed leading columns and rows, a current cell, scrolling by
// whole rows and columns, hit testing and the mouse selection state. It
// draws nothing itself. Rows that are not given a height of their own share
// the default height, so a grid of a hundred million rows costs no more
// than one of ten: nothing here walks all rows.
#pragma once

#include "hexedit/model/hextypes.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <map>
#include <vector>

// One direction of the grid: cell count, sizes, fixed leading cells.
class THexGridAxis {
public:
  [[nodiscard]] int Count() const noexcept { return count_; }
  void SetCount(int count);
  [[nodiscard]] int FixedCount() const noexcept { return fixed_; }
  void SetFixedCount(int fixed) noexcept { fixed_ = std::max(0, fixed); }
  [[nodiscard]] int DefaultSize() const noexcept { return default_; }
  // Every cell takes the new default, as after a change of the grid's
  // default row height.
  void SetDefaultSize(int size);
  [[nodiscard]] int Size(int index) const;
  void SetSize(int index, int size);

  // Pixels covered by the cells [from, to).
  [[nodiscard]] qint64 Span(int from, int to) const;
  [[nodiscard]] int FixedExtent() const { return int(Span(0, fixed_)); }
  // The cell at a pixel measured from the start of cell first; -1 past the last.
  [[nodiscard]] int CellAt(int first, qint64 pixel) const;
  // Last cell at least partly / wholly inside room pixels from first; first - 1 when none.
  [[nodiscard]] int LastVisible(int first, int room) const;
  [[nodiscard]] int LastFullVisible(int first, int room) const;
  // Smallest first scrolling cell that still shows cell last wholly (or at
  // least first at all when it is larger than the room).
  [[nodiscard]] int FirstShowing(int last, int room) const;
  [[nodiscard]] int MaxFirst(int room) const { return count_ > fixed_ ? FirstShowing(count_ - 1, room) : fixed_; }

private:
  [[nodiscard]] qint64 DeltaBefore(int index) const;

  int count_ = 0;
  int fixed_ = 0;
  int default_ = 0;
  std::map<int, int> sizes_; // cells whose size is not the default
  // Running sum of (size - default) over sizes_, rebuilt after changes.
  mutable std::vector<std::pair<int, qint64>> deltas_;
  mutable bool deltasValid_ = true;
};

class THexGrid : public QAbstractScrollArea {
  Q_OBJECT
public:
  enum class TGridState { gsNormal, gsSelecting };

  // Pixel boundaries along one direction, in client coordinates.
  struct TAxisDrawInfo {
    int FixedBoundary = 0;   // end of the fixed cells
    int GridBoundary = 0;    // end of the last visible cell, at most GridExtent
    int GridExtent = 0;      // client size
    int FullVisBoundary = 0; // end of the last wholly visible cell
    int FirstGridCell = 0;   // first visible scrolling cell
    int LastVisibleCell = 0; // last cell at least partly visible
    int LastFullVisibleCell = 0;
    int FixedCellCount = 0;
    int GridCellCount = 0;
  };
  struct TGridDrawInfo {
    TAxisDrawInfo Horz, Vert;
  };

  static constexpr int AutoScrollInterval = 60; // ms between drag scroll steps

  explicit THexGrid(QWidget *parent = nullptr);

  // --- size ---
  [[nodiscard]] int GridColCount() const noexcept { return cols_.Count(); }
  void SetGridColCount(int count);
  [[nodiscard]] int GridRowCount() const noexcept { return rows_.Count(); }
  void SetGridRowCount(int count);
  [[nodiscard]] int ColWidth(int col) const { return cols_.Size(col); }
  void SetColWidth(int col, int width);
  // All column widths at once (index = column); one relayout instead of many.
  void SetColWidths(const std::vector<int> &widths);
  [[nodiscard]] int RowHeight(int row) const { return rows_.Size(row); }
  void SetRowHeight(int row, int height);
  [[nodiscard]] int DefaultColWidth() const noexcept { return cols_.DefaultSize(); }
  void SetDefaultColWidth(int width);
  [[nodiscard]] int DefaultRowHeight() const noexcept { return rows_.DefaultSize(); }
  // Resets every row to the new default.
  void SetDefaultRowHeight(int height);
  [[nodiscard]] int FixedCols() const noexcept { return cols_.FixedCount(); }
  void SetFixedCols(int count);
  [[nodiscard]] int FixedRows() const noexcept { return rows_.FixedCount(); }
  void SetFixedRows(int count);

  // --- current cell ---
  [[nodiscard]] int Col() const noexcept { return current_.Col; }
  [[nodiscard]] int Row() const noexcept { return current_.Row; }
  [[nodiscard]] THexCell Anchor() const noexcept { return anchor_; }
  // Moves the current cell when SelectCell agrees; moveAnchor moves the
  // anchor along, show scrolls the cell into view. Fixed and nonexistent
  // cells are refused without asking. Returns whether the cell moved there.
  bool MoveCurrent(int col, int row, bool moveAnchor, bool show);
  bool FocusCell(int col, int row, bool moveAnchor) { return MoveCurrent(col, row, moveAnchor, true); }

  // --- scrolling ---
  [[nodiscard]] int LeftCol() const noexcept { return leftCol_; }
  [[nodiscard]] int TopRow() const noexcept { return topRow_; }
  void SetLeftCol(int col) { SetTopLeft(col, topRow_); }
  void SetTopRow(int row) { SetTopLeft(leftCol_, row); }
  // Clamped to the scrolling range: the last row and column can be shown
  // wholly but no further.
  void SetTopLeft(int col, int row);
  // Wholly visible scrolling columns and rows; at least 1 while any exist.
  [[nodiscard]] int VisibleColCount() const;
  [[nodiscard]] int VisibleRowCount() const;
  [[nodiscard]] int MaxTopRow() const;
  [[nodiscard]] int MaxLeftCol() const;
  // Scrolls as little as needed to show a scrolling cell wholly.
  void ScrollIntoView(int col, int row);

  // --- right-to-left ---
  // A right-to-left layout mirrors the grid: the fixed columns stand at the
  // right edge and the columns follow leftwards. The grid keeps working in
  // left-to-right coordinates; these turn a point or rectangle of one kind
  // into the other (mirroring is its own inverse).
  [[nodiscard]] bool Mirrored() const { return layoutDirection() == Qt::RightToLeft; }
  [[nodiscard]] QPoint VisualPoint(QPoint point) const;
  [[nodiscard]] QRect VisualRect(const QRect &rect) const;

  // --- geometry ---
  // Client rectangle of a cell; all zero when the cell is not visible.
  [[nodiscard]] QRect CellRect(int col, int row) const;
  // The cell under a client point; -1 for a coordinate past the last cell.
  // Points before the client (negative) fall on the first fixed cell.
  [[nodiscard]] THexCell MouseCoord(QPoint point) const;
  [[nodiscard]] TGridDrawInfo CalcDrawInfo() const;

  // --- mouse selection ---
  [[nodiscard]] TGridState GridState() const noexcept { return state_; }
  [[nodiscard]] bool AutoScrollActive() const noexcept { return timer_.isActive(); }
  // One auto-scroll step toward a client point: the current cell moves one
  // cell in each direction in which the point lies beyond the scrolling area.
  void AutoScrollStep(QPoint point);

  // --- repainting ---
  // A rectangle in the grid's coordinates.
  void InvalidateRect(const QRect &rect);
  void InvalidateCell(int col, int row);
  void InvalidateRow(int row);

protected:
  // May refuse a move (false), also after moving elsewhere itself.
  virtual bool SelectCell(int col, int row);
  // Moves the current cell without asking SelectCell (the owner has decided).
  void PlaceCurrent(int col, int row, bool moveAnchor, bool show);
  // The current cell has moved, by whatever route.
  virtual void CurrentCellMoved();
  // The first visible scrolling row or column changed.
  virtual void TopLeftChanged();
  // The scrolling cells' pixels were moved by (dx, dy), before
  // TopLeftChanged: whatever the descendant drew over them moved along.
  virtual void CellsScrolled(int dx, int dy);
  // Timer tick of the mouse selection; the default steps toward the cursor.
  virtual void AutoScrollTimer();
  // Wheel without a handler of its own: the default moves the current row.
  virtual bool DoMouseWheelDown(Qt::KeyboardModifiers modifiers);
  virtual bool DoMouseWheelUp(Qt::KeyboardModifiers modifiers);
  // Paints the dirty part of the viewport; the default only clears it.
  virtual void Paint(QPainter &painter, const QRect &dirty);

  // The grid's own mouse handling, for a descendant that adjusts points first.
  void GridMouseDown(Qt::MouseButton button, QPoint point);
  void GridMouseMove(QPoint point);
  void GridMouseUp();
  void EndMouseSelection();

  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void timerEvent(QTimerEvent *event) override;

private:
  [[nodiscard]] int ColumnRoom() const;
  [[nodiscard]] int RowRoom() const;
  [[nodiscard]] TAxisDrawInfo AxisInfo(const THexGridAxis &axis, int first, int extent) const;
  [[nodiscard]] static int FixedCellAt(const THexGridAxis &axis, int pixel);
  [[nodiscard]] static bool AxisRange(const THexGridAxis &axis, int first, int room, int index, int &start);
  // After a change of counts, sizes or the viewport.
  void SizeChanged();
  void UpdateScrollBars();
  // Shows the new top row or left column by moving the pixels of the
  // scrolling rows or columns and repainting only what that uncovers, as far
  // as the move allows.
  void ScrollCells(int oldLeft, int oldTop);

  THexGridAxis cols_, rows_;
  THexCell current_{0, 0};
  THexCell anchor_{0, 0};
  int leftCol_ = 0;
  int topRow_ = 0;
  TGridState state_ = TGridState::gsNormal;
  QBasicTimer timer_;
  // Wheel turns not yet a whole notch.
  static constexpr int WheelNotch = 120;
  int wheelDelta_ = 0;
  bool updatingBars_ = false;
};
