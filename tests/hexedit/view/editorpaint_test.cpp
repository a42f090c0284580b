// SPDX-License-Identifier: GPL-3.0-or-later
// The control's paint pass, rendered offscreen: the colours that carry
// meaning (changed bytes, the selection inverted or grey, column groups,
// the active field, the caret's gutter and ruler boxes, bookmarks), the
// OnDrawCell hook, the caret, and that a one-byte change repaints one row.
#include "base/bytestream.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/view/hexcolors.h"
#include "hexedit/view/hexpaint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace {

// kBlue is the default odd-column colour; kNavy is the colour of the other column groups in the
// hex field.
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kNavy(0, 0, 128);

// Paints without antialiasing so that glyph pixels carry the text colour
// exactly; counts colours inside rectangles, never glyph shapes.
class EditorPaintTest : public ::testing::Test {
protected:
  // A 20-pixel font without antialiasing makes glyph pixels exactly the text colour. The
  // system-dependent colour roles are fixed, and the data is 512 bytes of 0x11, so every hex cell
  // shows the digit "1".
  void SetUp() override {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(20);
    font.setStyleStrategy(QFont::NoAntialias);
    editor.setFont(font);
    editor.setFrameShape(QFrame::NoFrame);
    editor.resize(900, 400);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Distinct, fixed colours for the roles taken from the system.
    THexColors *c = editor.Colors();
    c->SetBackground(kWhite);
    c->SetActiveFieldBackground(kWhite);
    c->SetOffsetBackground(QColor(200, 200, 200));
    c->SetCurrentOffsetBackground(QColor(100, 100, 100));
    c->SetCurrentOffset(kWhite);
    Load(QByteArray(512, '\x11'));
  }

  void Load(const QByteArray &bytes) {
    data = bytes;
    LoadFromBytes(editor, data);
  }

  // The image is pre-filled with (1, 2, 3), a colour none of the tests expect, so pixels the
  // viewport leaves unpainted cannot pass as background.
  QImage Render() {
    QImage image(editor.viewport()->size(), QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    editor.viewport()->render(&image);
    return image;
  }

  // Share of the rectangle's pixels that have the colour.
  static double Share(const QImage &image, const QRect &rect, const QColor &color) {
    int hits = 0, all = 0;
    EXPECT_TRUE(image.rect().contains(rect)) << "rectangle outside the image";
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x, ++all)
        hits += QColor(image.pixel(x, y)) == color;
    return all ? double(hits) / all : 0;
  }
  static bool Has(const QImage &image, const QRect &rect, const QColor &color) { return Share(image, rect, color) > 0; }

  QRect Box(int col, int row) const { return hexpaint::CharBox(editor.CellRect(col, row), editor.CW()); }
  // Byte positions map to cells with PositionToCell; false selects the hex field, where digit 0 is
  // the byte's first digit column and digit 1 the column after it.
  QRect HexBox(qint32 position, int digit = 0) const {
    const THexCell cell = editor.PositionToCell(position, false);
    return Box(cell.Col + digit, cell.Row);
  }
  QRect CharBoxOf(qint32 position) const {
    const THexCell cell = editor.PositionToCell(position, true);
    return Box(cell.Col, cell.Row);
  }

  QByteArray data;
  THexEditorEx editor;
};

// Bytes form groups of perColumn, and the groups alternate starting with blue. With 4 per column,
// bytes 0 to 3 are blue and 4 to 7 navy. Only the first data row's 16 bytes are checked.
TEST_F(EditorPaintTest, HexDigitsAlternateByColumnGroupStartingBlue) {
  editor.SetCaretPosition(100, THexSeekOrigin::soBeginning); // the caret inverts its cell: keep it off the first row
  for (int perColumn : {1, 2, 4}) {
    editor.SetBytesPerColumn(perColumn);
    const QImage image = Render();
    for (qint32 p = 0; p < 16; ++p) {
      const bool odd = (p / perColumn) % 2 == 0;
      for (int digit : {0, 1}) {
        const QRect box = HexBox(p, digit);
        EXPECT_TRUE(Has(image, box, odd ? kBlue : kNavy)) << "per column " << perColumn << " byte " << p;
        EXPECT_FALSE(Has(image, box, odd ? kNavy : kBlue)) << "per column " << perColumn << " byte " << p;
      }
    }
    // The character field takes the font colour.
    EXPECT_TRUE(Has(image, CharBoxOf(0), editor.palette().color(QPalette::Text)));
  }
}

