// SPDX-License-Identifier: GPL-3.0-or-later
// The grid base: geometry, hit testing, scrolling, current cell moves, the
// mouse selection state and its auto-scroll steps, on a grid as tall as
// 2^31 bytes at 16 per row.
#include "hexedit/view/hexgrid.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// 2^31 bytes at 16 per row; with the two fixed rows the total of 134217730 rows still fits in an
// int.
constexpr int kDataRows = 134217728; // 2^31 / 16

// Records each call to the three hooks so that tests can check whether and how often the base
// class called them.
class TestGrid : public THexGrid {
public:
  std::function<bool(int, int)> onSelect;
  std::vector<THexCell> asked;
  int topLeftChanges = 0;
  int timerTicks = 0;

  // Every request is logged before the optional callback decides; with no callback set, every cell
  // is accepted.
  bool SelectCell(int col, int row) override {
    asked.push_back({col, row});
    return onSelect ? onSelect(col, row) : true;
  }
  void TopLeftChanged() override { ++topLeftChanges; }
  void AutoScrollTimer() override { ++timerTicks; }
};

// 400 x 300 client; gutter 50 + spacer 6, data columns 30 wide; ruler row 25
// high, a zero-height row, data rows 20 high: 13 whole data rows and 11
// whole data columns fit.
class HexGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    grid.setFrameShape(QFrame::NoFrame);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.resize(400, 300);
    // The default width is set before the per-column widths because setting a default resets every
    // cell on that axis, as RowHeightsOfTheirOwn shows for rows.
    grid.SetDefaultColWidth(30);
    grid.SetGridColCount(20);
    grid.SetColWidth(0, 50);
    grid.SetColWidth(1, 6);
    grid.SetDefaultRowHeight(20);
    grid.SetGridRowCount(2 + kDataRows);
    grid.SetRowHeight(0, 25);
    grid.SetRowHeight(1, 0);
    grid.SetFixedCols(2);
    grid.SetFixedRows(2);
    grid.show();
    // Waiting for exposure gives the viewport its final size before the geometry is asserted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    ASSERT_EQ(grid.viewport()->size(), QSize(400, 300));
    // Setup may already have triggered the hooks, so the records are cleared and each test counts
    // only its own calls.
    grid.asked.clear();
    grid.topLeftChanges = 0;
  }
  // Only meaningful for visible cells: CellRect returns an empty QRect for a cell that is off
  // screen.
  QPoint CellCenter(int col, int row) const { return grid.CellRect(col, row).center(); }

  TestGrid grid;
};

TEST_F(HexGridTest, CellRectangles) {
  // Column 2 starts after the gutter and spacer at 50 + 6 = 56, and row 2 starts at 25 because row
  // 1 has zero height; cell (3,5) is then at x = 56 + 30 = 86, y = 25 + 3 * 20 = 85.
  EXPECT_EQ(grid.CellRect(0, 0), QRect(0, 0, 50, 25));
  EXPECT_EQ(grid.CellRect(1, 1), QRect(50, 25, 6, 0));
  EXPECT_EQ(grid.CellRect(2, 2), QRect(56, 25, 30, 20));
  EXPECT_EQ(grid.CellRect(3, 5), QRect(86, 85, 30, 20));
  // Column 13 starts at 56 + 11 * 30 = 386 and row 15 at 25 + 13 * 20 = 285, so both run past the
  // 400 x 300 client but are still returned.
  EXPECT_EQ(grid.CellRect(13, 15), QRect(386, 285, 30, 20)); // partly visible
  // Row 16 would start at 305 and column 14 at 416, both outside the client, so they get an empty
  // rectangle, just as columns past the count and negative columns do.
  EXPECT_EQ(grid.CellRect(2, 16), QRect());
  EXPECT_EQ(grid.CellRect(14, 2), QRect());
  EXPECT_EQ(grid.CellRect(20, 2), QRect());
  EXPECT_EQ(grid.CellRect(-1, 2), QRect());
  // Scrolling moves row 1000 up to just below the ruler, and the gutter cell of that row moves
  // with it, while the rows above it and the corner cell do not.
  grid.SetTopRow(1000);
  EXPECT_EQ(grid.CellRect(2, 1000), QRect(56, 25, 30, 20));
  EXPECT_EQ(grid.CellRect(0, 1000), QRect(0, 25, 50, 20));
  EXPECT_EQ(grid.CellRect(2, 999), QRect());
  EXPECT_EQ(grid.CellRect(0, 0), QRect(0, 0, 50, 25)); // fixed cells stay
}

