// SPDX-License-Identifier: GPL-3.0-or-later
// Drag and drop on a real X server: a selection dragged with the pointer
// (xdotool's fake input, so Qt runs its real drag loop) from one editor to
// another of the same window.
#include "x11util.h"

#include "base/bytestream.h"
#include "hexedit/ext/hexeditorex.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

using namespace x11test;

namespace {

void Load(THexEditorEx &editor, const QByteArray &bytes) { LoadFromBytes(editor, bytes); }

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

// Another program's drag of a folder, as a file manager starts one: the
// effect its drag loop ends with is what the drop target told it.
class TFolderSource : public QWidget {
public:
  explicit TFolderSource(QString folder, QWidget *parent) : QWidget(parent), folder_(std::move(folder)) {}
  std::optional<Qt::DropAction> Result;

protected:
  void mouseMoveEvent(QMouseEvent *event) override {
    if (!(event->buttons() & Qt::LeftButton) || Result)
      return;
    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(folder_)});
    mime->setText(folder_);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    Result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
  }

private:
  QString folder_;
};

// Two drag-enabled editors side by side in one window, holding the given bytes.
struct TTwoEditors {
  TTwoEditors(const QByteArray &source, const QByteArray &target)
      : From(new THexEditorEx(&Window)), To(new THexEditorEx(&Window)) {
    Window.setGeometry(40, 40, 1000, 300);
    From->setGeometry(0, 0, 490, 300);
    To->setGeometry(510, 0, 490, 300);
    Load(*From, source);
    Load(*To, target);
    From->SetOleDragDrop(true);
    To->SetOleDragDrop(true);
  }
  bool Show() {
    Window.show();
    return QTest::qWaitForWindowExposed(&Window);
  }
  QWidget Window;
  THexEditorEx *From;
  THexEditorEx *To;
};

} // namespace

// A drop to the right of a row's last byte used to land before that byte.
TEST(X11DragDrop, ADropRightOfARowsLastByteLandsAfterIt) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  const QByteArray source = Counting(32);
  const QByteArray target(24, '\xee');
  TTwoEditors editors(source, target);
  THexEditorEx *from = editors.From;
  THexEditorEx *to = editors.To;
  to->SetBytesPerRow(8);
  from->SelectRange(4, 5);
  ASSERT_TRUE(editors.Show());
  // Right of the grid, level with the second row (bytes 8..15).
  const THexCell first = to->PositionToCell(8, false);
  const QRect row = to->CellRect(first.Col, first.Row);
  const QPoint right = to->viewport()->mapToGlobal(QPoint(to->viewport()->width() - 6, row.center().y()));
  ASSERT_GT(right.x(), to->viewport()->mapToGlobal(to->CellRect(to->ColCount() - 1, first.Row).topRight()).x());

  DragWithThePointer(ScreenPoint(*from, 5), right);
  ASSERT_TRUE(QTest::qWaitFor([&] { return to->DataSize() != target.size(); }, 5000));
  EXPECT_EQ(Bytes(*to).toHex(), (target.left(16) + source.mid(4, 2) + target.mid(16)).toHex());
}

// A dropped folder used to be reported to the program it came from as a
// successful copy, while nothing happened.
TEST(X11DragDrop, AFolderDroppedFromAnotherProgramIsRefused) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  QTemporaryDir dir;
  QWidget window;
  window.setGeometry(40, 40, 900, 300);
  auto *source = new TFolderSource(dir.path(), &window);
  auto *editor = new THexEditorEx(&window);
  source->setGeometry(0, 0, 290, 300);
  editor->setGeometry(310, 0, 590, 300);
  const QByteArray before = Counting(32);
  Load(*editor, before);
  editor->SetOleDragDrop(true);
  int errorsShown = 0;
  hexdnd::SetExceptionHandler([&](std::exception_ptr) { ++errorsShown; });
  const auto restore = qScopeGuard([] { hexdnd::SetExceptionHandler({}); });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  DragWithThePointer(source->mapToGlobal(QPoint(100, 100)), ScreenPoint(*editor, 8));
  ASSERT_TRUE(QTest::qWaitFor([&] { return source->Result.has_value(); }, 5000));
  EXPECT_EQ(*source->Result, Qt::IgnoreAction);
  EXPECT_EQ(errorsShown, 0) << "refused, not taken and failed";
  EXPECT_EQ(Bytes(*editor), before);
  EXPECT_FALSE(editor->CanUndo());
  EXPECT_FALSE(editor->DragMarkerShown());
}

TEST(X11DragDrop, ASelectionDraggedToAnotherEditorArrivesOnce) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  const QByteArray source = Counting(32);
  const QByteArray target(16, '\xee');
  TTwoEditors editors(source, target);
  THexEditorEx *from = editors.From;
  THexEditorEx *to = editors.To;
  from->SelectRange(4, 7);
  ASSERT_TRUE(editors.Show());

  DragWithThePointer(ScreenPoint(*from, 5), ScreenPoint(*to, 8));
  ASSERT_TRUE(QTest::qWaitFor([&] { return to->DataSize() != target.size(); }, 5000));
  // Copied (no keys held): inserted once at the drop position, the source
  // keeps its bytes.
  EXPECT_EQ(Bytes(*to).toHex(), (target.left(8) + source.mid(4, 4) + target.mid(8)).toHex());
  EXPECT_EQ(Bytes(*from), source);
  EXPECT_EQ(to->Core().UndoStorage().StepDescription(), QStringLiteral("Data dropped"));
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
  EXPECT_EQ(editor.Core().UndoStorage().StepDescription(), QStringLiteral("Data moved"));
  EXPECT_FALSE(editor.DragActive());
  editor.Undo();
  EXPECT_EQ(Bytes(editor), before);
}
