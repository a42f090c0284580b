// SPDX-License-Identifier: GPL-3.0-or-later
// Drag and drop of the extended control: the drop target driven by
// synthesized drag events, the drop marker, where dropped bytes land, and
// the drag started from the selection, with the drag loop replaced by a
// function that plays the drop.
#include "../view/inputfixture.h"
#include "base/exceptions.h"
#include "hexedit/ext/qtdataobject.h"
#include "hexedit/model/hexmimedata.h"
#include "hexedit/view/hexcolors.h"
#include "testutil.h"

#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

using namespace inputtest;
using namespace hexclip;

namespace {

using P = TPlace;

// The drag loop replaced: Play gets the dragged data and answers with the
// effect the loop would end with.
class TDragEditor : public THexEditorEx {
public:
  using THexEditorEx::THexEditorEx;
  // Each test sets this; when it is empty the drag ends as ignored. DragSelectionTo sets it to
  // replay the drop on this same editor, so the drop runs while ExecDrag is still on the stack and
  // the editor still counts its own drag as active.
  std::function<Qt::DropAction(const QMimeData &mime)> Play;
  // Counts calls to ExecDrag, so a test can tell whether a press and move started a drag at all.
  int Drags = 0;
  // The actions the editor offered on its last drag; a read-only view offers only copy.
  Qt::DropActions Allowed;

protected:
  Qt::DropAction ExecDrag(QMimeData *mime, Qt::DropActions allowed) override {
    // The mime data is owned here and deleted when ExecDrag returns, after Play has run, so Play
    // must not keep a reference to it.
    const std::unique_ptr<QMimeData> owned(mime);
    ++Drags;
    Allowed = allowed;
    return Play ? Play(*mime) : Qt::IgnoreAction;
  }
};

// What a drag event came back with.
struct TAnswer {
  bool Accepted;
  Qt::DropAction Action;
};

// Each byte equals its own index, so a moved run names where it came from: in a Counting(32)
// buffer, bytes 0a0b0c0d are the ones that started at positions 10 to 13.
QByteArray Counting(int n) {
  QByteArray bytes(n, '\0');
  for (int i = 0; i < n; ++i)
    bytes[i] = char(i);
  return bytes;
}

// The bytes of a data object as another editor would drag them.
std::unique_ptr<QMimeData> EditorData(const QByteArray &bytes) {
  // The data is wrapped the way the editor wraps its own drags, so the target sees its own
  // clipboard format rather than plain files or text.
  return std::make_unique<THexMimeData>(std::make_shared<THexDataObject>(bytes, QString(), false, false));
}

class DragDrop : public InputTest {
protected:
  void SetUp() override {
    InputTest::SetUp();
    // The fixture's editor is replaced by a TDragEditor; ed and drag then point at one object, so
    // the plain editor calls and the drag counters see the same state.
    delete ed;
    ed = drag = new TDragEditor(&window);
    ed->setGeometry(0, 0, 600, 300);
    ed->show();
    ed->setFocus();
    // Turning this on is what makes the editor and its viewport accept drops; the first test
    // checks both states.
    ed->SetOleDragDrop(true);
    // Errors the drag code reports go here rather than out of the event handler; each Exception's
    // message is kept in shown so a test can check what the user would have been told.
    hexdnd::SetExceptionHandler([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const Exception &e) {
        shown << e.Message();
      }
    });
  }
  // The handler captures this, so it is cleared before the fixture goes away.
  void TearDown() override { hexdnd::SetExceptionHandler({}); }

  QWidget *View() const { return ed->viewport(); }
  // A point in the left half of the byte's first hex digit; on a byte the drop lands before it, as
  // the placement tests show.
  QPoint At(qint32 position) const { return LeftHalf(CellOf({position, P::First})); }

