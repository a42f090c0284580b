// The grid in a right-to-left layout: painted as the mirror image of the
// left-to-right grid with its characters still readable, hit testing and
// the caret mirrored along, and the vertical scroll bar on the left.
#include "inputfixture.h"

#include "hexedit/view/hexcolors.h"
#include "hexedit/view/hexpaint.h"

#include <QDir>
#include <QScrollBar>
#include <QStyleHints>

using namespace inputtest;

namespace {

using P = TPlace;

class Mirrored : public InputTest {
protected:
  void SetUp() override {
    InputTest::SetUp();
    // A steady caret: the two renderings compared must both show it.
    flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    ed->setFont(font);
    ed->setFrameShape(QFrame::NoFrame);
    ed->Colors()->SetBackground(Qt::white);
    ed->Colors()->SetActiveFieldBackground(QColor(240, 250, 255));
    ed->Colors()->SetOffsetBackground(QColor(200, 200, 200));
    QByteArray bytes(16 * 40, '\0');
    for (int i = 0; i < bytes.size(); ++i)
      bytes[i] = char(0xF2 + i);
    Load(bytes);
  }
  void TearDown() override { QGuiApplication::styleHints()->setCursorFlashTime(flashTime); }

  QImage Render() const {
    // Scroll bars come and go once the events queued by a change are handled.
    QCoreApplication::processEvents();
    QImage image(ed->viewport()->size(), QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    ed->viewport()->render(&image);
    return image;
  }
  // Where a rendering goes when TARVEL_TEST_SHOTS names a folder, to be
  // looked at.
  static void Keep(const QImage &image, const char *name) {
    const QString dir = qEnvironmentVariable("TARVEL_TEST_SHOTS");
    if (!dir.isEmpty())
      image.save(QDir(dir).filePath(QLatin1StringView(name)));
  }
  QRect Box(TCaret c) const { return hexpaint::CharBox(ed->CellRect(CellOf(c).Col, CellOf(c).Row), ed->CW()); }
  QPoint Visual(QPoint logical) const { return ed->VisualPoint(logical); }

  int flashTime = 0;
};

} // namespace

TEST_F(Mirrored, WithoutTextTheGridIsTheMirrorImage) {
  // No characters: what is left must mirror pixel for pixel.
  ed->SetOffsetFormat(QString());
  ed->OnDrawCell = [](QPainter &, int, int, QString &text, const QRect &, bool &) { text.clear(); };
  ed->SetDrawGridLines(true);
  Put({5, P::Second});
  ed->SelectRange(20, 37);
  ed->ShowDropMarker(ed->PositionToCell(50, false));
  const QImage ltr = Render();
  ed->setLayoutDirection(Qt::RightToLeft);
  const QImage rtl = Render();
  Keep(ltr, "plain-ltr.png");
  Keep(rtl, "plain-rtl.png");
  EXPECT_EQ(rtl, ltr.mirrored(true, false));
  EXPECT_NE(rtl, ltr);
}

TEST_F(Mirrored, CharactersStayReadable) {
  ed->setLayoutDirection(Qt::RightToLeft);
  ed->SetShowRuler(true);
  Put({40, P::First});
  ed->ShowDropMarker(ed->PositionToCell(2, false));
  const QImage rtl = Render();
  Keep(rtl, "mirrored.png");
  ed->setLayoutDirection(Qt::LeftToRight);
  const QImage ltr = Render();
  Keep(ltr, "unmirrored.png");
  // The first digit of byte F2h ("F") and the character of byte 46h: the
  // same pixels at the mirrored place, not their mirror image.
  for (const TCaret c : {TCaret{0, P::First}, TCaret{84, P::Char}}) {
    const QImage upright = ltr.copy(Box(c));
    ed->setLayoutDirection(Qt::RightToLeft);
    const QImage at = rtl.copy(ed->VisualRect(Box(c)));
    ed->setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(at, upright) << c.Position;
    EXPECT_NE(at, upright.mirrored(true, false)) << c.Position;
  }
}

TEST_F(Mirrored, HitTestingAndTheCaretFollowTheMirror) {
  ed->setLayoutDirection(Qt::RightToLeft);
  QWidget *view = ed->viewport();
  ASSERT_FALSE(ed->CellRect(ed->ColCount() - 1, 2).isEmpty()) << "the whole row must show";
  // The cell's visual place is the mirror of its place in the grid.
  const QRect cell = ed->CellRect(CellOf({5, P::First}).Col, CellOf({5, P::First}).Row);
  EXPECT_EQ(ed->VisualRect(cell).right(), view->width() - 1 - cell.left());
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Visual(LeftHalf(CellOf({5, P::First}))));
  EXPECT_EQ(Caret(), (TCaret{5, P::First}));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Visual(LeftHalf(CellOf({9, P::Char}))));
  EXPECT_EQ(Caret(), (TCaret{9, P::Char}));
  // A point on the unmirrored place of byte 9's character is elsewhere.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, LeftHalf(CellOf({9, P::Char})));
  EXPECT_NE(Caret(), (TCaret{9, P::Char}));

  // Insert mode: the half toward the reading end means the gap after the byte.
  ed->SetInsertMode(true);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Visual(RightHalf(CellOf({3, P::Second}))));
  EXPECT_EQ(Caret(), (TCaret{4, P::First}));

  // A drag selects from the pressed to the released cell.
  ed->SetInsertMode(false);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, Visual(LeftHalf(CellOf({2, P::First}))));
  QTest::mouseMove(view, Visual(LeftHalf(CellOf({6, P::Second}))));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, Visual(LeftHalf(CellOf({6, P::Second}))));
  EXPECT_EQ(Selection(), std::make_pair(2, 6));

  // The caret is drawn in the cell's visual place: its pixels invert there.
  const QRect caret = ed->VisualRect(ed->CaretRect());
  EXPECT_TRUE(ed->VisualRect(ed->CellRect(ed->Col(), ed->Row())).contains(caret));
}

TEST_F(Mirrored, TheVerticalScrollBarMovesToTheLeft) {
  ed->resize(600, 120);
  ASSERT_TRUE(ed->verticalScrollBar()->isVisible());
  const auto left = [this](const QWidget *w) { return w->mapTo(ed, QPoint(0, 0)).x(); };
  EXPECT_GT(left(ed->verticalScrollBar()), left(ed->viewport()));
  ed->setLayoutDirection(Qt::RightToLeft);
  EXPECT_LT(left(ed->verticalScrollBar()), left(ed->viewport()));
}
