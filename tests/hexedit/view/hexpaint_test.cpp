// SPDX-License-Identifier: GPL-3.0-or-later
// Painting pieces: cell colours, inversion and grey, caret shapes, the
// gutter edges and the character box, rendered into images.
#include "hexedit/view/hexcolors.h"
#include "hexedit/view/hexpaint.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using hexpaint::TCellColors;
using hexpaint::TCellState;

// Untouched pixels keep this fill colour, so a test can tell exactly which pixels a drawing call
// changed.
QImage Canvas(int w, int h, QColor fill = QColor(10, 20, 30)) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

QColor At(const QImage &image, int x, int y) { return QColor(image.pixel(x, y)); }

TEST(HexPaint, InvertAndGrey) {
  // Inversion subtracts each channel from 255, for example 255 - 168 = 87; grey gives equal
  // channels and leaves white unchanged.
  EXPECT_EQ(hexpaint::InvertColor(QColor(255, 255, 168)), QColor(0, 0, 87));
  EXPECT_EQ(hexpaint::InvertColor(QColor(128, 0, 0)), QColor(127, 255, 255));
  EXPECT_EQ(hexpaint::InvertColor(QColor(0, 0, 0)), QColor(255, 255, 255));
  EXPECT_EQ(hexpaint::GrayColor(QColor(0, 0, 87)), QColor(12, 12, 12));
  EXPECT_EQ(hexpaint::GrayColor(QColor(127, 255, 255)), QColor(218, 218, 218));
  EXPECT_EQ(hexpaint::GrayColor(QColor(255, 255, 255)), QColor(255, 255, 255));
}

TEST(HexPaint, ColumnGroups) {
  // From column 2 on, the second argument sets the group width: with 2 the groups are four columns
  // wide (2 to 5 odd, 6 to 9 even, 10 to 13 odd), with 1 two columns wide (2 and 3 odd, 4 even).
  for (int col : {2, 3, 4, 5, 10, 13})
    EXPECT_TRUE(hexpaint::IsOddColumnGroup(col, 2)) << col;
  for (int col : {6, 7, 8, 9, 14})
    EXPECT_FALSE(hexpaint::IsOddColumnGroup(col, 2)) << col;
  EXPECT_TRUE(hexpaint::IsOddColumnGroup(3, 1));
  EXPECT_FALSE(hexpaint::IsOddColumnGroup(4, 1));
}