  TAnswer Send(QDropEvent &event) {
    // sendEvent is synchronous, so the event's accepted flag and drop action already hold the
    // editor's answer when it returns.
    QApplication::sendEvent(View(), &event);
    return {event.isAccepted(), event.dropAction()};
  }
  TAnswer Enter(const QMimeData &mime, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // Enter, Over and Drop all offer copy, move and link, so the action in the answer is the one
    // the editor chose from the keys and the data.
    QDragEnterEvent event(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &mime, Qt::LeftButton, keys);
    return Send(event);
  }
  TAnswer Over(const QMimeData &mime, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QDragMoveEvent event(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &mime, Qt::LeftButton, keys);
    return Send(event);
  }
  TAnswer Drop(const QMimeData &mime, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // No button is held at the moment of the drop, unlike the enter and move events.
    QDropEvent event(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &mime, Qt::NoButton, keys);
    return Send(event);
  }
  // Enter, one move and the drop at the same point.
  TAnswer DropAt(const QMimeData &mime, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // The enter lets the editor pick a format and decide whether to accept, the move places the
    // marker, and the drop lands where the marker stands.
    Enter(mime, at, keys);
    Over(mime, at, keys);
    return Drop(mime, at, keys);
  }

  // Presses on a selected byte and moves the pointer far enough to drag;
  // the drag plays the drop at a position of the same editor.
  void DragSelectionTo(qint32 from, qint32 to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    drag->Play = [this, to, keys](const QMimeData &mime) {
      EXPECT_TRUE(ed->DragActive());
      const TAnswer answer = DropAt(mime, At(to), keys);
      // A refused drop is reported as IgnoreAction, the way a real drag loop would end when the
      // target says no.
      return answer.Accepted ? answer.Action : Qt::IgnoreAction;
    };
    const QPoint start = At(from);
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
    // A move of exactly DragThreshold on one axis is enough to start the drag, as
    // ADragStartsOnlyPastTheThresholdOverTheSelection checks.
    QTest::mouseMove(View(), start + QPoint(0, hexdnd::DragThreshold));
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, hexdnd::DragThreshold));
  }
  // Both ends are inclusive: Select(10, 13) covers four bytes.
  void Select(qint32 from, qint32 to) { ed->SelectRange(from, to); }

  TDragEditor *drag = nullptr;
  QStringList shown;
};

} // namespace

TEST_F(DragDrop, DropsAreAcceptedOnlyWhileOleDragDropIsOn) {
  // Drops are accepted on the editor and its viewport and the drop target is registered while
  // OleDragDrop is on; an editor built without it starts with it off.
  EXPECT_TRUE(ed->acceptDrops());
  EXPECT_TRUE(View()->acceptDrops());
  EXPECT_TRUE(ed->DropTarget().Registered());
  ed->SetOleDragDrop(false);
  EXPECT_FALSE(ed->acceptDrops());
  EXPECT_FALSE(View()->acceptDrops());
  EXPECT_FALSE(ed->DropTarget().Registered());
  THexEditorEx plain;
  EXPECT_FALSE(plain.OleDragDrop());
  EXPECT_FALSE(plain.viewport()->acceptDrops());
}

TEST_F(DragDrop, MovingFourBytesForwardIsOneUndoStep) {
  const QByteArray before = Counting(32);
  Load(before);
  Select(10, 13);
  // The press at 11 lies inside the selection 10..13, so the drag starts from the selection; the
  // drop goes before byte 20.
  DragSelectionTo(11, 20);
  EXPECT_EQ(drag->Drags, 1);
  // A writable editor offers both copy and move.
  EXPECT_EQ(drag->Allowed, Qt::CopyAction | Qt::MoveAction);
  // The bytes after the selection close up; the four follow byte 19.
  EXPECT_EQ(Bytes(), before.left(10) + before.mid(14, 6) + before.mid(10, 4) + before.mid(20));
  EXPECT_EQ(Bytes().mid(16, 4), Hex("0a0b0c0d"));
  EXPECT_EQ(ed->Core().UndoStorage().StepDescription(), QStringLiteral("Data moved"));
  EXPECT_FALSE(ed->DragActive());
  // After the drag, the drag and self-move flags and the marker are all cleared.
  EXPECT_FALSE(ed->SelfMoveDone());
  EXPECT_FALSE(ed->DragMarkerShown());
  ed->Undo();
  EXPECT_EQ(Bytes(), before);
  // One undo restores the whole move, and nothing is left to undo: the delete and the insert form
  // a single step.
  EXPECT_FALSE(ed->CanUndo());
}