TEST_F(EditorPaintTest, ChangedByteAndSelectedChangedByte) {
  editor.SetByteModified(3, true);
  editor.SetByteModified(4, true);
  QImage image = Render();
  for (const QRect &box : {HexBox(3), HexBox(3, 1), CharBoxOf(3)}) {
    // A changed byte gets a (255, 255, 168) background over most of its box and (128, 0, 0) text,
    // in both digits and in the character.
    EXPECT_GT(Share(image, box, QColor(255, 255, 168)), 0.4);
    EXPECT_TRUE(Has(image, box, QColor(128, 0, 0)));
  }
  EXPECT_EQ(Share(image, HexBox(2), QColor(255, 255, 168)), 0);

  // Selected and changed: the changed colours inverted.
  editor.SelectRange(3, 4);
  image = Render();
  for (const QRect &box : {HexBox(3), HexBox(4, 1), CharBoxOf(4)}) {
    // Inverting each channel gives 255 - 168 = 87 for the background, so (0, 0, 87), and (127,
    // 255, 255) for the text.
    EXPECT_GT(Share(image, box, QColor(0, 0, 87)), 0.4);
    EXPECT_TRUE(Has(image, box, QColor(127, 255, 255)));
  }
}

TEST_F(EditorPaintTest, InsertModeShowsNoChangeMarks) {
  editor.SetByteModified(3, true);
  editor.SetInsertMode(true);
  ASSERT_TRUE(editor.InsertMode());
  // In insert mode the modified flag stays set but no change colour is painted.
  EXPECT_EQ(Share(Render(), HexBox(3), QColor(255, 255, 168)), 0);
}

TEST_F(EditorPaintTest, SelectionBrushStopsAtTheLastSelectedByte) {
  // With one byte per column, every byte's second digit cell carries the column gap. rim()
  // measures just that gap, right of the character box, to see whether the selection brush covers
  // it.
  editor.SetBytesPerColumn(1); // every byte's second digit is two characters wide
  editor.SelectRange(5, 6);
  const QImage image = Render();
  const auto rim = [&](qint32 p) {
    const QRect cell = editor.CellRect(editor.PositionToCell(p, false).Col + 1, editor.PositionToCell(p, false).Row);
    return QRect(cell.left() + editor.CW(), cell.top(), cell.width() - editor.CW(), cell.height());
  };
  const QColor inverted = hexpaint::InvertColor(kWhite);
  EXPECT_GT(Share(image, rim(5), inverted), 0.9); // inside the selection
  EXPECT_GT(Share(image, rim(6), kWhite), 0.9);   // behind its last byte
  EXPECT_GT(Share(image, rim(7), kWhite), 0.9);   // outside
  EXPECT_GT(Share(image, HexBox(6), inverted), 0.4);
}

