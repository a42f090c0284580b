// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse input of the hex editor, driven through real mouse and wheel
// events: presses, drags and releases in overwrite and insert mode, the
// cells the caret may not enter, cursor shapes, auto-scroll, the wheel and
// the coalesced selection event.
#include "inputfixture.h"

#include <QCursor>
#include <QWheelEvent>

using namespace inputtest;

namespace {

using P = TPlace;

// Sends real mouse and wheel events to the editor's viewport, the widget that receives them.
class MouseTest : public InputTest {
protected:
  QWidget *View() const { return ed->viewport(); }
  void Press(QPoint at) { QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, at); }
  void Move(QPoint at) { QTest::mouseMove(View(), at); }
  void Release(QPoint at) { QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, at); }
  void Click(QPoint at) {
    Press(at);
    Release(at);
  }
  // A move with no button held, as mouse tracking delivers it.
  void Hover(QPoint at) {
    // Both the button and the held buttons are NoButton, so this move is a hover, not part of a
    // drag.
    QMouseEvent move(QEvent::MouseMove, at, View()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &move);
  }
  void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint at(100, 100);
    // One notch is 120 units of angle delta; a negative delta turns the wheel down.
    QWheelEvent wheel(at, View()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &wheel);
  }
  // Left and Right map a caret place to a point in the left or right half of its cell.
  QPoint Left(TCaret c) const { return LeftHalf(CellOf(c)); }
  QPoint Right(TCaret c) const { return RightHalf(CellOf(c)); }
};

TEST_F(MouseTest, DragSelectsWholeUnitsInOverwriteMode) {
  Load(QByteArray(64, '\0'));
  // With 4 bytes per unit a drag covers whole units: bytes 5 to 9 become 4..11.
  ed->SetBytesPerUnit(4);
  Press(Left({5, P::First}));
  EXPECT_EQ(Caret(), (TCaret{5, P::First}));
  EXPECT_TRUE(ed->Core().IsSelecting());
  Move(Left({9, P::Second}));
  EXPECT_EQ(Selection(), std::make_pair(4, 11));
  // The drag goes back to byte 2: the range spans unit 0..3 through the unit of byte 5, so 0..7.
  Move(Left({2, P::Char})); // back past the begin: the begin's unit stays covered
  EXPECT_EQ(Selection(), std::make_pair(0, 7));
  Release(Left({2, P::Char}));
  EXPECT_EQ(Selection(), std::make_pair(0, 7));
  EXPECT_EQ(Caret(), (TCaret{2, P::Char}));
  EXPECT_FALSE(ed->AutoScrollActive());
}

