// Drag and drop on a real X server: a selection dragged with the pointer
// (xdotool's fake input, so Qt runs its real drag loop) from one editor to
// another of the same window.
#include "x11util.h"

#include "hexedit/ext/hexeditorex.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace x11test;

namespace {

void Load(THexEditorEx &editor, QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  editor.LoadFromStream(buffer);
}

QByteArray Bytes(const THexEditorEx &editor) {
  QByteArray out(editor.DataSize(), '\0');
  editor.ReadData(out.data(), 0, editor.DataSize());
  return out;
}

// The screen point on the first hex digit of a position.
QPoint ScreenPoint(const THexEditorEx &editor, qint32 position) {
  const THexCell cell = editor.PositionToCell(position, false);
  const QRect rect = editor.CellRect(cell.Col, cell.Row);
  return editor.viewport()->mapToGlobal(QPoint(rect.left() + 2, rect.center().y()));
}

QStringList MoveTo(QPoint at) {
  return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
          QStringLiteral("0.3")};
}

// Presses on the selection, passes the drag threshold, crosses to the
// target, moves once more there so the position settles, and releases:
// real pointer events, so Qt runs its own drag loop. Returns once xdotool
// is done, the drop made or not.
void DragWithThePointer(QPoint press, QPoint drop) {
  QStringList script = MoveTo(press);
  script << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.3");
  script << MoveTo(press + QPoint(12, 0)) << MoveTo((press + drop) / 2) << MoveTo(drop + QPoint(-4, 0)) << MoveTo(drop);
  script << QStringLiteral("mouseup") << QStringLiteral("1");
  const TRun run = x11test::Run(QStringLiteral("xdotool"), script);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
}

QByteArray Counting(int n) {
  QByteArray bytes(n, '\0');
  for (int i = 0; i < n; ++i)
    bytes[i] = char(0x40 + i);
  return bytes;
}

} // namespace

TEST(X11DragDrop, ASelectionDraggedToAnotherEditorArrivesOnce) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  QWidget window;
  window.setGeometry(40, 40, 1000, 300);
  auto *from = new THexEditorEx(&window);
  auto *to = new THexEditorEx(&window);
  from->setGeometry(0, 0, 490, 300);
  to->setGeometry(510, 0, 490, 300);
  const QByteArray source = Counting(32);
  const QByteArray target(16, '\xee');
  Load(*from, source);
  Load(*to, target);
  from->SetOleDragDrop(true);
  to->SetOleDragDrop(true);
  from->SelectRange(4, 7);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  DragWithThePointer(ScreenPoint(*from, 5), ScreenPoint(*to, 8));
  ASSERT_TRUE(QTest::qWaitFor([&] { return to->DataSize() != target.size(); }, 5000));
  // Copied (no keys held): inserted once at the drop position, the source
  // keeps its bytes.
  EXPECT_EQ(Bytes(*to).toHex(), (target.left(8) + source.mid(4, 4) + target.mid(8)).toHex());
  EXPECT_EQ(Bytes(*from), source);
  EXPECT_EQ(to->UndoStorage().StepDescription(), QStringLiteral("Data dropped"));
  EXPECT_FALSE(from->DragActive());
  EXPECT_FALSE(to->DragMarkerShown());
}

TEST(X11DragDrop, ASelectionDraggedWithinItsEditorMovesInOneUndoStep) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  THexEditorEx editor;
  editor.setGeometry(40, 40, 600, 300);
  const QByteArray before = Counting(64);
  Load(editor, before);
  editor.SetOleDragDrop(true);
  editor.SelectRange(10, 13);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

  DragWithThePointer(ScreenPoint(editor, 11), ScreenPoint(editor, 36));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Bytes(editor) != before; }, 5000));
  // Moved once: out of 10..13 and in before byte 36, which is now 32.
  EXPECT_EQ(Bytes(editor).toHex(), (before.left(10) + before.mid(14, 22) + before.mid(10, 4) + before.mid(36)).toHex());
  EXPECT_EQ(editor.UndoStorage().StepDescription(), QStringLiteral("Data moved"));
  EXPECT_FALSE(editor.DragActive());
  editor.Undo();
  EXPECT_EQ(Bytes(editor), before);
}