TEST_F(HexGridTest, HitTesting) {
  const struct {
    QPoint point;
    THexCell cell;
  } cases[] = {
      {{0, 0}, {0, 0}},       {{55, 30}, {1, 2}}, {{56, 25}, {2, 2}}, {{56, 24}, {2, 0}},    {{-5, -5}, {0, 0}},
      {{399, 299}, {13, 15}}, {{85, 44}, {2, 2}}, {{86, 45}, {3, 3}}, {{100, 310}, {3, 16}}, // below the client: the
                                                                                             // row that would be there
  };
  for (const auto &c : cases)
    EXPECT_EQ(grid.MouseCoord(c.point), c.cell) << c.point.x() << "," << c.point.y();
  // Eleven columns, 9 to 19, end at 56 + 11 * 30 = 386; a point beyond the grid's last column
  // gives -1 instead of a made-up column.
  grid.SetLeftCol(9); // columns 9..19 end at 386
  EXPECT_EQ(grid.MouseCoord({385, 30}).Col, 19);
  EXPECT_EQ(grid.MouseCoord({390, 30}).Col, -1);
  // At MaxTopRow the last row covers y 265 to 284, so y 299 lies past the grid and gives -1.
  grid.SetTopRow(grid.MaxTopRow());
  EXPECT_EQ(grid.MouseCoord({100, 299}).Row, -1); // past the last row
  EXPECT_EQ(grid.MouseCoord({100, 284}).Row, 2 + kDataRows - 1);
}

TEST_F(HexGridTest, ScrollingIsClampedToWholeRowsAndColumns) {
  // (300 - 25) / 20 = 13 whole data rows and (400 - 56) / 30 = 11 whole data columns.
  EXPECT_EQ(grid.VisibleRowCount(), 13);
  EXPECT_EQ(grid.VisibleColCount(), 11);
  EXPECT_EQ(grid.MaxTopRow(), 2 + kDataRows - 13);
  EXPECT_EQ(grid.MaxLeftCol(), 20 - 11);
  // An out-of-range top row is clamped and reported once; setting the same row again does not
  // report another change.
  grid.SetTopRow(std::numeric_limits<int>::max());
  EXPECT_EQ(grid.TopRow(), grid.MaxTopRow());
  EXPECT_EQ(grid.topLeftChanges, 1);
  grid.SetTopRow(grid.MaxTopRow());
  EXPECT_EQ(grid.topLeftChanges, 1);
  // Negative values clamp to the first non-fixed index, 2, on both axes, and the move is reported
  // once even though both axes change.
  grid.SetTopLeft(-5, 0);
  EXPECT_EQ(grid.TopRow(), 2);
  EXPECT_EQ(grid.LeftCol(), 2);
  EXPECT_EQ(grid.topLeftChanges, 2);
  // The last row is shown wholly at the bottom.
  grid.SetTopRow(grid.MaxTopRow());
  const QRect last = grid.CellRect(2, grid.GridRowCount() - 1);
  // At MaxTopRow the last row ends exactly on the last whole-row pixel, 25 + 13 * 20 - 1 = 284.
  EXPECT_EQ(last.bottom(), 25 + 13 * 20 - 1);
}

TEST_F(HexGridTest, DrawInfoBoundaries) {
  auto info = grid.CalcDrawInfo();
  // FixedBoundary is the width of the fixed columns (56), FullVisBoundary is where the last whole
  // column ends (56 + 11 * 30 = 386), and column 13 is visible but only in part.
  EXPECT_EQ(info.Horz.FixedBoundary, 56);
  EXPECT_EQ(info.Horz.GridExtent, 400);
  EXPECT_EQ(info.Horz.GridBoundary, 400);
  EXPECT_EQ(info.Horz.FullVisBoundary, 386);
  EXPECT_EQ(info.Horz.FirstGridCell, 2);
  EXPECT_EQ(info.Horz.LastVisibleCell, 13);
  EXPECT_EQ(info.Horz.LastFullVisibleCell, 12);
  EXPECT_EQ(info.Vert.FixedBoundary, 25);
  EXPECT_EQ(info.Vert.FullVisBoundary, 285);
  EXPECT_EQ(info.Vert.LastVisibleCell, 15);
  // With columns 9 to 19 the grid ends at 386, short of the client, and rows 2 to 6 end at 25 + 5
  // * 20 = 125, so GridBoundary marks the end of the grid rather than the client edge.
  grid.SetLeftCol(9);
  grid.SetGridRowCount(7);
  info = grid.CalcDrawInfo();
  EXPECT_EQ(info.Horz.GridBoundary, 386);
  EXPECT_EQ(info.Horz.LastVisibleCell, 19);
  EXPECT_EQ(info.Vert.GridBoundary, 125);
  EXPECT_EQ(info.Vert.LastVisibleCell, 6);
}