TEST_F(EditorPaintTest, UnfocusedSelectionGreyOrHidden) {
  editor.SelectRange(0, 1);
  editor.clearFocus();
  ASSERT_FALSE(editor.hasFocus());
  const QColor invertedBack = hexpaint::InvertColor(kWhite);
  struct Case {
    bool hide, gray;
    QColor back, text;
  };
  // Hiding wins over greying: with HideSelection set, the box shows the plain white and blue
  // whatever the grey flag says. Otherwise the inverted colours are drawn, passed through
  // GrayColor when greying is on.
  const Case cases[] = {
      {false, false, invertedBack, hexpaint::InvertColor(kBlue)},
      {false, true, hexpaint::GrayColor(invertedBack), hexpaint::GrayColor(hexpaint::InvertColor(kBlue))},
      {true, true, kWhite, kBlue},
      {true, false, kWhite, kBlue},
  };
  for (const Case &c : cases) {
    editor.SetHideSelection(c.hide);
    editor.SetGraySelectionIfNotFocused(c.gray);
    const QImage image = Render();
    EXPECT_GT(Share(image, HexBox(0), c.back), 0.4) << c.hide << c.gray;
    EXPECT_TRUE(Has(image, HexBox(0), c.text)) << c.hide << c.gray;
  }
}

TEST_F(EditorPaintTest, ActiveFieldBackgroundFollowsTheCaretField) {
  const QColor active(230, 240, 255);
  editor.Colors()->SetActiveFieldBackground(active);
  for (bool inChar : {true, false}) {
    editor.SetCaretInCharField(inChar);
    const QImage image = Render();
    EXPECT_GT(Share(image, CharBoxOf(20), inChar ? active : kWhite), 0.4) << inChar;
    EXPECT_GT(Share(image, HexBox(20), inChar ? kWhite : active), 0.4) << inChar;
    // The last hex column keeps the plain background beside its box.
    const QRect last = editor.CellRect(editor.LastHexColumn(), 3);
    // The part of the last hex column beyond its character box stays plain white, even when the
    // hex field is the active one.
    EXPECT_GT(Share(image, last.adjusted(editor.CW(), 0, 0, 0), kWhite), 0.9);
  }
}

TEST_F(EditorPaintTest, CaretRowAndColumnAreHighlightedInGutterAndRuler) {
  editor.SetShowRuler(true);
  editor.SetCaretPosition(0x25, THexSeekOrigin::soBeginning);
  const THexCell caret = editor.CurrentCell();
  // Position 0x25 is in data row 0x25 / 16 = 2, which is grid row 2 + 2 = 4.
  ASSERT_EQ(caret.Row, 4);
  const QImage image = Render();
  const QColor current(100, 100, 100), plain(200, 200, 200);
  EXPECT_GT(Share(image, editor.CellRect(0, 4), current), 0.5);
  EXPECT_GT(Share(image, editor.CellRect(0, 3), plain), 0.5);
  EXPECT_EQ(Share(image, editor.CellRect(0, 3), current), 0);
  // The ruler box over the caret's column takes the current colour; the next byte's first digit,
  // two columns on, shows no current colour, and its cell stays plain.
  EXPECT_GT(Share(image, Box(caret.Col, 0), current), 0.5);
  EXPECT_EQ(Share(image, Box(caret.Col + 2, 0), current), 0);
  EXPECT_GT(Share(image, editor.CellRect(caret.Col + 2, 0), plain), 0.5);
  // The gutter text of the current row is drawn in CurrentOffset.
  EXPECT_TRUE(Has(image, editor.CellRect(0, 4), kWhite));
}

