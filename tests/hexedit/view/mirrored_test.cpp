// SPDX-License-Identifier: GPL-3.0-or-later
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
  // The pixels a rectangle of the left-to-right grid covers in its mirror
  // image: x runs from the right edge.
  QRect MirrorOf(const QRect &r) const {
    return {ed->viewport()->width() - r.x() - r.width(), r.y(), r.width(), r.height()};
  }
  // Where a byte's digit shows when mirrored: the two digits of a byte read
  // left to right, so the first takes the mirrored place of the second.
  QRect DigitPlace(qint32 position, P digit) const {
    return MirrorOf(Box({position, digit == P::First ? P::Second : P::First}));
  }

  int flashTime = 0;
};

} // namespace

TEST_F(Mirrored, WithoutTextTheGridIsTheMirrorImage) {
  // No characters: what is left must mirror pixel for pixel.
  ed->SetOffsetFormat(QString());
  ed->OnDrawCell = [](QPainter &, int, int, QString &text, const QRect &, bool &) { text.clear(); };
  ed->SetDrawGridLines(true);
  // In the character field: a caret on a hex digit goes with its digit
  // (below), the frame it gets in the hex field spans both digits.
  Put({5, P::Char});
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
  // The character of byte 46h: the same pixels at the mirrored place, not
  // their mirror image.
  const QImage upright = ltr.copy(Box({84, P::Char}));
  const QImage at = rtl.copy(MirrorOf(Box({84, P::Char})));
  EXPECT_EQ(at, upright);
  EXPECT_NE(at, upright.mirrored(true, false));
  // The first digit of byte F2h ("F"), upright at its place.
  EXPECT_EQ(rtl.copy(DigitPlace(0, P::First)), ltr.copy(Box({0, P::First})));
}

// Each byte's two digits used to be drawn in reverse: "ROYL", 52 4F 59 4C,
// read "25 F4 95 C4". The bytes mirror, each byte still reads left to right,
// in the data as in the ruler.
TEST_F(Mirrored, EachBytesDigitsKeepTheirOrder) {
  Load(QByteArray("ROYL") + QByteArray(60, '\0'));
  ed->SetShowRuler(true);
  Put({40, P::Char});
  const QImage ltr = Render();
  ed->setLayoutDirection(Qt::RightToLeft);
  const QImage rtl = Render();
  Keep(rtl, "royl-rtl.png");
  for (qint32 p = 0; p < 4; ++p) {
    for (const P digit : {P::First, P::Second}) {
      EXPECT_EQ(rtl.copy(DigitPlace(p, digit)), ltr.copy(Box({p, digit}))) << p << " " << int(digit);
      // The ruler label above ("00" .. "03") reads the same way.
      const auto ruler = [this](qint32 position, P d) {
        QRect box = Box({position, d});
        box.moveTop(ed->CellRect(CellOf({position, d}).Col, 0).top());
        return box;
      };
      const QRect rulerPlace = MirrorOf(ruler(p, digit == P::First ? P::Second : P::First));
      EXPECT_EQ(rtl.copy(rulerPlace), ltr.copy(ruler(p, digit))) << "ruler " << p << " " << int(digit);
    }
  }
  // Not the same glyph twice: "5" and "2" differ.
  ASSERT_NE(ltr.copy(Box({0, P::First})), ltr.copy(Box({0, P::Second})));
}

TEST_F(Mirrored, ARulerLabelOfSeveralBytesReadsLeftToRight) {
  ed->SetShowRuler(true);
  ed->SetRulerBytesPerUnit(2);
  ASSERT_EQ(ed->HexRulerText().mid(4, 4), QStringLiteral("0001"));
  Put({40, P::Char});
  const QImage ltr = Render();
  ed->setLayoutDirection(Qt::RightToLeft);
  const QImage rtl = Render();
  // The label of bytes 2 and 3: digit j of it at the j-th place from the
  // left of the four that the mirror gives its columns.
  const auto box = [this](int digit) {
    const int col = 2 + 4 + digit;
    return hexpaint::CharBox(ed->CellRect(col, 0), ed->CW());
  };
  for (int j = 0; j < 4; ++j)
    EXPECT_EQ(rtl.copy(MirrorOf(box(3 - j))), ltr.copy(box(j))) << j;
  ASSERT_NE(ltr.copy(box(0)), ltr.copy(box(3)));
}