TEST_F(HexGridTest, SelectCellMayRefuseOrRedirect) {
  // The hook refuses column 5 outright and redirects (4,4) by starting a nested MoveCurrent to
  // (6,6); the outer call returns false, but the nested move stays in effect.
  grid.onSelect = [this](int col, int row) {
    if (col == 5)
      return false;
    if (col == 4 && row == 4) {
      grid.MoveCurrent(6, 6, true, true);
      return false;
    }
    return true;
  };
  EXPECT_TRUE(grid.MoveCurrent(3, 3, true, true));
  EXPECT_FALSE(grid.MoveCurrent(5, 3, true, true));
  EXPECT_EQ(grid.Col(), 3);
  EXPECT_FALSE(grid.MoveCurrent(4, 4, true, true));
  EXPECT_EQ(grid.Col(), 6);
  EXPECT_EQ(grid.Row(), 6);
  // Fixed and nonexistent cells are refused before the hook is asked.
  grid.asked.clear();
  // A fixed column, a fixed row, a column past the count and a row past the count are all rejected
  // before SelectCell is ever called.
  EXPECT_FALSE(grid.MoveCurrent(1, 3, true, true));
  EXPECT_FALSE(grid.MoveCurrent(3, 1, true, true));
  EXPECT_FALSE(grid.MoveCurrent(20, 3, true, true));
  EXPECT_FALSE(grid.MoveCurrent(3, 2 + kDataRows, true, true));
  EXPECT_TRUE(grid.asked.empty());
}

TEST_F(HexGridTest, MoveSwitches) {
  // The third argument moves the anchor along with the current cell; when it is false the anchor
  // stays put, which extends the selection.
  grid.MoveCurrent(3, 3, true, true);
  grid.MoveCurrent(4, 4, false, true);
  EXPECT_EQ(grid.Anchor(), (THexCell{3, 3}));
  grid.MoveCurrent(4, 5, true, true);
  EXPECT_EQ(grid.Anchor(), (THexCell{4, 5}));

  // With the fourth argument false the current cell moves without scrolling, so it can end up off
  // screen.
  grid.MoveCurrent(2, 100, true, false); // not scrolled
  EXPECT_EQ(grid.TopRow(), 2);
  EXPECT_EQ(grid.CellRect(2, 100), QRect());
  // Scrolling down brings the target in as the last whole row: top 88 shows rows 88 to 100, which
  // is 13 rows; scrolling up to row 50 puts it at the top instead.
  grid.MoveCurrent(2, 100, true, true); // now the last whole row
  EXPECT_EQ(grid.TopRow(), 100 - 12);
  grid.MoveCurrent(2, 50, true, true);
  EXPECT_EQ(grid.TopRow(), 50);
  // Column 19 becomes the last whole column, so the left column is 19 - 10 = 9.
  grid.MoveCurrent(19, 50, true, true);
  EXPECT_EQ(grid.LeftCol(), 19 - 10);
  // The last row pulls the top row to MaxTopRow, and column 2 brings the left column back to 2.
  grid.MoveCurrent(2, 2 + kDataRows - 1, true, true);
  EXPECT_EQ(grid.TopRow(), grid.MaxTopRow());
  EXPECT_EQ(grid.LeftCol(), 2);
}

TEST_F(HexGridTest, ShrinkingKeepsCurrentCellAndTopLeftValid) {
  // Shrinking clamps the current cell to the last remaining row and column, and pulls the top row
  // back to 50 - 13 = 37 so that whole rows still fill the view.
  grid.MoveCurrent(15, 1000, true, true);
  grid.SetGridRowCount(50);
  EXPECT_EQ(grid.Row(), 49);
  EXPECT_EQ(grid.TopRow(), 50 - 13);
  grid.SetGridColCount(5);
  EXPECT_EQ(grid.Col(), 4);
  EXPECT_EQ(grid.LeftCol(), 2);
  // With only the fixed rows left, no data row is visible and the top row stays at the first
  // non-fixed index.
  grid.SetGridRowCount(2); // no data rows at all
  EXPECT_EQ(grid.VisibleRowCount(), 0);
  EXPECT_EQ(grid.TopRow(), 2);
}