TEST_F(EditorPaintTest, BandsAndGutterEdges) {
  // 40 bytes fill grid rows 2 to 4, so the bands below the grid show the gutter background on the
  // left and white on the right.
  Load(QByteArray(40, 'a')); // three data rows: the grid ends above the bottom
  editor.SetShowRuler(true);
  const QImage image = Render();
  const auto info = editor.CalcDrawInfo();
  ASSERT_LT(info.Vert.GridBoundary, image.height() - 5);
  const int gutter = editor.ColWidth(0);
  const int bottom = image.height() - 2;
  EXPECT_EQ(QColor(image.pixel(gutter / 2, bottom)), QColor(200, 200, 200));
  EXPECT_EQ(QColor(image.pixel(gutter + 20, bottom)), kWhite);
  // The 3D edge: shadow at the gutter's width, highlight one pixel left.
  const QColor shadow = QColor(editor.palette().color(QPalette::Dark).rgb());
  const QColor highlight = QColor(editor.palette().color(QPalette::Light).rgb());
  ASSERT_NE(shadow, highlight);
  EXPECT_EQ(QColor(image.pixel(gutter, bottom)), shadow);
  EXPECT_EQ(QColor(image.pixel(gutter - 1, bottom)), highlight);
  // RowHeight(0) is the ruler row; its bottom edge has the shadow on its last pixel row and the
  // highlight just above it.
  const int t = editor.RowHeight(0);
  EXPECT_EQ(QColor(image.pixel(gutter + 30, t - 1)), shadow);
  EXPECT_EQ(QColor(image.pixel(gutter + 30, t - 2)), highlight);

  editor.SetDrawGutter3D(false);
  editor.SetDrawGridLines(true);
  editor.Colors()->SetGrid(QColor(255, 0, 255));
  const QImage lines = Render();
  // With 3D off and grid lines on, both edges and each cell bottom take the grid colour instead.
  EXPECT_EQ(QColor(lines.pixel(gutter - 1, bottom)), QColor(255, 0, 255));
  EXPECT_EQ(QColor(lines.pixel(gutter + 30, t - 1)), QColor(255, 0, 255));
  const QRect cell = editor.CellRect(5, 2);
  EXPECT_EQ(QColor(lines.pixel(cell.center().x(), cell.bottom())), QColor(255, 0, 255));
}

TEST_F(EditorPaintTest, BookmarkIconsInTheGutter) {
  // 0x21 is in grid row 4 and 0x41 in row 6; the third argument chooses the field, and only the
  // character-field icon (row 6) is shifted.
  editor.SetBookmark(3, 0x21, false);
  editor.SetBookmark(4, 0x41, true);
  const QImage image = Render();
  const auto icon = [&](int row) {
    const QPoint at = hexpaint::BookmarkIconPos(editor.CellRect(0, row));
    return QRect(at, QSize(10, 10));
  };
  // Yellow digit box and black tile in rows 4 and 6, none in row 5.
  EXPECT_TRUE(Has(image, icon(4), QColor(255, 255, 0)));
  EXPECT_TRUE(Has(image, icon(6), QColor(255, 255, 0)));
  EXPECT_FALSE(Has(image, icon(5), QColor(255, 255, 0)));
  // Character-field icons have their box two pixels further right.
  EXPECT_EQ(QColor(image.pixel(icon(4).left() + 1, icon(4).top() + 2)), QColor(255, 255, 0));
  EXPECT_NE(QColor(image.pixel(icon(6).left() + 1, icon(6).top() + 2)), QColor(255, 255, 0));
}