TEST_F(DragDrop, AMoveIgnoresNoSizeChangeWhileItRuns) {
  const QByteArray before = Counting(32);
  Load(before);
  ed->SetNoSizeChange(true);
  Select(20, 21);
  bool fixedDuringMove = true;
  // OnChange fires on each change of the data during the move; the flag stays true only if the
  // size was fixed at every one.
  ed->Core().OnChange = [&] { fixedDuringMove = fixedDuringMove && ed->SizeFixed(); };
  DragSelectionTo(20, 4);
  // The size limit is lifted while the move runs, since a move deletes and inserts, and it is back
  // on afterwards.
  EXPECT_FALSE(fixedDuringMove);
  EXPECT_TRUE(ed->SizeFixed());
  // Moving bytes 20 and 21 back to position 4 needs no shift of the target: 0..3, 20, 21, 4..19,
  // 22..31.
  EXPECT_EQ(Bytes(), before.left(4) + before.mid(20, 2) + before.mid(4, 16) + before.mid(22));
  ed->Undo();
  EXPECT_EQ(Bytes(), before);
}

TEST_F(DragDrop, DroppingTheSelectionOntoItselfChangesNothingInOneStep) {
  const QByteArray before = Counting(32);
  Load(before);
  Select(10, 13);
  // Position 12 lies inside the selection 10..13, so the bytes go back where they were.
  DragSelectionTo(11, 12);
  EXPECT_EQ(Bytes(), before);
  // Even an unchanged result is recorded as a move step, and one undo takes it away.
  EXPECT_EQ(ed->Core().UndoStorage().StepDescription(), QStringLiteral("Data moved"));
  ed->Undo();
  EXPECT_EQ(Bytes(), before);
  EXPECT_FALSE(ed->CanUndo());
}

TEST_F(DragDrop, CtrlCopiesWithinTheEditor) {
  const QByteArray before = Counting(32);
  Load(before);
  Select(10, 13);
  // With Ctrl held, the editor's own drag becomes a copy: the selection stays and four more bytes
  // are inserted before byte 20, giving 36 bytes.
  DragSelectionTo(11, 20, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), before.left(20) + before.mid(10, 4) + before.mid(20));
  EXPECT_EQ(ed->Core().UndoStorage().StepDescription(), QStringLiteral("Data dropped"));

  // Over the selection the copy replaces it: with itself.
  Load(before);
  Select(10, 13);
  // Dropping the copy inside the selection replaces the selection with the same four bytes, so the
  // data is unchanged yet an undo step exists.
  DragSelectionTo(11, 12, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), before);
  EXPECT_TRUE(ed->CanUndo());
}

TEST_F(DragDrop, AMoveToAnotherProgramDeletesTheSelection) {
  const QByteArray before = Counting(16);
  struct TCase {
    const char *Name;
    Qt::DropAction Result;
    bool Deleted;
  };
  for (const TCase &c : {TCase{"move", Qt::MoveAction, true}, TCase{"copy", Qt::CopyAction, false},
                         TCase{"cancelled", Qt::IgnoreAction, false}}) {
    Load(before);
    Select(2, 5);
    // Play drops nothing on this editor; it only returns what another program's drop would end
    // with, and that result alone decides whether the source deletes its selection.
    drag->Play = [&c](const QMimeData &) { return c.Result; };
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, At(3));
    QTest::mouseMove(View(), At(3) + QPoint(hexdnd::DragThreshold, 0));
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, At(3) + QPoint(hexdnd::DragThreshold, 0));
    // After a move, bytes 2 to 5 are gone and 0, 1, 6..15 remain; a copy or a cancelled drag
    // leaves all 16.
    EXPECT_EQ(Bytes(), c.Deleted ? before.left(2) + before.mid(6) : before) << c.Name;
    EXPECT_FALSE(ed->DragActive()) << c.Name;
  }

  // The effect the target reports through the data object wins.
  Load(before);
  Select(2, 5);
  // Play writes a performed-effect value into the data object and still returns CopyAction; the
  // selection being deleted shows the editor reads that value over the action the loop returned.
  drag->Play = [](const QMimeData &mime) {
    const auto &object = static_cast<const THexMimeData &>(mime).DataObject();
    TStgMedium medium;
    medium.Tymed = TymedHGlobal;
    medium.Global = QByteArray("\x02\0\0\0", 4);
    object->SetData(GlobalFormat(EditorFormats().PerformedDropEffect), medium, false);
    return Qt::CopyAction;
  };
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, At(3));
  // This drag moves upwards, so a negative offset starts it as well.
  QTest::mouseMove(View(), At(3) + QPoint(0, -hexdnd::DragThreshold));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, At(3));
  EXPECT_EQ(Bytes(), before.left(2) + before.mid(6));
}