TEST_F(HexGridTest, RowHeightsOfTheirOwn) {
  // Row 6 starts after the ruler, three 20-high rows and the 40-high row 5: 25 + 60 + 40 = 125; y
  // = 124 is still inside row 5.
  grid.SetRowHeight(5, 40);
  EXPECT_EQ(grid.CellRect(2, 6).top(), 25 + 3 * 20 + 40);
  EXPECT_EQ(grid.MouseCoord({60, 25 + 3 * 20 + 39}).Row, 5);
  // A new default replaces every per-row height, including the ruler and the zero-height row, so
  // row 6 starts at 6 * 10 = 60.
  grid.SetDefaultRowHeight(10); // every row takes the new default
  EXPECT_EQ(grid.RowHeight(0), 10);
  EXPECT_EQ(grid.RowHeight(5), 10);
  EXPECT_EQ(grid.CellRect(2, 6).top(), 10 + 10 + 4 * 10);
}

TEST_F(HexGridTest, ScrollBarsTrackTheThumbLive) {
  // The scroll bar values leave out the two fixed rows and columns (value = TopRow - 2), and the
  // page step equals the whole rows that fit. The maxima are read after the bars appear because
  // showing them shrinks the viewport.
  grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QApplication::processEvents();
  QScrollBar *v = grid.verticalScrollBar();
  EXPECT_TRUE(v->hasTracking());
  EXPECT_EQ(v->maximum(), grid.MaxTopRow() - 2);
  EXPECT_EQ(v->pageStep(), grid.VisibleRowCount());
  // Because tracking is on, moving the thumb while it is still held already scrolls the grid:
  // slider position 5000 gives TopRow 5002.
  v->setSliderDown(true);
  v->setSliderPosition(5000);
  EXPECT_EQ(grid.TopRow(), 5002); // while the thumb is still held
  v->setSliderDown(false);
  grid.SetTopRow(77);
  EXPECT_EQ(v->value(), 75);
  QScrollBar *h = grid.horizontalScrollBar();
  EXPECT_EQ(h->maximum(), grid.MaxLeftCol() - 2);
  h->setValue(3);
  EXPECT_EQ(grid.LeftCol(), 5);
}

TEST_F(HexGridTest, MouseSelectionState) {
  // A left press on a data cell moves the current cell there, enters gsSelecting, starts
  // auto-scroll and takes focus.
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, CellCenter(3, 4));
  EXPECT_EQ(grid.Col(), 3);
  EXPECT_EQ(grid.Row(), 4);
  EXPECT_EQ(grid.GridState(), THexGrid::TGridState::gsSelecting);
  EXPECT_TRUE(grid.AutoScrollActive());
  EXPECT_TRUE(grid.hasFocus());
  // The move event carries the held left button, as a drag would, so that the selection follows
  // the pointer.
  QMouseEvent move(QEvent::MouseMove, QPointF(CellCenter(5, 6)),
                   grid.viewport()->mapToGlobal(QPointF(CellCenter(5, 6))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &move);
  EXPECT_EQ(grid.Col(), 5);
  EXPECT_EQ(grid.Row(), 6);
  // The release ends the selection and stops auto-scroll, but it does not move the current cell
  // even though the pointer is over another cell.
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, CellCenter(6, 6));
  EXPECT_EQ(grid.Col(), 5); // the release only ends the selection
  EXPECT_EQ(grid.GridState(), THexGrid::TGridState::gsNormal);
  EXPECT_FALSE(grid.AutoScrollActive());

  // A press on the fixed area neither moves nor selects.
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, QPoint(10, 100));
  EXPECT_EQ(grid.Col(), 5);
  EXPECT_EQ(grid.GridState(), THexGrid::TGridState::gsNormal);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(10, 100));
  // Nor does a right click.
  QTest::mousePress(grid.viewport(), Qt::RightButton, {}, CellCenter(3, 3));
  EXPECT_EQ(grid.Col(), 5);
  QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, CellCenter(3, 3));
}

TEST_F(HexGridTest, AutoScrollTimerRunsWhileSelecting) {
  // Timer ticks at 60 ms; at least two arrive within 2 s of the press, and after the release 150
  // ms, more than two intervals, brings none.
  EXPECT_EQ(THexGrid::AutoScrollInterval, 60);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, CellCenter(3, 4));
  QTRY_VERIFY_WITH_TIMEOUT(grid.timerTicks >= 2, 2000);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, CellCenter(3, 4));
  const int ticks = grid.timerTicks;
  QTest::qWait(150);
  EXPECT_EQ(grid.timerTicks, ticks);
}