TEST_F(EditorPaintTest, OnDrawCellSeesPaintedStateAndMaySuppressDrawing) {
  editor.SelectRange(0x12, 0x13);
  struct Seen {
    qint32 position;
    bool inHex, selected;
    QString text;
  };
  // The hook records, per cell, what the editor reports while that cell is painted. Row 3 holds
  // bytes 0x10 to 0x1F: column 6 is the first digit of byte 0x12 and column 4 that of byte 0x11.
  std::map<std::pair<int, int>, Seen> seen;
  editor.SetDrawGridLines(true);
  editor.Colors()->SetGrid(QColor(255, 0, 255));
  editor.OnDrawCell = [&](QPainter &, int col, int row, QString &text, const QRect &, bool &defaultDraw) {
    seen[{col, row}] = {editor.PaintedPosition(), editor.PaintedPositionInHex(), editor.PaintedPositionSelected(),
                        text};
    if (col == 4 && row == 3)
      defaultDraw = false; // byte 0x11, hex field: left untouched
    if (col == editor.FirstCharColumn() && row == 3)
      text = QStringLiteral("Z");
  };
  QImage image = Render();
  const Seen &hex = seen.at({6, 3});
  EXPECT_EQ(hex.position, 0x12);
  EXPECT_TRUE(hex.inHex);
  EXPECT_TRUE(hex.selected);
  EXPECT_EQ(hex.text, QStringLiteral("1"));
  const Seen &chr = seen.at({editor.FirstCharColumn() + 5, 3});
  EXPECT_EQ(chr.position, 0x15);
  EXPECT_FALSE(chr.inHex);
  EXPECT_FALSE(chr.selected);
  // The gutter cell has no byte position; its text is the offset of the row's first byte.
  EXPECT_EQ(seen.at({0, 3}).position, -1);
  EXPECT_EQ(seen.at({0, 3}).text, editor.GetOffsetText(0x10));
  EXPECT_EQ(editor.PaintedPosition(), -1); // reset after the pass

  // The suppressed cell shows the background it had, yet keeps its grid line.
  EXPECT_EQ(Share(image, Box(4, 3).adjusted(0, 0, 0, -1), kBlue), 0);
  EXPECT_EQ(QColor(image.pixel(editor.CellRect(4, 3).center().x(), editor.CellRect(4, 3).bottom())),
            QColor(255, 0, 255));

  // The replaced character is what gets drawn: compare with a plain "Z" cell.
  editor.OnDrawCell = nullptr;
  Load(QByteArray(512, 'Z'));
  const QImage plain = Render();
  const QRect box = Box(editor.FirstCharColumn(), 3);
  // Byte 0x10's character cell, drawn with the replaced "Z", must match a cell that really holds
  // "Z" pixel for pixel.
  EXPECT_EQ(image.copy(box), plain.copy(box));
}

TEST_F(EditorPaintTest, OnDrawCellIsNotAskedForCellsPastTheData) {
  // 20 bytes fill row 2 and four bytes of row 3. Even in insert mode the hook sees only those 20
  // bytes, at three cells each.
  Load(QByteArray(20, '\x11')); // row 3 ends after byte 19
  editor.SetInsertMode(true);
  std::set<std::pair<int, int>> dataCells;
  qint32 highest = -1;
  editor.OnDrawCell = [&](QPainter &, int col, int row, QString &, const QRect &, bool &) {
    if (col >= 2 && row >= 2) {
      dataCells.insert({col, row});
      highest = std::max(highest, editor.PaintedPosition());
    }
  };
  (void)Render();
  EXPECT_EQ(highest, 19);
  EXPECT_EQ(dataCells.size(), 3u * 20); // two digits and a character each
}

TEST_F(EditorPaintTest, UnfocusedPositionFrame) {
  editor.clearFocus();
  editor.SetFocusFrame(false);
  editor.SetCaretPosition(0x13, THexSeekOrigin::soBeginning);
  const QRect box = HexBox(0x13);
  EXPECT_FALSE(Has(Render(), box, QColor(0, 255, 255)));
  editor.SetShowPositionIfNotFocused(true);
  const QImage image = Render();
  // With ShowPositionIfNotFocused set, the unfocused caret box gets a cyan frame; checking three
  // pixels below its top keeps the test on the frame's left edge.
  EXPECT_EQ(QColor(image.pixel(box.left(), box.top() + 3)), QColor(0, 255, 255));
  EXPECT_FALSE(Has(image, HexBox(0x14), QColor(0, 255, 255)));
}

// Focus is needed for the caret, the mirror frame and blinking.
class EditorFocusTest : public EditorPaintTest {
protected:
  // Focus depends on the window system, so the test is skipped, not failed, when focus is not
  // granted.
  void SetUp() override {
    EditorPaintTest::SetUp();
    editor.activateWindow();
    editor.setFocus();
    if (!QTest::qWaitForWindowActive(&editor) || !editor.hasFocus())
      GTEST_SKIP() << "the platform gives no focus to the window";
  }
};