TEST_F(Mirrored, HitTestingAndTheCaretFollowTheMirror) {
  ed->setLayoutDirection(Qt::RightToLeft);
  QWidget *view = ed->viewport();
  ASSERT_FALSE(ed->CellRect(ed->ColCount() - 1, 2).isEmpty()) << "the whole row must show";
  // The cell's visual place is the mirror of its place in the grid.
  const QRect cell = ed->CellRect(CellOf({5, P::First}).Col, CellOf({5, P::First}).Row);
  EXPECT_EQ(ed->VisualRect(cell).right(), view->width() - 1 - cell.left());
  // A digit is hit where it shows: the first on the left of its byte.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, DigitPlace(5, P::First).topLeft() + QPoint(1, 2));
  EXPECT_EQ(Caret(), (TCaret{5, P::First}));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, DigitPlace(5, P::Second).topRight() + QPoint(-1, 2));
  EXPECT_EQ(Caret(), (TCaret{5, P::Second}));
  // The space after a column group lies left of its byte: its first digit.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, DigitPlace(5, P::First).topLeft() + QPoint(-2, 2));
  EXPECT_EQ(Caret(), (TCaret{5, P::First}));
  // A block caret covers its digit where it shows.
  EXPECT_EQ(ed->VisualRect(ed->CaretRect()).topLeft(), DigitPlace(5, P::First).topLeft());
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Visual(LeftHalf(CellOf({9, P::Char}))));
  EXPECT_EQ(Caret(), (TCaret{9, P::Char}));
  // A point on the unmirrored place of byte 9's character is elsewhere.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, LeftHalf(CellOf({9, P::Char})));
  EXPECT_NE(Caret(), (TCaret{9, P::Char}));

  // Insert mode: the caret is a bar in a gap, and the gaps mirror with the
  // bytes: the half toward the reading end means the gap after the byte,
  // and the bar of a byte's first digit stands at its right edge.
  ed->SetInsertMode(true);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Visual(RightHalf(CellOf({3, P::Second}))));
  EXPECT_EQ(Caret(), (TCaret{4, P::First}));
  EXPECT_EQ(ed->VisualRect(ed->CaretRect()).right(), MirrorOf(Box({4, P::First})).right());

  // A drag selects from the pressed to the released cell.
  ed->SetInsertMode(false);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, Visual(LeftHalf(CellOf({2, P::First}))));
  QTest::mouseMove(view, Visual(LeftHalf(CellOf({6, P::Second}))));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, Visual(LeftHalf(CellOf({6, P::Second}))));
  EXPECT_EQ(Selection(), std::make_pair(2, 6));

  // The caret is drawn at its digit's visual place: its pixels invert there.
  ASSERT_EQ(Caret(), (TCaret{6, P::First}));
  EXPECT_EQ(ed->VisualRect(ed->CaretRect()).topLeft(), DigitPlace(6, P::First).topLeft());
  const QImage shown = Render();
  ed->clearFocus();
  const QImage unfocused = Render();
  ed->setFocus();
  const QRect place = DigitPlace(6, P::First);
  EXPECT_NE(shown.copy(place), unfocused.copy(place));
}

TEST_F(Mirrored, TheVerticalScrollBarMovesToTheLeft) {
  ed->resize(600, 120);
  ASSERT_TRUE(ed->verticalScrollBar()->isVisible());
  const auto left = [this](const QWidget *w) { return w->mapTo(ed, QPoint(0, 0)).x(); };
  EXPECT_GT(left(ed->verticalScrollBar()), left(ed->viewport()));
  ed->setLayoutDirection(Qt::RightToLeft);
  EXPECT_LT(left(ed->verticalScrollBar()), left(ed->viewport()));
}