TEST_F(HexGridTest, AutoScrollStepsTowardThePointer) {
  // A step does nothing unless a mouse selection is in progress.
  grid.AutoScrollStep({200, 299}); // not selecting: nothing
  EXPECT_EQ(grid.Row(), 2);
  // Rows 2 to 14 are the whole rows. Each step moves at most one row and one column toward the
  // pointer: y 299 lies below the last whole row, so the current row goes 13 to 14 without
  // scrolling, then to 15, which scrolls the top row to 3.
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, CellCenter(3, 13));
  grid.AutoScrollStep({200, 200}); // inside: nothing
  EXPECT_EQ(grid.Row(), 13);
  grid.AutoScrollStep({200, 299}); // below the last whole row
  EXPECT_EQ(grid.Row(), 14);
  EXPECT_EQ(grid.TopRow(), 2);
  grid.AutoScrollStep({200, 500});
  EXPECT_EQ(grid.Row(), 15);
  EXPECT_EQ(grid.TopRow(), 3);
  // A point in both the ruler and the gutter steps up and left together; a step left from column 2
  // stays put, and x 399, past the full-visibility boundary 386, steps right.
  grid.AutoScrollStep({10, 10}); // up and left at once
  EXPECT_EQ(grid.Row(), 14);
  EXPECT_EQ(grid.Col(), 2);
  grid.AutoScrollStep({-50, 100}); // already in the first column
  EXPECT_EQ(grid.Col(), 2);
  grid.AutoScrollStep({399, 100});
  EXPECT_EQ(grid.Col(), 3);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, CellCenter(3, 14));
}

// One notch down (-120) moves the current row down one, and two notches up (+240) move it up two,
// from 6 to 4.
TEST_F(HexGridTest, DefaultWheelMovesTheCurrentRow) {
  grid.MoveCurrent(3, 5, true, true);
  const QPointF at(CellCenter(3, 5));
  QWheelEvent down(at, grid.viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
  QApplication::sendEvent(grid.viewport(), &down);
  EXPECT_EQ(grid.Row(), 6);
  QWheelEvent up(at, grid.viewport()->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                 false);
  QApplication::sendEvent(grid.viewport(), &up);
  EXPECT_EQ(grid.Row(), 4);
}

TEST(HexGridAxis, SpansAndHitsWithSizesOfTheirOwn) {
  THexGridAxis axis;
  axis.SetDefaultSize(10);
  // A billion cells of 10 pixels give spans beyond the int range, which the qint64 result in the
  // checks below has to hold.
  axis.SetCount(1000000000);
  axis.SetFixedCount(2);
  axis.SetSize(0, 25);
  axis.SetSize(1, 0);
  axis.SetSize(500, 0);
  axis.SetSize(700, 30);
  EXPECT_EQ(axis.Span(0, 2), 25);
  // Spans are half-open: cells 2 to 499 are 498 cells of 10 pixels, 4980 in all, and the size of
  // cell 500 is not counted.
  EXPECT_EQ(axis.Span(2, 500), 4980);
  // Apart from cells 0, 1, 500 and 700, all 999999996 cells are 10 wide; adding the 25 and 30
  // gives the total.
  EXPECT_EQ(axis.Span(0, 1000000000), qint64(999999996) * 10 + 25 + 30);
  // CellAt walks from a start cell by a pixel offset; zero-sized cells are skipped, so offset 10
  // from cell 499 passes cells 499 and 500 and lands on 501.
  EXPECT_EQ(axis.CellAt(0, 24), 0);
  EXPECT_EQ(axis.CellAt(0, 25), 2); // the zero-sized cell is never hit
  EXPECT_EQ(axis.CellAt(499, 10), 501);
  EXPECT_EQ(axis.CellAt(700, 29), 700);
  EXPECT_EQ(axis.CellAt(700, 30), 701);
  // Cells 2 to 10 fill 90 of the 95 pixels, and cell 11 shows only in part.
  EXPECT_EQ(axis.LastFullVisible(2, 95), 10);
  EXPECT_EQ(axis.LastVisible(2, 95), 11);
  // Cells 700 and 701 together need 30 + 10 = 40 pixels, which fits in 45 but not in 39, where 701
  // has to start the view itself.
  EXPECT_EQ(axis.FirstShowing(701, 45), 700);
  EXPECT_EQ(axis.FirstShowing(701, 39), 701);
  // The last ten cells, 10 pixels each, exactly fill 100 pixels.
  EXPECT_EQ(axis.MaxFirst(100), 1000000000 - 10);
  // Shrinking drops the size set for cell 700, so after growing again it has the default; cell 500
  // lies within the kept range and keeps its zero.
  axis.SetCount(600); // sizes beyond the end go
  axis.SetCount(1000);
  EXPECT_EQ(axis.Size(700), 10);
  EXPECT_EQ(axis.Size(500), 0);
}

} // namespace