TEST_F(EditorFocusTest, MirrorFrameInTheOtherField) {
  editor.SetFocusFrame(false);
  editor.SetCaretInCharField(false);
  editor.SetCaretPosition(0x13, THexSeekOrigin::soBeginning); // caret in the hex field
  const THexCell caret = editor.CurrentCell();
  ASSERT_FALSE(editor.IsCharColumn(caret.Col));
  QImage image = Render();
  const QRect mirror = Box(editor.OtherFieldColumn(caret.Col), caret.Row);
  // The caret is in the hex field, so its counterpart in the character field gets a navy frame,
  // and the next byte's character box gets none.
  EXPECT_EQ(QColor(image.pixel(mirror.left(), mirror.top() + 3)), kNavy);
  EXPECT_FALSE(Has(image, CharBoxOf(0x14), kNavy));
}

TEST_F(EditorFocusTest, DottedMirrorFrameWhateverTheFocusReason) {
  Load(QByteArray(512, ' ')); // nothing but background in the boxes
  ASSERT_TRUE(editor.FocusFrame());
  editor.SetCaretPosition(0x13, THexSeekOrigin::soBeginning);
  const THexCell caret = editor.CurrentCell();
  ASSERT_FALSE(editor.IsCharColumn(caret.Col));
  const QImage image = Render();
  const QRect cell = editor.CellRect(editor.OtherFieldColumn(caret.Col), caret.Row);
  // The frame is one character wide and one pixel shorter than the cell; the cell's bottom pixel
  // row stays clear.
  const QRect frame(cell.left(), cell.top(), editor.CW(), cell.height() - 1);
  const QColor ink = editor.palette().color(QPalette::Text);
  // Every other pixel of each edge, and nothing inside or below it.
  for (const QRect edge :
       {QRect(frame.topLeft(), QSize(frame.width(), 1)), QRect(frame.bottomLeft(), QSize(frame.width(), 1)),
        QRect(frame.topLeft(), QSize(1, frame.height())), QRect(frame.topRight(), QSize(1, frame.height()))}) {
    // A dotted edge inks about every other pixel, so its share must lie between 0.4 and 0.6.
    const double share = Share(image, edge, ink);
    EXPECT_GE(share, 0.4) << edge.x() << "," << edge.y();
    EXPECT_LE(share, 0.6) << edge.x() << "," << edge.y();
  }
  EXPECT_FALSE(Has(image, frame.adjusted(1, 1, -1, -1), ink));
  EXPECT_FALSE(Has(image, QRect(frame.left(), cell.bottom(), frame.width(), 1), ink));
  EXPECT_FALSE(Has(image, Box(editor.OtherFieldColumn(caret.Col) + 1, caret.Row), ink));
}

TEST_F(EditorFocusTest, ReadOnlyViewReshapesTheAutomaticCaretAtOnce) {
  ASSERT_EQ(editor.CaretKind(), THexCaretKind::ckAuto);
  const int cw = editor.CW(), ch = editor.CH();
  ASSERT_EQ(editor.CaretShape(), QRect(0, 0, cw, ch - 2));
  editor.SetReadOnlyView(true);
  // The read-only caret is a 2-pixel bar at CH - 4; it changes without a RebuildCaret call.
  EXPECT_EQ(editor.CaretShape(), QRect(0, ch - 4, cw, 2));
  editor.SetReadOnlyView(false);
  EXPECT_EQ(editor.CaretShape(), QRect(0, 0, cw, ch - 2));
}