TEST(HexPaint, CellColours) {
  THexColors colors;
  // The text colour for the character field is passed in by the caller rather than taken from the
  // colour set.
  const QColor white(255, 255, 255), active(240, 240, 255), font(1, 2, 3);
  colors.SetBackground(white);
  colors.SetActiveFieldBackground(active);
  const QColor blue(0, 0, 255), navy(0, 0, 128), maroon(128, 0, 0), yellow(255, 255, 168), black(0, 0, 0);
  const auto inv = hexpaint::InvertColor;
  const auto grey = [](QColor c) { return hexpaint::GrayColor(hexpaint::InvertColor(c)); };
  // A host tint takes the place of the background and the active-field colour.
  static const QColor tint(220, 235, 250);

  // Starts from a default TCellState, which the first case shows as a hex cell in an odd group,
  // and applies one tweak to it.
  const auto state = [](auto &&tweak) {
    TCellState s;
    tweak(s);
    return s;
  };
  // Expected values are in the order Brush, TextBackground, Text. For an edge column or the last
  // selected byte the brush stays plain while the text background is still coloured or inverted. A
  // focused selection inverts all three; without focus the selection is still inverted unless
  // HideSelection is set, and grey applies only without focus, with hiding taking precedence over
  // grey.
  const struct {
    const char *name;
    TCellState state;
    TCellColors expected;
  } cases[] = {
      {"odd group", state([](TCellState &) {}), {white, white, blue}},
      {"even group", state([](TCellState &s) { s.OddGroup = false; }), {white, white, navy}},
      {"character field", state([](TCellState &s) { s.InHex = false; }), {white, white, font}},
      {"active field", state([](TCellState &s) { s.Active = true; }), {active, active, blue}},
      {"active, last hex column", state([](TCellState &s) { s.Active = s.EdgeColumn = true; }), {white, active, blue}},
      {"changed", state([](TCellState &s) { s.Changed = true; }), {white, yellow, maroon}},
      {"selected changed, focused",
       state([](TCellState &s) { s.Changed = s.Selected = s.Focused = true; }),
       {black, QColor(0, 0, 87), QColor(127, 255, 255)}},
      {"last selected byte keeps its brush",
       state([](TCellState &s) { s.Selected = s.LastSelected = s.Focused = true; }),
       {white, inv(white), inv(blue)}},
      {"edge column keeps its brush",
       state([](TCellState &s) { s.Selected = s.EdgeColumn = s.Focused = true; }),
       {white, inv(white), inv(blue)}},
      {"unfocused selection", state([](TCellState &s) { s.Selected = true; }), {black, black, inv(blue)}},
      {"unfocused, hidden", state([](TCellState &s) { s.Selected = s.HideSelection = true; }), {white, white, blue}},
      {"focused, hide has no effect",
       state([](TCellState &s) { s.Selected = s.HideSelection = s.Focused = true; }),
       {black, black, inv(blue)}},
      {"unfocused, grey",
       state([](TCellState &s) { s.Selected = s.GraySelectionIfNotFocused = true; }),
       {grey(white), grey(white), grey(blue)}},
      {"unfocused, grey and hidden",
       state([](TCellState &s) { s.Selected = s.GraySelectionIfNotFocused = s.HideSelection = true; }),
       {white, white, blue}},
      {"focused, no grey",
       state([](TCellState &s) { s.Selected = s.GraySelectionIfNotFocused = s.Focused = true; }),
       {black, black, inv(blue)}},
      // A host's tint lies under the change mark and the selection, and
      // leaves the edge column's brush plain.
      {"tinted", state([](TCellState &s) { s.Tint = tint; }), {tint, tint, blue}},
      {"tinted, active field", state([](TCellState &s) { s.Tint = tint, s.Active = true; }), {tint, tint, blue}},
      {"tinted edge column", state([](TCellState &s) { s.Tint = tint, s.EdgeColumn = true; }), {white, tint, blue}},
      {"tinted and changed", state([](TCellState &s) { s.Tint = tint, s.Changed = true; }), {tint, yellow, maroon}},
      {"tinted and selected",
       state([](TCellState &s) { s.Tint = tint, s.Selected = s.Focused = true; }),
       {inv(tint), inv(tint), inv(blue)}},
  };
  for (const auto &c : cases) {
    const TCellColors got = hexpaint::CellColors(c.state, colors, font);
    EXPECT_EQ(got.Brush, c.expected.Brush) << c.name;
    EXPECT_EQ(got.TextBackground, c.expected.TextBackground) << c.name;
    EXPECT_EQ(got.Text, c.expected.Text) << c.name;
  }
}

TEST(HexPaint, CaretShapes) {
  // The shapes are ch - 2 = 16 pixels high: full 8 x 16, left 2 pixels wide, bottom 2 pixels high
  // at y 14. ckAuto picks bottom when read-only, left when inserting and full when overwriting.
  const int cw = 8, ch = 18;
  const QRect full(0, 0, 8, 16), left(0, 0, 2, 16), bottom(0, 14, 8, 2);
  const struct {
    THexCaretKind kind;
    bool readOnly, insert;
    QRect shape;
  } cases[] = {
      {THexCaretKind::ckFull, true, true, full},       {THexCaretKind::ckLeft, true, false, left},
      {THexCaretKind::ckBottom, false, false, bottom}, {THexCaretKind::ckAuto, true, true, bottom},
      {THexCaretKind::ckAuto, false, true, left},      {THexCaretKind::ckAuto, false, false, full},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(hexpaint::CaretShape(c.kind, cw, ch, c.readOnly, c.insert), c.shape) << int(c.kind);
    // On black, the inverted caret is its white part and nothing else.
    QImage image(cw, ch, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
      QPainter painter(&image);
      hexpaint::DrawCaret(painter, {0, 0}, hexpaint::CaretShape(c.kind, cw, ch, c.readOnly, c.insert));
    }
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x)
        ASSERT_EQ(At(image, x, y), c.shape.contains(x, y) ? QColor(Qt::white) : QColor(Qt::black)) << x << "," << y;
  }
}

TEST(HexPaint, CaretInvertsWhatIsUnderIt) {
  QImage image = Canvas(40, 40);
  {
    QPainter painter(&image);
    hexpaint::DrawCaret(painter, {10, 5}, hexpaint::CaretShape(THexCaretKind::ckLeft, 8, 18, false, false));
  }
  // Each channel is inverted, 255 - (10,20,30) = (245,235,225), inside the 2 x 16 caret at (10,5),
  // which covers x 10 to 11 and y 5 to 20; x 12 and y 21 are untouched.
  EXPECT_EQ(At(image, 10, 5), QColor(245, 235, 225));
  EXPECT_EQ(At(image, 11, 20), QColor(245, 235, 225));
  EXPECT_EQ(At(image, 12, 5), QColor(10, 20, 30));
  EXPECT_EQ(At(image, 10, 21), QColor(10, 20, 30));
}