TEST_F(DragDrop, ADragStartsOnlyPastTheThresholdOverTheSelection) {
  Load(Counting(32));
  Select(8, 15);
  // The press falls inside the selection 8..15, which is what makes a drag pending.
  const QPoint start = At(10);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
  EXPECT_TRUE(ed->DragPending());
  EXPECT_EQ(ed->DragStartPoint(), start);
  // One pixel short of the threshold on each axis, even on both at once, does not start a drag.
  QTest::mouseMove(View(), start + QPoint(hexdnd::DragThreshold - 1, hexdnd::DragThreshold - 1));
  EXPECT_EQ(drag->Drags, 0);
  // The full threshold on one axis starts the drag, and the pending state ends there.
  QTest::mouseMove(View(), start + QPoint(hexdnd::DragThreshold, 0));
  EXPECT_EQ(drag->Drags, 1);
  EXPECT_FALSE(ed->DragPending());
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, start);

  // A release without a move keeps the drag pending; the click drops the
  // selection. Without OleDragDrop nothing is pending at all.
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, start);
  EXPECT_TRUE(ed->DragPending());
  EXPECT_FALSE(ed->HasSelection());
  ed->SetOleDragDrop(false);
  Select(8, 15);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
  // With OleDragDrop off, a 20 pixel move starts no drag: the count stays at the 1 from before.
  QTest::mouseMove(View(), start + QPoint(20, 0));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, start + QPoint(20, 0));
  EXPECT_EQ(drag->Drags, 1);

  // A read-only view drags copies only.
  ed->SetOleDragDrop(true);
  // A read-only view still starts drags, but offers only copy.
  ed->SetReadOnlyView(true);
  Select(8, 15);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(View(), start + QPoint(0, 10));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 10));
  EXPECT_EQ(drag->Drags, 2);
  EXPECT_EQ(drag->Allowed, Qt::DropActions(Qt::CopyAction));
}

TEST_F(DragDrop, TwoFilesGiveTheFirstOnesBytesOrWithShiftBothNames) {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a.bin"));
  const QString b = dir.filePath(QStringLiteral("b.bin"));
  testutil::WriteFile(a, Hex("a1a2a3"));
  testutil::WriteFile(b, Hex("b1b2"));
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
  const QByteArray before = Counting(8);

  Load(before);
  // Without Shift, only the first file's three bytes go in, inserted before byte 4, and the action
  // reported is copy.
  TAnswer answer = DropAt(files, At(4));
  EXPECT_TRUE(answer.Accepted);
  EXPECT_EQ(answer.Action, Qt::CopyAction);
  EXPECT_EQ(Bytes(), before.left(4) + Hex("a1a2a3") + before.mid(4));

  Load(before);
  // With Shift, the action is link and both paths are inserted, each as Latin-1 followed by a NUL
  // byte.
  answer = DropAt(files, At(4), Qt::ShiftModifier);
  EXPECT_EQ(answer.Action, Qt::LinkAction);
  const QByteArray names = a.toLatin1() + '\0' + b.toLatin1() + '\0';
  EXPECT_EQ(Bytes(), before.left(4) + names + before.mid(4));
  EXPECT_EQ(ed->Core().UndoStorage().StepDescription(), QStringLiteral("Data dropped"));
}

