// SPDX-License-Identifier: GPL-3.0-or-later
// What the control repaints for the core's notices: the rows a change names,
// and nothing for a change out of view.
#include "hexedit/view/customhexeditor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Collects what the viewport is asked to paint.
class TPaintRecorder : public QObject {
public:
  QRegion Painted;
  int Paints = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      Painted += static_cast<QPaintEvent *>(event)->region();
      ++Paints;
    }
    return false;
  }
};

constexpr int DataSize = 4008; // room in the last row: a short insert adds no row

class EditorRepaint : public ::testing::Test {
protected:
  void SetUp() override {
    editor.setFrameShape(QFrame::NoFrame);
    // Without the focus no caret blinks into the painted region.
    editor.setFocusPolicy(Qt::NoFocus);
    editor.resize(700, 300);
    QByteArray bytes(DataSize, '\x41');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    editor.LoadFromStream(buffer);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    ASSERT_FALSE(editor.hasFocus());
    editor.viewport()->installEventFilter(&recorder);
    Settle();
  }
  void Settle() {
    QCoreApplication::processEvents();
    recorder.Painted = QRegion();
    recorder.Paints = 0;
  }
  QRegion Painted() {
    QCoreApplication::processEvents();
    return recorder.Painted;
  }
  // Rows first .. last across the viewport, as far as they are in it.
  QRect Rows(int first, int last) const {
    const QRect top = editor.CellRect(0, first);
    const QRect bottom = editor.CellRect(0, last);
    return QRect(0, top.top(), editor.viewport()->width(), bottom.bottom() - top.top() + 1) & editor.viewport()->rect();
  }
  int LastVisibleRow() const { return editor.CalcDrawInfo().Vert.LastVisibleCell; }

  TCustomHexEditor editor;
  TPaintRecorder recorder;
};

} // namespace

TEST_F(EditorRepaint, AnOverwriteRepaintsOnlyTheRowsOfItsBytes) {
  const std::uint8_t two[] = {1, 2};
  editor.WriteData(two, 0x35, 2); // row 5
  EXPECT_EQ(Painted(), QRegion(Rows(5, 5)));
  Settle();
  editor.WriteData(two, 0x3F, 2); // the last byte of row 5 and the first of row 6
  EXPECT_EQ(Painted(), QRegion(Rows(5, 6)));
}

TEST_F(EditorRepaint, AnInsertRepaintsFromItsRowDown) {
  // A disabled control's insert moves neither caret nor selection: only the
  // bytes' rows are left to repaint.
  editor.setEnabled(false);
  Settle();
  const std::uint8_t two[] = {1, 2};
  editor.InsertData(two, 2, 0x45); // row 6
  ASSERT_LT(6, LastVisibleRow());
  EXPECT_EQ(Painted(), QRegion(Rows(6, LastVisibleRow())));
}

TEST_F(EditorRepaint, AChangeOutOfViewPaintsNothing) {
  ASSERT_LT(LastVisibleRow(), 2 + 0xF00 / 16);
  const std::uint8_t two[] = {1, 2};
  editor.WriteData(two, 0xF00, 2);
  editor.SetByteModified(0xF10, true);
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.Paints, 0);
}

TEST_F(EditorRepaint, ASelectionRepaintsTheRowsBetweenItsOldAndNewEnds) {
  editor.SelectRange(0x20, 0x2F); // row 4
  EXPECT_EQ(Painted(), QRegion(Rows(4, 4)));
  Settle();
  editor.SelectRange(0x20, 0x5F); // grows over rows 5 to 7; its last byte was in row 4
  EXPECT_EQ(Painted(), QRegion(Rows(4, 7)));
  Settle();
  editor.DropSelection(true);
  EXPECT_EQ(Painted(), QRegion(Rows(4, 7)));
}

TEST_F(EditorRepaint, ACaretMoveRepaintsItsOldAndNewRow) {
  editor.Core().MoveCaret(THexCaret{0x55, false, false}); // from row 2 to row 7
  const QRegion painted = Painted();
  EXPECT_TRUE(painted.contains(Rows(2, 2)));
  EXPECT_TRUE(painted.contains(Rows(7, 7)));
  EXPECT_FALSE(painted.intersects(Rows(3, 6)));
  EXPECT_FALSE(painted.intersects(Rows(8, LastVisibleRow())));
}