TEST(HexPaint, CharacterBoxIsCutToTheCell) {
  // The box is as wide as one character, but never wider than the cell.
  EXPECT_EQ(hexpaint::CharBox(QRect(5, 5, 20, 16), 8), QRect(5, 5, 8, 16));
  EXPECT_EQ(hexpaint::CharBox(QRect(5, 5, 6, 16), 8), QRect(5, 5, 6, 16));
}

TEST(HexPaint, GutterEdges) {
  const QColor shadow(100, 100, 100), highlight(250, 250, 250), grid(200, 0, 200), back(10, 20, 30);
  // The gutter edge falls at x 49 and 50, and the ruler edge at y 18 and 19. A 3D gutter draws
  // highlight then shadow across each edge, grid lines give one grid-coloured line at x 49 and y
  // 19, and with neither option nothing is drawn.
  hexpaint::TEdgeInput edge;
  edge.GutterWidth = 50;
  edge.FixedHeight = 20;
  edge.ClientWidth = 120;
  edge.ClientHeight = 80;
  edge.ShowRuler = true;
  edge.Shadow = shadow;
  edge.Highlight = highlight;
  edge.Grid = grid;
  const auto render = [&](bool gutter3D, bool gridLines) {
    edge.DrawGutter3D = gutter3D;
    edge.DrawGridLines = gridLines;
    QImage image = Canvas(120, 80);
    QPainter painter(&image);
    hexpaint::DrawGutterEdges(painter, edge);
    return image;
  };
  const QImage raised = render(true, true);
  EXPECT_EQ(At(raised, 50, 60), shadow);
  EXPECT_EQ(At(raised, 49, 60), highlight);
  EXPECT_EQ(At(raised, 90, 19), shadow);
  EXPECT_EQ(At(raised, 90, 18), highlight);
  EXPECT_EQ(At(raised, 90, 60), back);
  const QImage lined = render(false, true);
  EXPECT_EQ(At(lined, 49, 60), grid);
  EXPECT_EQ(At(lined, 50, 60), back);
  EXPECT_EQ(At(lined, 90, 19), grid);
  EXPECT_EQ(At(lined, 90, 18), back);
  const QImage plain = render(false, false);
  EXPECT_EQ(At(plain, 49, 60), back);
  EXPECT_EQ(At(plain, 90, 19), back);
}

TEST(HexPaint, OutlineFrameStopsAboveTheCellBottom) {
  QImage image = Canvas(40, 40);
  {
    QPainter painter(&image);
    // The 8 x 16 frame at (10,10) covers x 10 to 17 and y 10 to 24, so the cell's bottom row at y
    // 25 and the column at x 18 are left alone, and the inside stays hollow.
    hexpaint::DrawPositionFrame(painter, QRect(10, 10, 8, 16), false, QColor(0, 0, 128), nullptr);
  }
  const QColor navy(0, 0, 128), back(10, 20, 30);
  EXPECT_EQ(At(image, 10, 10), navy);
  EXPECT_EQ(At(image, 17, 24), navy);
  EXPECT_EQ(At(image, 13, 15), back); // hollow
  EXPECT_EQ(At(image, 10, 25), back);
  EXPECT_EQ(At(image, 18, 10), back);
}

TEST(HexPaint, MetricsAndIconPlace) {
  QFont font(QStringLiteral("Courier New"), 11);
  font.setStyleHint(QFont::TypeWriter);
  // The cell width is the advance of 'w' and the cell height is the font height plus 2.
  const auto m = hexpaint::MeasureCharCell(font);
  const QFontMetrics metrics(font);
  EXPECT_EQ(m.CW, metrics.horizontalAdvance(QLatin1Char('w')));
  EXPECT_EQ(m.CH, metrics.height() + 2);
  // The icon sits 3 pixels in from the left of the row rectangle; its top is 5 pixels down in a
  // 20-high rectangle and 3 pixels down in a 17-high one.
  EXPECT_EQ(hexpaint::BookmarkIconPos(QRect(0, 40, 50, 20)), QPoint(3, 45));
  EXPECT_EQ(hexpaint::BookmarkIconPos(QRect(0, 40, 50, 17)), QPoint(3, 43));
}

} // namespace