TEST_F(EditorFocusTest, CaretIsDrawnInverted) {
  Load(QByteArray(512, ' ')); // nothing but background in the boxes
  for (auto kind : {THexCaretKind::ckFull, THexCaretKind::ckLeft, THexCaretKind::ckBottom}) {
    editor.SetCaretKind(kind);
    const QRect box = CharBoxOf(0x20);
    editor.SetCaretRect(QRect(box.topLeft(), QSize(editor.CW(), editor.CH() - 2)));
    const QImage image = Render();
    const QRect shape = editor.CaretShape().translated(box.topLeft());
    ASSERT_FALSE(shape.isEmpty());
    EXPECT_EQ(Share(image, shape, QColor(0, 0, 0)), 1.0) << int(kind);
    // For each kind, one pixel just outside the shape must not be black: right of the left caret,
    // or above the bottom caret. The full caret covers the box, so no pixel is checked for it.
    const int outside = shape.width() < editor.CW() ? shape.right() + 1 : box.left();
    const int y = shape.height() < editor.CH() - 2 ? box.top() : shape.top();
    if (outside != box.left() || y != shape.top()) {
      EXPECT_NE(QColor(image.pixel(outside, y)), QColor(0, 0, 0)) << int(kind);
    }
  }
  editor.SetCaretRect(QRect());
  // An empty caret rectangle leaves no caret pixels in the box.
  EXPECT_FALSE(Has(Render(), CharBoxOf(0x20), QColor(0, 0, 0)));
}

TEST_F(EditorFocusTest, CaretBlinks) {
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash <= 0)
    GTEST_SKIP() << "the platform does not blink the cursor";
  Load(QByteArray(512, ' '));
  editor.SetCaretKind(THexCaretKind::ckFull);
  const QRect box = CharBoxOf(0x20);
  editor.SetCaretRect(QRect(box.topLeft(), QSize(editor.CW(), editor.CH() - 2)));
  const QRect shape = editor.CaretShape().translated(box.topLeft());
  const auto shown = [&] { return Share(Render(), shape, QColor(0, 0, 0)) == 1.0; };
  ASSERT_TRUE(shown());
  QElapsedTimer timer;
  timer.start();
  // Waiting up to 4 flash times for the caret to go off, then up to 8 in all for it to return,
  // allows for timer slack.
  while (shown() && timer.elapsed() < 4 * flash)
    QTest::qWait(20);
  EXPECT_FALSE(shown()) << "the caret never went off";
  while (!shown() && timer.elapsed() < 8 * flash)
    QTest::qWait(20);
  EXPECT_TRUE(shown()) << "the caret never came back";
}

TEST(EditorCaret, AutoShapeFollowsReadOnlyAndInsertMode) {
  THexEditorEx editor;
  const int cw = editor.CW(), ch = editor.CH();
  struct Case {
    bool readOnly, insert;
    QRect shape;
  };
  // Read-only wins: the bottom bar is used even in insert mode, while insert mode alone gives the
  // 2-pixel left caret.
  const Case cases[] = {
      {false, false, QRect(0, 0, cw, ch - 2)},
      {false, true, QRect(0, 0, 2, ch - 2)},
      {true, true, QRect(0, ch - 4, cw, 2)},
      {true, false, QRect(0, ch - 4, cw, 2)},
  };
  for (const Case &c : cases) {
    editor.SetReadOnlyView(c.readOnly);
    editor.SetInsertMode(c.insert);
    editor.RebuildCaret();
    EXPECT_EQ(editor.CaretShape(), c.shape) << c.readOnly << c.insert;
  }
}

// Records the regions the viewport is asked to paint.
class PaintSpy : public QObject {
public:
  QRegion painted;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      painted += static_cast<QPaintEvent *>(event)->region();
    return false;
  }
};

TEST_F(EditorPaintTest, OneByteChangeRepaintsOnlyItsRow) {
  // Pending paints from showing and loading are flushed first, so the spy records only what the
  // change causes.
  QApplication::processEvents();
  PaintSpy spy;
  editor.viewport()->installEventFilter(&spy);
  editor.SetByteAt(0x35, 0x7E);
  QApplication::processEvents();
  editor.viewport()->removeEventFilter(&spy);
  // Byte 0x35 is in grid row 5; only the top and height of the painted area are checked, so its
  // width may be anything.
  const QRect row = editor.CellRect(2, 5);
  ASSERT_FALSE(spy.painted.isEmpty());
  EXPECT_EQ(spy.painted.boundingRect().top(), row.top());
  EXPECT_EQ(spy.painted.boundingRect().height(), row.height());
}

} // namespace