TEST_F(DragDrop, AReadOnlyViewRefusesAtEnterAndAtDrop) {
  const QByteArray before = Counting(8);
  Load(before);
  ed->SetReadOnlyView(true);
  const std::unique_ptr<QMimeData> mime = EditorData(Hex("ffff"));
  // The refusal comes at the enter already, so no marker appears, and the drop is refused on its
  // own too.
  EXPECT_FALSE(Enter(*mime, At(2)).Accepted);
  EXPECT_FALSE(ed->DragMarkerShown());
  EXPECT_FALSE(Drop(*mime, At(2)).Accepted);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(DragDrop, TheMarkerScrollsOneRowPerMoveAtTheTopButNotAtTheFirstRow) {
  // 200 rows of zeros give room to scroll both ways.
  Load(QByteArray(16 * 200, '\0'));
  const std::unique_ptr<QMimeData> mime = EditorData(Hex("ff"));
  ed->SetTopRow(10);
  const QPoint top = ed->CellRect(4, 10).center();
  ASSERT_TRUE(Enter(*mime, top).Accepted);
  // The enter at the top visible row scrolls up one row at once.
  EXPECT_EQ(ed->TopRow(), 9);
  for (int expected = 8; expected >= 6; --expected) {
    // Each further move at the same point scrolls one more row: 8, 7, 6.
    Over(*mime, top);
    EXPECT_EQ(ed->TopRow(), expected);
  }
  // The marker stands where the pointer is, on the row now shown there.
  EXPECT_EQ(ed->DropPosition(), (7 - 2) * 16 + 1);
  EXPECT_TRUE(ed->DragMarkerShown());

  ed->SetTopRow(2);
  Over(*mime, ed->CellRect(4, 2).center());
  Over(*mime, ed->CellRect(4, 2).center());
  // With TopRow at 2 no scrolling happens, and column 4 of row 2 gives position 1.
  EXPECT_EQ(ed->TopRow(), 2);
  EXPECT_EQ(ed->DropPosition(), 1);

  // At the bottom edge it goes down one row per move.
  const int last = ed->TopRow() + ed->VisibleRowCount() - 1;
  // The last visible row scrolls down one row per move, here from 2 to 3.
  Over(*mime, ed->CellRect(4, last).center());
  EXPECT_EQ(ed->TopRow(), 3);

  QDragLeaveEvent leave;
  QApplication::sendEvent(View(), &leave);
  // Leaving hides the marker and resets the drop position to -1.
  EXPECT_FALSE(ed->DragMarkerShown());
  EXPECT_EQ(ed->DropPosition(), -1);
}

TEST_F(DragDrop, TheMarkerScrollsOneColumnPerMoveAtTheLeftEdge) {
  Load(Counting(64));
  // A 260 pixel wide editor cannot show every column, so there is room to scroll sideways.
  ed->resize(260, 300);
  const std::unique_ptr<QMimeData> mime = EditorData(Hex("ff"));
  ed->SetLeftCol(12);
  ASSERT_EQ(ed->LeftCol(), 12);
  const auto leftmost = [this] { return ed->CellRect(ed->LeftCol(), 3).center(); };
  ASSERT_TRUE(Enter(*mime, leftmost()).Accepted);
  // As with rows, the enter at the leftmost visible column scrolls one column at once, and each
  // move one more.
  EXPECT_EQ(ed->LeftCol(), 11);
  Over(*mime, leftmost());
  EXPECT_EQ(ed->LeftCol(), 10);
  const int right = ed->LeftCol() + ed->VisibleColCount() - 1;
  Over(*mime, ed->CellRect(right, 3).center());
  // A move at the rightmost visible column scrolls one column back to the right.
  EXPECT_EQ(ed->LeftCol(), 11);
  ed->SetLeftCol(2);
  Over(*mime, ed->CellRect(2, 3).center());
  // At column 2 the view does not scroll further left.
  EXPECT_EQ(ed->LeftCol(), 2);
}

TEST_F(DragDrop, TheMarkerIsALineInTheTextColourAtTheCellsLeftEdge) {
  Load(Counting(64));
  ed->SetCaretPosition(40, THexSeekOrigin::soBeginning); // the caret inverts its cell: keep it away
  const std::unique_ptr<QMimeData> mime = EditorData(Hex("ff"));
  const auto render = [this] {
    // Pending repaints are processed first, so the image shows the current marker state.
    QCoreApplication::processEvents();
    QImage image(View()->size(), QImage::Format_RGB32);
    View()->render(&image);
    return image;
  };
  const QRect cell = ed->CellRect(CellOf({5, P::First}).Col, CellOf({5, P::First}).Row);
  const QColor text = ed->Colors()->OddColumn(); // byte 5 is in the third column group
  const auto lineShare = [&](const QImage &image) {
    int hits = 0;
    // Two pixel columns just inside the cell's left edge are sampled, without the top and bottom
    // rows; y runs over height minus 2 rows, so the divisor counts every sample.
    for (int y = cell.top() + 1; y <= cell.bottom() - 1; ++y)
      for (int x : {cell.left() + 1, cell.left() + 2})
        hits += QColor(image.pixel(x, y)) == text;
    return double(hits) / (2 * (cell.height() - 2));
  };
  // Before the enter fewer than half the samples have the text colour; with the marker shown all
  // of them do; after the leave it drops below half again.
  EXPECT_LT(lineShare(render()), 0.5);
  Enter(*mime, At(5));
  EXPECT_EQ(lineShare(render()), 1.0);
  QDragLeaveEvent leave;
  QApplication::sendEvent(View(), &leave);
  EXPECT_LT(lineShare(render()), 0.5);
}

TEST_F(DragDrop, TheDropPositionIsOnAWholeUnitAndAtTheSelectionsStart) {
  Load(Counting(64));
  ed->SetBytesPerUnit(4);
  const std::unique_ptr<QMimeData> mime = EditorData(Hex("ffffffff"));
  // With 4 bytes per unit, the pointer on byte 7 gives 4, the start of its unit.
  Enter(*mime, LeftHalf(CellOf({7, P::Char})));
  EXPECT_EQ(ed->DropPosition(), 4);
  EXPECT_EQ(ed->DropCell(), ed->PositionToCell(4, true));
  Select(16, 23);
  Over(*mime, At(21));
  // Inside the selection 16..23, the pointer on byte 21 gives the selection's start, 16.
  EXPECT_EQ(ed->DropPosition(), 16);
  // Past the last column and below the last row: the last unit.
  Over(*mime, QPoint(View()->width() - 1, View()->height() - 1));
  // The bottom right corner lies past the grid, so the drop goes to the last unit, 60 of 64 bytes.
  EXPECT_EQ(ed->DropPosition(), 60);
}

// A drop to the right of a row's last byte used to land before that byte.
TEST_F(DragDrop, ADropRightOfARowsLastByteLandsAfterIt) {
  Load(Counting(48));
  ed->SetBytesPerRow(8); // room right of the grid
  ASSERT_EQ(ed->BytesPerColumn(), 2);
  const std::unique_ptr<QMimeData> mime = EditorData(Hex("ff"));
  const auto blank = [this](TCaret c) {
    const QRect r = ed->CellRect(CellOf(c).Col, CellOf(c).Row);
    // One character width past a cell's left edge, plus a pixel, is the blank just after that
    // cell.
    return QPoint(r.left() + ed->CW() + 1, r.center().y());
  };
  const int rowY = ed->CellRect(CellOf({20, P::First}).Col, CellOf({20, P::First}).Row).center().y();
  // The grid ends before the view's right edge, so the point at the far right lies off the grid.
  ASSERT_LT(ed->CellRect(ed->ColCount() - 1, 3).right() + 1, View()->width() - 1);
  // Rows hold 8 bytes and columns 2: byte 20 is in the row 16..23, and byte 17 ends the column
  // group 16..17, so a blank after it gives 18, while a blank or the grid's right side after byte
  // 23 gives 24.
  const std::pair<const char *, std::pair<QPoint, qint32>> cases[] = {
      {"on a byte: before it", {At(20), 20}},
      {"right of the grid", {QPoint(View()->width() - 1, rowY), 24}},
      {"blank after the last hex digit", {blank({23, P::Second}), 24}},
      {"blank after the last character", {blank({23, P::Char}), 24}},
      {"blank after a column group", {blank({17, P::Second}), 18}},
      {"a second digit itself: before its byte", {LeftHalf(CellOf({17, P::Second})), 17}},
  };
  for (const auto &[name, c] : cases) {
    ASSERT_TRUE(Enter(*mime, c.first).Accepted) << name;
    EXPECT_EQ(ed->DropPosition(), c.second) << name;
    // Each case starts its own enter with no marker left from the one before.
    ed->HideDropMarker();
  }
  EXPECT_TRUE(DropAt(*mime, QPoint(View()->width() - 1, rowY)).Accepted);
  // The drop right of the row inserts ff at 24, so bytes 22 to 25 read 16 17 ff 18.
  EXPECT_EQ(Bytes().mid(22, 4), Hex("1617ff18"));
}

// A dropped folder used to be taken as a copy that did nothing.
TEST_F(DragDrop, AFolderIsRefusedWithoutADropEffect) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("a.bin"));
  testutil::WriteFile(file, Hex("a1a2"));
  const QString folder = dir.filePath(QStringLiteral("sub"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  const QByteArray before = Counting(8);
  const QList<QList<QUrl>> lists = {{QUrl::fromLocalFile(folder)},
                                    {QUrl::fromLocalFile(file), QUrl::fromLocalFile(folder)}};
  for (const QList<QUrl> &urls : lists) {
    // Each list is tried with and without Shift, since Shift turns file drops into links.
    for (const Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
      Load(before);
      QMimeData mime;
      mime.setUrls(urls);
      mime.setText(folder); // file managers offer the path as text too
      const TAnswer enter = Enter(mime, At(2), keys);
      // The enter is refused with no action, and so are the later move and drop.
      EXPECT_FALSE(enter.Accepted);
      EXPECT_EQ(enter.Action, Qt::IgnoreAction);
      EXPECT_FALSE(Over(mime, At(2), keys).Accepted);
      EXPECT_FALSE(Drop(mime, At(2), keys).Accepted);
      EXPECT_EQ(Bytes(), before);
      EXPECT_FALSE(ed->DragMarkerShown());

      // The drop target itself, as the events reach it: the moves after
      // the refused enter and the drop are refused as well.
      TQtDataObject object(&mime);
      // The effect is set to copy before each call, so a result of EffectNone shows the call wrote
      // it.
      std::uint32_t effect = EffectCopy;
      const QPoint at = View()->mapToGlobal(At(2));
      EXPECT_NE(ed->DropTarget().DragEnter(object, hexdnd::KeyLeftButton, at, effect), ResultOk);
      EXPECT_EQ(effect, EffectNone);
      effect = EffectCopy;
      EXPECT_NE(ed->DropTarget().DragOver(hexdnd::KeyLeftButton, at, effect), ResultOk);
      EXPECT_EQ(effect, EffectNone);
      effect = EffectCopy;
      EXPECT_NE(ed->DropTarget().Drop(object, 0, at, effect), ResultOk);
      EXPECT_EQ(effect, EffectNone);
      EXPECT_EQ(Bytes(), before);
    }
  }
  // Refusing a folder reports no error through the handler.
  EXPECT_TRUE(shown.isEmpty()) << "refused, not failed";
}

TEST_F(DragDrop, PlacementOfForeignBytes) {
  const QByteArray before = Counting(16);
  const std::unique_ptr<QMimeData> four = EditorData(Hex("f1f2f3f4"));
  struct TCase {
    const char *Name;
    bool NoSizeChange;
    qint32 SelFrom, SelTo; // -1: none
    qint32 At;             // where the pointer is; 16 = past the data
    QByteArray Expected;
  };
  const QByteArray f = Hex("f1f2f3f4");
  // Eight cases place four foreign bytes into 16 bytes, growing the data or, with NoSizeChange,
  // overwriting in place; a drop inside a selection replaces it.
  const TCase cases[] = {
      {"insert", false, -1, -1, 4, before.left(4) + f + before.mid(4)},
      {"append", false, -1, -1, 16, before + f},
      {"replace the selection", false, 2, 9, 5, before.left(2) + f + before.mid(10)},
      {"insert beside the selection", false, 2, 9, 12, before.left(12) + f + before.mid(12)},
      {"overwrite", true, -1, -1, 4, before.left(4) + f + before.mid(8)},
      {"overwrite cut at the end", true, -1, -1, 14, before.left(14) + Hex("f1f2")},
      {"nothing past the end", true, -1, -1, 16, before},
      {"replace the selection, fixed size", true, 2, 9, 5, before.left(2) + f + before.mid(6)},
  };
  for (const TCase &c : cases) {
    // Each case starts from the same 16 bytes with the flag off, then sets its own.
    ed->SetNoSizeChange(false);
    Load(before);
    ed->SetNoSizeChange(c.NoSizeChange);
    if (c.SelFrom >= 0)
      Select(c.SelFrom, c.SelTo);
    // Position 16 is past the data, so its point is taken two character widths right of byte 15's
    // second digit.
    const QPoint at = c.At < 16 ? At(c.At) : LeftHalf(CellOf({15, P::Second})) + QPoint(ed->CW() * 2, 0);
    const TAnswer answer = DropAt(*four, at);
    EXPECT_TRUE(answer.Accepted) << c.Name;
    EXPECT_EQ(Bytes().toHex(), c.Expected.toHex()) << c.Name;
    EXPECT_FALSE(ed->DragMarkerShown()) << c.Name;
  }
}

// A missing file makes the drop fail: the data stays whole and no undo step is made.
TEST_F(DragDrop, AFileThatCannotBeReadLeavesTheDataWhole) {
  QTemporaryDir dir;
  const QByteArray before = Counting(8);
  Load(before);
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.bin")))});
  const TAnswer answer = DropAt(files, At(2));
  EXPECT_FALSE(answer.Accepted);
  EXPECT_EQ(answer.Action, Qt::IgnoreAction);
  EXPECT_EQ(Bytes(), before);
  EXPECT_FALSE(ed->CanUndo());
  EXPECT_FALSE(ed->DragMarkerShown());
  // The error goes through the handler exactly once, and its message names the file.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("missing.bin"))) << shown[0].toStdString();
}

TEST_F(DragDrop, EffectsFollowTheKeys) {
  struct TCase {
    const char *Name;
    bool FromHere, ReadOnly;
    TClipFormat Format;
    std::uint32_t Keys, Effect;
  };
  const TClipFormat own = EditorFormats().Editor;
  // Own drags move unless Ctrl or read-only makes them copy; foreign editor data copies unless
  // Shift makes it a move; files copy, or link with Shift; read-only keeps copy.
  const TCase cases[] = {
      {"own drag", true, false, own, 0, EffectMove},
      {"own drag, Ctrl", true, false, own, hexdnd::KeyControl, EffectCopy},
      {"own drag, read-only", true, true, own, 0, EffectCopy},
      {"foreign", false, false, own, 0, EffectCopy},
      {"foreign, Shift", false, false, own, hexdnd::KeyShift, EffectMove},
      {"foreign, Shift, read-only", false, true, own, hexdnd::KeyShift, EffectCopy},
      {"files", false, false, cfHDrop, 0, EffectCopy},
      {"files, Shift", false, false, cfHDrop, hexdnd::KeyShift, EffectLink},
  };
  Load(Counting(8));
  for (const TCase &c : cases) {
    ed->SetReadOnlyView(c.ReadOnly);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/x"))});
    const std::unique_ptr<QMimeData> mine = EditorData(Hex("00"));
    const QMimeData &mime = c.Format == cfHDrop ? files : *mine;
    // The enter is sent while writable, since a read-only view refuses it, so the format is still
    // picked; then each case's read-only state is set.
    ed->SetReadOnlyView(false);
    Enter(mime, At(1)); // picks the drop format
    ed->SetReadOnlyView(c.ReadOnly);
    std::uint32_t effect = 0;
    if (c.FromHere) {
      // For the editor's own drag, the effect is asked while the drag is still active, inside
      // Play.
      drag->Play = [&](const QMimeData &) {
        ed->DropEffectFor(c.Keys, effect);
        return Qt::IgnoreAction;
      };
      // The press at byte 0 lies inside the selection 0..1, so the move starts a drag.
      Select(0, 1);
      QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, At(0));
      QTest::mouseMove(View(), At(0) + QPoint(0, 8));
      QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, At(0) + QPoint(0, 8));
    } else {
      ed->DropEffectFor(c.Keys, effect);
    }
    EXPECT_EQ(effect, c.Effect) << c.Name;
  }
  // KeyStateOf combines the mouse button and modifiers into the key-state flags the drop target
  // uses.
  EXPECT_EQ(hexdnd::KeyStateOf(Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier),
            hexdnd::KeyLeftButton | hexdnd::KeyShift | hexdnd::KeyControl);
}

TEST_F(DragDrop, AMirroredGridTakesTheDropUnderThePointer) {
  Load(Counting(64));
  ed->setLayoutDirection(Qt::RightToLeft);
  const std::unique_ptr<QMimeData> mime = EditorData(Hex("ff"));
  // VisualPoint gives the mirrored point where byte 6 is drawn in a right-to-left layout.
  ASSERT_TRUE(Enter(*mime, ed->VisualPoint(At(6))).Accepted);
  EXPECT_EQ(ed->DropPosition(), 6);
  Over(*mime, ed->VisualPoint(LeftHalf(CellOf({21, P::Char}))));
  EXPECT_EQ(ed->DropPosition(), 21);
  // The drop lands where the last move put the marker.
  EXPECT_TRUE(Drop(*mime, ed->VisualPoint(At(6))).Accepted);
  // The ff goes in before byte 21, between 14 and 15, not at position 6 under the drop's own
  // point.
  EXPECT_EQ(Bytes().mid(20, 3), Hex("14ff15"));
}