TEST_F(MouseTest, InsertModeClicksMeanTheGapNearestThePoint) {
  Load(QByteArray(64, '\0'));
  ed->SetInsertMode(true);
  Press(Right({3, P::Second}));
  // In insert mode the right half of byte 3's second digit means the gap after byte 3, so the
  // caret goes to byte 4's first digit.
  EXPECT_EQ(Caret(), (TCaret{4, P::First}));
  Move(Left({1, P::First}));
  // Dragged from the gap before byte 4 to byte 1: bytes 1 to 3 lie between them.
  EXPECT_EQ(Selection(), std::make_pair(1, 3));
  Move(Right({6, P::First})); // the right half of a first digit is its second digit
  EXPECT_EQ(Caret(), (TCaret{6, P::Second}));
  // From the gap before byte 4 to a place inside byte 6, bytes 4 and 5 are selected.
  EXPECT_EQ(Selection(), std::make_pair(4, 5));
  Release(Right({6, P::First}));

  struct TCase {
    const char *Name;
    QPoint At;
    TCaret Caret;
  };
  // Rows hold 16 bytes, so byte 15 ends a row; a click past its right half gives position 16.
  const TCase cases[] = {
      {"right half of a row's last character", Right({15, P::Char}), {16, P::Char}},
      {"right half of a row's last digit", Right({15, P::Second}), {16, P::First}},
      {"left half of a row's last digit", Left({15, P::Second}), {15, P::Second}},
      {"right half of a character", Right({20, P::Char}), {21, P::Char}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Click(c.At);
    EXPECT_EQ(Caret(), c.Caret);
  }
}

TEST_F(MouseTest, GapAndPastTheEnd) {
  // A click on the gap column lands on the last hex digit of that row.
  Load(QByteArray(20, '\0')); // row 3 holds bytes 16..19
  const int gap = ed->GapColumn();
  Click(LeftHalf({gap, 2}));
  EXPECT_EQ(Caret(), (TCaret{15, P::Second}));
  struct TCase {
    const char *Name;
    bool Insert;
    TCaret At;
    TCaret Caret;
  };
  // Positions 25 and 31 lie past the data: overwrite mode stops on the last byte, 19, and insert
  // mode on the append position, 20.
  const TCase cases[] = {
      {"overwrite, hex field", false, {25, P::First}, {19, P::First}},
      {"overwrite, character field", false, {25, P::Char}, {19, P::Char}},
      {"insert, hex field", true, {25, P::Second}, {20, P::First}},
      {"insert, character field", true, {31, P::Char}, {20, P::Char}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    ed->SetInsertMode(c.Insert);
    Click(Left(c.At));
    EXPECT_EQ(Caret(), c.Caret);
  }
}

TEST_F(MouseTest, ReleaseKeepsWhatTheDragSelected) {
  Load(QByteArray(16 * 100, '\0'));
  for (const bool insert : {false, true}) {
    SCOPED_TRACE(insert ? "insert" : "overwrite");
    ed->SetInsertMode(insert);
    // Placing the caret without Shift removes the selection of the previous round.
    Put({0, P::First}); // no selection left from the last round
    Press(Left({3, P::First}));
    // Dragged below the last full row: the grid scrolls one row to follow.
    const int lastRow = 2 + ed->VisibleRowCount() - 1;
    Move(LeftHalf({4, lastRow + 1}));
    ASSERT_GT(ed->TopRow(), 2);
    const std::pair<qint32, qint32> dragged = Selection();
    const TCaret caret = Caret();
    // The drag reached bytes of the row that scrolled into view.
    ASSERT_GT(dragged.second, 16 * (lastRow - 2));
    // Released further down, past the viewport, and on another cell.
    Release(QPoint(LeftHalf({4, ed->TopRow()}).x(), View()->height() + 20));
    EXPECT_EQ(Selection(), dragged);
    EXPECT_EQ(Caret(), caret);
    EXPECT_FALSE(ed->AutoScrollActive());
    Put({0, P::First});
    Press(Left({40, P::First}));
    Move(Left({44, P::Char}));
    Release(Left({70, P::Char}));
    EXPECT_EQ(Caret(), (TCaret{44, P::Char}));
    // The release at byte 70 is ignored. Insert mode ends the range at the gap before byte 44, so
    // 43; overwrite mode covers the byte under the caret, 44.
    EXPECT_EQ(Selection().second, insert ? 43 : 44);
  }
}

TEST_F(MouseTest, ClickOnTheSelectionDropsItButADragKeepsIt) {
  Load(QByteArray(64, '\0'));
  Press(Left({2, P::First}));
  Move(Left({5, P::First}));
  Release(Left({5, P::First}));
  ASSERT_EQ(Selection(), std::make_pair(2, 5));

  // Pressed and dragged off the byte: the selection stays (for drag and drop).
  Press(Left({4, P::Char}));
  EXPECT_EQ(Selection(), std::make_pair(2, 5));
  Move(Left({9, P::Char}));
  Release(Left({9, P::Char}));
  EXPECT_EQ(Selection(), std::make_pair(2, 5));
  // The caret stays where the first drag left it.
  EXPECT_EQ(Caret(), (TCaret{5, P::First}));

  // A plain click on it cancels it and puts the caret there.
  Click(Left({4, P::Char}));
  // The pair -1, -1 means there is no selection.
  EXPECT_EQ(Selection(), std::make_pair(-1, -1));
  EXPECT_EQ(Caret(), (TCaret{4, P::Char}));
}

TEST_F(MouseTest, PressOnFixedCellsOnlyFocuses) {
  Load(QByteArray(64, '\0'));
  Put({5, P::First});
  // Focus goes to the other widget first, so the assertion shows that the click brings it back.
  other->setFocus();
  Click(LeftHalf({0, 3})); // the gutter
  EXPECT_TRUE(ed->hasFocus());
  EXPECT_EQ(Caret(), (TCaret{5, P::First}));
}

TEST_F(MouseTest, DoubleClickDoesNotStartASelection) {
  Load(QByteArray(64, '\0'));
  QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, Left({7, P::First}));
  EXPECT_EQ(Caret(), (TCaret{7, P::First}));
  EXPECT_FALSE(ed->Core().IsSelecting());
}

TEST_F(MouseTest, WithNoDataOnlyTheFirstCellsTakeTheCaret) {
  Load(QByteArray());
  // With no data a click on column 3 goes to column 2, the first hex cell.
  Click(LeftHalf({3, 2}));
  EXPECT_EQ(ed->CurrentCell(), (THexCell{2, 2}));
  Click(LeftHalf({ed->FirstCharColumn(), 2}));
  EXPECT_EQ(ed->CurrentCell(), (THexCell{ed->FirstCharColumn(), 2}));
  // With no data the caret does not get past the first character column, whether by clicking or by
  // pressing Right and End.
  Click(LeftHalf({ed->FirstCharColumn() + 1, 2}));
  Key(Qt::Key_Right);
  Key(Qt::Key_End);
  EXPECT_EQ(ed->CurrentCell(), (THexCell{ed->FirstCharColumn(), 2}));
  Click(LeftHalf({2, 2}));
  EXPECT_EQ(ed->CurrentCell(), (THexCell{2, 2}));
}

TEST_F(MouseTest, CursorShapes) {
  Load(QByteArray(64, '\0'));
  // The cursor is an arrow over selected bytes, an I-beam over other data and an arrow on the
  // gutter.
  ed->SelectRange(16, 20);
  Hover(Left({18, P::Second}));
  EXPECT_EQ(View()->cursor().shape(), Qt::ArrowCursor);
  Hover(Left({30, P::Char}));
  EXPECT_EQ(View()->cursor().shape(), Qt::IBeamCursor);
  Hover(LeftHalf({0, 3}));
  EXPECT_EQ(View()->cursor().shape(), Qt::ArrowCursor);
  // With a modifier held it is the beam everywhere.
  QMouseEvent move(QEvent::MouseMove, Left({18, P::Second}), View()->mapToGlobal(Left({18, P::Second})), Qt::NoButton,
                   Qt::NoButton, Qt::ControlModifier);
  QApplication::sendEvent(View(), &move);
  EXPECT_EQ(View()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(MouseTest, WheelScrollsByPagesWithoutMovingTheCaret) {
  Load(QByteArray(16 * 100, '\0'));
  int topLeftChanges = 0;
  ed->OnTopLeftChanged = [&] { ++topLeftChanges; };
  Put({1, P::First});
  const int visible = ed->VisibleRowCount();
  // One notch down scrolls by a page of visible-1 rows, so one row stays in view.
  Wheel(-120);
  EXPECT_EQ(ed->TopRow(), 2 + visible - 1);
  EXPECT_EQ(Caret(), (TCaret{1, P::First}));
  EXPECT_TRUE(ed->CaretRect().isEmpty()); // its cell scrolled away
  EXPECT_EQ(topLeftChanges, 1);
  for (int i = 0; i < 50; ++i)
    Wheel(-120);
  // Fifty further notches stop at the highest top row.
  EXPECT_EQ(ed->TopRow(), ed->MaxTopRow());
  Wheel(120);
  EXPECT_EQ(ed->TopRow(), ed->MaxTopRow() - visible + 1);
  for (int i = 0; i < 50; ++i)
    Wheel(120);
  EXPECT_EQ(ed->TopRow(), 2);
  EXPECT_FALSE(ed->CaretRect().isEmpty());
  // With a modifier the grid's own wheel moves the current row.
  Wheel(-120, Qt::ShiftModifier);
  // Shift hands the wheel to the grid, which moves the current row: byte 1 goes to byte 17, one
  // row of 16 further.
  EXPECT_EQ(Caret(), (TCaret{17, P::First}));
}

TEST_F(MouseTest, PartialWheelTurnsAddUpToANotch) {
  Load(QByteArray(16 * 100, '\0'));
  const int visible = ed->VisibleRowCount();
  // The deltas add up: three times 30 is 90, which is less than a notch, so nothing scrolls.
  for (int i = 0; i < 3; ++i)
    Wheel(-30);
  EXPECT_EQ(ed->TopRow(), 2);
  Wheel(-45); // 135: one notch, 15 kept
  EXPECT_EQ(ed->TopRow(), 2 + visible - 1);
  // 15 kept plus 105 is 120: one more page.
  Wheel(-105);
  EXPECT_EQ(ed->TopRow(), 2 + 2 * (visible - 1));
  Wheel(-30);
  Wheel(60); // turning back first uses up what was gathered the other way
  Wheel(80);
  // -30, then +60 leaves 30; +80 makes 110, which is still less than a notch.
  EXPECT_EQ(ed->TopRow(), 2 + 2 * (visible - 1));
  Wheel(10);
  // 110 plus 10 reaches 120: one page back up.
  EXPECT_EQ(ed->TopRow(), 2 + visible - 1);
  Wheel(-240); // two notches at once: two pages
  EXPECT_EQ(ed->TopRow(), 2 + 3 * (visible - 1));
}

TEST_F(MouseTest, DraggingBeyondTheEdgeScrollsEverySixtyMilliseconds) {
  Load(QByteArray(16 * 100, '\0'));
  Press(Left({3, P::First}));
  // Pressing on data already arms auto-scroll.
  ASSERT_TRUE(ed->AutoScrollActive());
  const QRect last = ed->CellRect(8, 2 + ed->VisibleRowCount() - 1);
  const QPoint below(last.center().x(), View()->height() + 5);
  // The test places the real cursor below the viewport and skips on platforms that do not move it.
  QCursor::setPos(View()->mapToGlobal(below));
  if (View()->mapFromGlobal(QCursor::pos()) != below)
    GTEST_SKIP() << "this platform cannot place the cursor";
  QTest::mouseMove(View(), below);
  const int rowBefore = ed->CurrentCell().Row;
  QTest::qWait(400);
  const int rowAfter = ed->CurrentCell().Row;
  // 400 ms at one tick every 60 ms is about six rows; the bounds allow for timer jitter.
  EXPECT_GE(rowAfter - rowBefore, 3);
  EXPECT_LE(rowAfter - rowBefore, 8); // one row per tick
  EXPECT_GT(ed->TopRow(), 2);
  // The anchor stays at byte 3 and the end follows the current cell.
  EXPECT_EQ(Selection().first, 3);
  EXPECT_EQ(Selection().second, ed->PositionOfCell(ed->CurrentCell().Col, rowAfter));
  Release(below);
  EXPECT_FALSE(ed->AutoScrollActive());
  const int rowReleased = ed->CurrentCell().Row;
  // After the release no further tick moves the row.
  QTest::qWait(150);
  EXPECT_EQ(ed->CurrentCell().Row, rowReleased);
}

TEST_F(MouseTest, SelectionChangesOfOneInputAreReportedOnce) {
  Load(QByteArray(64, '\0'));
  // Delivers events still queued from Load, so they are not counted below.
  QCoreApplication::processEvents();
  int reports = 0;
  ed->Core().OnSelectionChanged = [&] { ++reports; };
  Press(Left({2, P::First}));
  Move(Left({9, P::First}));
  Move(Left({12, P::First}));
  // The press and the two moves post one coalesced report, which arrives only when the event loop
  // runs.
  EXPECT_EQ(reports, 0); // posted, not yet delivered
  QCoreApplication::processEvents();
  EXPECT_EQ(reports, 1);
  Release(Left({12, P::First}));
  // A selection change made by a method call after the release brings one more report.
  ed->SelectAll();
  QCoreApplication::processEvents();
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(Selection(), std::make_pair(0, 63));
  EXPECT_EQ(Caret(), (TCaret{63, P::First}));
  // Nothing is left to deliver, so the count stays at 2.
  QCoreApplication::processEvents();
  EXPECT_EQ(reports, 2);
}

TEST_F(MouseTest, SelectAllInInsertModeEndsOnTheAppendPosition) {
  Load(QByteArray(20, '\0'));
  ed->SetInsertMode(true);
  Put({3, P::Char});
  ed->SelectAll();
  // In insert mode SelectAll puts the caret on the append position, 20, and keeps the character
  // field set by Put.
  EXPECT_EQ(Caret(), (TCaret{20, P::Char}));
  EXPECT_EQ(Selection(), std::make_pair(0, 19));
  Load(QByteArray());
  ed->SelectAll();
  // With no data there is nothing to select.
  EXPECT_EQ(Selection(), std::make_pair(-1, -1));
}

} // namespace
