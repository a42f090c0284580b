// SPDX-License-Identifier: GPL-3.0-or-later
// The control's layout properties: validation tables, what each change
// recomputes (column widths, gutter, ruler texts, offset texts), the offset
// format rollback, the offset text hook, automatic bytes per row on resize
// and the drawing properties' own checks.
#include "base/bytestream.h"
#include "base/exceptions.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/model/hexlayout.h"
#include "hexedit/view/hexcolors.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets a frameless 900 x 300 editor holding 512 bytes of 'x', so the defaults below are
// the ones for a three-digit offset (0x1F0 is the last row start) and no frame width enters the
// measured columns.
class EditorLayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    editor.setFrameShape(QFrame::NoFrame);
    editor.resize(900, 300);
    Load(512);
  }
  // The data size decides how many offset digits the gutter is sized for: 512 bytes end with row
  // 0x1F0, and 0x20000 bytes with row 0x1FFF0.
  void Load(int size) { LoadFromBytes(editor, QByteArray(size, 'x')); }
  // The message of the EHexEditor a call raises; empty when none.
  static QString Raised(const std::function<void()> &call) {
    try {
      call();
    } catch (const EHexEditor &e) {
      return e.Message();
    }
    return {};
  }
  THexEditorEx editor;
};

// Every case must raise its exact message and leave every property, the offset text, the hex ruler
// and every column width at the defaults of 16 bytes per row, 2 per column, unit 1, ruler unit -1
// and format "-!10:0x|".
TEST_F(EditorLayoutTest, RejectedValuesRaiseAndChangeNothing) {
  struct Case {
    const char *name;
    std::function<void()> set;
    const char *message;
  };
  // The "R%" case fails because R takes bytes per row as the unit, and 16 is not an allowed unit;
  // the check runs when the format is set, with the row width current at that moment.
  const Case cases[] = {
      {"BytesPerRow 0", [&] { editor.SetBytesPerRow(0); }, "Invalid bytes per line argument"},
      {"BytesPerRow 257", [&] { editor.SetBytesPerRow(257); }, "Invalid bytes per line argument"},
      {"BytesPerColumn 0", [&] { editor.SetBytesPerColumn(0); }, "Invalid bytes per column argument"},
      {"BytesPerUnit 3", [&] { editor.SetBytesPerUnit(3); }, "Invalid bytes per unit value 3, allowed: 1,2,4,8"},
      {"RulerBytesPerUnit 0", [&] { editor.SetRulerBytesPerUnit(0); },
       "Invalid ruler bytes per unit value 0, allowed: -1,1,2,4,8"},
      {"RulerBytesPerUnit 16", [&] { editor.SetRulerBytesPerUnit(16); },
       "Invalid ruler bytes per unit value 16, allowed: -1,1,2,4,8"},
      {"OffsetFormat radix", [&] { editor.SetOffsetFormat(QStringLiteral("-!11:|")); },
       "Invalid radix in offset format (11h), allowed: 02h..10h"},
      {"OffsetFormat colon", [&] { editor.SetOffsetFormat(QStringLiteral("-!10|")); },
       "Missing char in offset format: :"},
      {"OffsetFormat radix missing", [&] { editor.SetOffsetFormat(QStringLiteral("-!:x|")); },
       "Missing char in offset format: number radix"},
      {"OffsetFormat bar", [&] { editor.SetOffsetFormat(QStringLiteral("-!10:0x")); },
       "Missing char in offset format: |"},
      {"OffsetFormat unit", [&] { editor.SetOffsetFormat(QStringLiteral("R%-!10:0x|")); },
       "Invalid bytes per unit value 16, allowed: 1,2,4,8"},
      {"BookmarkBitmap", [&] { editor.SetBookmarkBitmap(QImage(10, 10, QImage::Format_RGB32)); },
       "Invalid bookmark bitmap (must be 10 x 200 px)"},
  };
  // The widths are captured once, before any case, so each case is compared with the untouched
  // layout and not with whatever the previous case left.
  const std::vector<int> widths = [&] {
    std::vector<int> w;
    for (int col = 0; col < editor.GridColCount(); ++col)
      w.push_back(editor.ColWidth(col));
    return w;
  }();
  const QString hexRuler = editor.HexRulerText();
  for (const Case &c : cases) {
    EXPECT_EQ(Raised(c.set), QString::fromUtf8(c.message)) << c.name;
    EXPECT_EQ(editor.BytesPerRow(), 16) << c.name;
    EXPECT_EQ(editor.BytesPerColumn(), 2) << c.name;
    EXPECT_EQ(editor.BytesPerUnit(), 1) << c.name;
    EXPECT_EQ(editor.RulerBytesPerUnit(), -1) << c.name;
    EXPECT_EQ(editor.OffsetFormat(), QStringLiteral("-!10:0x|")) << c.name;
    // The offset is padded to the digits of the highest row start: "1F0" has three digits, so
    // 0x1F0 prints as "0x1F0" and 0 as "0x000".
    EXPECT_EQ(editor.GetOffsetText(0x1F0), QStringLiteral("0x1F0")) << c.name;
    EXPECT_EQ(editor.HexRulerText(), hexRuler) << c.name;
    EXPECT_TRUE(editor.BookmarkBitmap() == THexBookmarkIcons::BuiltInBitmap()) << c.name;
    for (int col = 0; col < editor.GridColCount(); ++col)
      ASSERT_EQ(editor.ColWidth(col), widths[std::size_t(col)]) << c.name << " column " << col;
  }
}

TEST_F(EditorLayoutTest, DefaultsWith512Bytes) {
  // 512 / 16 = 32 data rows plus the two grid rows above the data give 34.
  EXPECT_EQ(editor.GridRowCount(), 34);
  EXPECT_EQ(editor.GetOffsetText(0), QStringLiteral("0x000"));
  EXPECT_EQ(editor.GetOffsetText(0x1F0), QStringLiteral("0x1F0"));
  // The automatic gutter is one character wider than the offset text "0x1F0" plus 21 pixels: (5 +
  // 1) * CW + 21.
  EXPECT_EQ(editor.ColWidth(0), (5 + 1) * editor.CW() + 21);
  // -1 means an automatic gutter; for blocks it means no blocks, as the BytesPerBlock(-1) step in
  // the blocks test shows.
  EXPECT_EQ(editor.GutterWidth(), -1);
  EXPECT_EQ(editor.BytesPerBlock(), -1);
  EXPECT_TRUE(editor.SeparateBlocksInCharField());
  EXPECT_EQ(editor.RulerNumberBase(), 16);
  EXPECT_EQ(editor.UsedRulerBytesPerUnit(), 1);
  EXPECT_TRUE(editor.DrawGutter3D());
  EXPECT_TRUE(editor.FocusFrame());
  EXPECT_FALSE(editor.DrawGridLines());
  EXPECT_EQ(editor.CaretKind(), THexCaretKind::ckAuto);
  EXPECT_EQ(editor.Colors()->OddColumn(), QColor(0, 0, 255));
}

TEST_F(EditorLayoutTest, GutterWidthPropertyAndAutomaticWidth) {
  editor.SetGutterWidth(100);
  EXPECT_EQ(editor.ColWidth(0), 100);
  // The last row start becomes 0x1FFF0, so the automatic width once restored is (7 + 1) * CW + 21
  // for "0x1FFF0".
  Load(0x20000); // a wider offset does not change a fixed gutter
  EXPECT_EQ(editor.ColWidth(0), 100);
  editor.SetGutterWidth(-1);
  EXPECT_EQ(editor.GetOffsetText(0x1FFF0), QStringLiteral("0x1FFF0"));
  EXPECT_EQ(editor.ColWidth(0), (7 + 1) * editor.CW() + 21);
}

// With 2 bytes per column, byte b's digits sit in columns 2 + 2b and 3 + 2b. The last digit of
// each 4-byte column gets one extra CW and the end of each 8-byte block gets another: column 9
// (byte 3) is 2 * cw, column 17 (byte 7) is 3 * cw, and column 33 (byte 15) is 2 * cw.
TEST_F(EditorLayoutTest, BlocksWidenHexAndCharacterColumns) {
  const int cw = editor.CW();
  editor.SetBytesPerColumn(4);
  editor.SetBytesPerBlock(8);
  for (int col = 2; col <= 33; ++col) {
    const int expected = col == 17 ? 3 * cw : (col == 9 || col == 25 || col == 33) ? 2 * cw : cw;
    EXPECT_EQ(editor.ColWidth(col), expected) << col;
  }
  const int first = editor.FirstCharColumn();
  EXPECT_EQ(editor.ColWidth(first + 7), 2 * cw + 1); // block end in the character field
  EXPECT_EQ(editor.ColWidth(first + 6), cw + 1);
  // Only the character field drops its block gap; the hex field keeps the extra width at column
  // 17.
  editor.SetSeparateBlocksInCharField(false);
  EXPECT_EQ(editor.ColWidth(first + 7), cw + 1);
  EXPECT_EQ(editor.ColWidth(17), 3 * cw); // the hex field keeps its blocks
  editor.SetBytesPerBlock(-1);
  EXPECT_EQ(editor.ColWidth(17), 2 * cw);
}

TEST_F(EditorLayoutTest, RulerTextsFollowTheirSettings) {
  struct Case {
    std::function<void()> set;
    const char *hex, *chars;
  };
  // The cases build on one another: each set stays in force for the later rows, so the base stays
  // 10 and lower case stays on from there. With ruler unit -1 the used unit follows bytes per
  // unit, giving four 8-digit numbers for units of 4 and two for 8 bytes per row.
  const Case cases[] = {
      {[] {}, "000102030405060708090A0B0C0D0E0F", "0123456789ABCDEF"},
      {[&] { editor.SetHexLowerCase(true); }, "000102030405060708090a0b0c0d0e0f", "0123456789abcdef"},
      {[&] { editor.SetRulerNumberBase(10); }, "00010203040506070809101112131415", "0123456789012345"},
      {[&] { editor.SetRulerBytesPerUnit(2); }, "00000001000200030004000500060007", " 0 1 2 3 4 5 6 7"},
      {[&] { editor.SetRulerBytesPerUnit(-1), editor.SetBytesPerUnit(4); }, "00000000000000010000000200000003",
       "   0   1   2   3"},
      {[&] { editor.SetBytesPerRow(8); }, "0000000000000001", "   0   1"},
  };
  for (const Case &c : cases) {
    c.set();
    EXPECT_EQ(editor.HexRulerText(), QString::fromLatin1(c.hex));
    EXPECT_EQ(editor.CharRulerText(), QString::fromLatin1(c.chars));
  }
  // A base outside the accepted range is not rejected but replaced by 16; the base was 10 here,
  // since the third case set it.
  editor.SetRulerNumberBase(1);
  EXPECT_EQ(editor.RulerNumberBase(), 16);
  editor.SetRulerNumberBase(17);
  EXPECT_EQ(editor.RulerNumberBase(), 16);
}

TEST_F(EditorLayoutTest, UsedRulerUnitWidensCharacterColumns) {
  const int cw = editor.CW();
  const int first = editor.FirstCharColumn();
  // Ruler unit -1 makes the used ruler unit follow bytes per unit, so units of 2 make character
  // column first + 1 3 * cw / 2 + 1 wide instead of cw + 1.
  editor.SetBytesPerUnit(2);
  EXPECT_EQ(editor.UsedRulerBytesPerUnit(), 2);
  EXPECT_EQ(editor.ColWidth(first + 1), 3 * cw / 2 + 1);
  editor.SetRulerBytesPerUnit(1);
  EXPECT_EQ(editor.UsedRulerBytesPerUnit(), 1);
  EXPECT_EQ(editor.ColWidth(first + 1), cw + 1);
  // A format unit without "%" follows the used ruler unit.
  editor.SetRulerBytesPerUnit(4);
  // 0x40 / 4 = 0x10, and the highest row start gives 0x1F0 / 4 = 0x7C, so two digits are used.
  EXPECT_EQ(editor.GetOffsetText(0x40), QStringLiteral("0x10")); // digits of 0x1F0 / 4
}

TEST_F(EditorLayoutTest, OffsetFormatsAndTheRowUnit) {
  editor.SetBytesPerRow(8);
  // R makes the unit the row width: 0x40 / 8 = 8, padded to the two digits of 0x1F8 / 8 = 0x3F,
  // gives "0x08"; with 16 bytes per row, 0x40 / 16 gives "0x04".
  editor.SetOffsetFormat(QStringLiteral("R%-!10:0x|"));
  EXPECT_EQ(editor.GetOffsetText(0x40), QStringLiteral("0x08"));
  editor.SetBytesPerRow(16);
  EXPECT_EQ(editor.GetOffsetText(0x40), QStringLiteral("0x04"));
  // Unit 4 and 8 digits, with the prefix between ":" and "|" empty and "h" after "|" as a suffix:
  // 0x40 / 4 = 0x10 gives "00000010h".
  editor.SetOffsetFormat(QStringLiteral("4%8!10:|h"));
  EXPECT_EQ(editor.GetOffsetText(0x40), QStringLiteral("00000010h"));
  // The radix is written in hex, so A means decimal: 0x1F0 prints as 496.
  editor.SetOffsetFormat(QStringLiteral("-!A:|"));
  EXPECT_EQ(editor.GetOffsetText(0x1F0), QStringLiteral("496"));
  // With a digit count of 0 nothing is padded, so offset 0 prints as an empty string while the
  // gutter is sized for the three characters of "1F0".
  editor.SetOffsetFormat(QStringLiteral("0!10:|"));
  EXPECT_EQ(editor.GetOffsetText(0), QString());
  EXPECT_EQ(editor.GetOffsetText(0x1F), QStringLiteral("1F"));
  EXPECT_EQ(editor.ColWidth(0), (3 + 1) * editor.CW() + 21); // "1F0"
}

// Setting the hook resizes the gutter at once: the editor asks for the largest row start, 0x1F0,
// with OffsetIsMaximal true, and the 11-character "widest-text" gives (11 + 1) * CW + 21. On
// ordinary calls, GetOffsetText from inside the hook falls back to the format, so 0x20 gives "@32"
// plus "0x020".
TEST_F(EditorLayoutTest, OffsetTextHookSizesTheGutter) {
  std::vector<std::pair<qint64, bool>> calls;
  editor.SetOnGetOffsetText([&](qint64 number, QString &text) {
    calls.emplace_back(number, editor.OffsetIsMaximal());
    text = editor.OffsetIsMaximal() ? QStringLiteral("widest-text") : QStringLiteral("@") + QString::number(number);
    // A request from inside the hook uses the format.
    if (!editor.OffsetIsMaximal())
      text += editor.GetOffsetText(number);
  });
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::make_pair(qint64(0x1F0), true));
  EXPECT_EQ(editor.ColWidth(0), (11 + 1) * editor.CW() + 21);
  EXPECT_EQ(editor.GetOffsetText(0x20), QStringLiteral("@320x020"));
  EXPECT_FALSE(editor.OffsetIsMaximal());
  // Clearing the hook brings back both the formatted text and the five-character gutter.
  editor.SetOnGetOffsetText(nullptr);
  EXPECT_EQ(editor.GetOffsetText(0x20), QStringLiteral("0x020"));
  EXPECT_EQ(editor.ColWidth(0), (5 + 1) * editor.CW() + 21);
}

TEST_F(EditorLayoutTest, AutomaticBytesPerRowFollowsTheWidth) {
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  // With the vertical scroll bar off, the viewport width does not depend on whether a scroll bar
  // shows, so the editor and the expected() lambda measure the same width.
  editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const auto expected = [&] {
    THexLayoutParams p;
    p.CW = editor.CW();
    p.CH = editor.CH();
    p.BytesPerColumn = editor.BytesPerColumn();
    // The expected row width comes from the layout helper fed with the live viewport width, gutter
    // width and column 1 width, so the test follows font metrics rather than fixed numbers.
    return hexlayout::AutoBytesPerRow(p, editor.viewport()->width(), editor.ColWidth(0), editor.ColWidth(1));
  };
  editor.SetAutoBytesPerRow(true);
  EXPECT_EQ(editor.BytesPerRow(), expected());
  const int wide = editor.BytesPerRow();
  editor.resize(500, 300);
  // The resize reaches the editor only once events are processed; the row width is recomputed
  // then.
  QApplication::processEvents();
  EXPECT_LT(editor.BytesPerRow(), wide);
  EXPECT_EQ(editor.BytesPerRow(), expected());
  // While on, other sets are ignored without any check.
  const int now = editor.BytesPerRow();
  EXPECT_EQ(Raised([&] { editor.SetBytesPerRow(0); }), QString());
  EXPECT_EQ(editor.BytesPerRow(), now);
  editor.SetAutoBytesPerRow(false);
  editor.resize(1200, 300);
  QApplication::processEvents();
  // Once automatic mode is off, a resize no longer changes the row width.
  EXPECT_EQ(editor.BytesPerRow(), now);
}

TEST_F(EditorLayoutTest, DrawingPropertiesStoreTheirValues) {
  THexColors other;
  other.SetOddColumn(QColor(1, 2, 3));
  other.SetBackground(QColor(250, 240, 230));
  // SetColors copies the values into the editor's own colour object, which is why the pointer
  // differs; the background also becomes the viewport palette's Base colour.
  editor.SetColors(&other);
  EXPECT_EQ(editor.Colors()->OddColumn(), QColor(1, 2, 3));
  EXPECT_NE(editor.Colors(), &other);
  EXPECT_EQ(editor.viewport()->palette().color(QPalette::Base), QColor(250, 240, 230));

  QImage icons(200, 10, QImage::Format_RGB32);
  icons.fill(Qt::green);
  editor.SetBookmarkBitmap(icons);
  EXPECT_TRUE(editor.BookmarkBitmap() == icons);
  // An empty image restores the built-in bitmap instead of raising.
  editor.SetBookmarkBitmap(QImage());
  EXPECT_TRUE(editor.BookmarkBitmap() == THexBookmarkIcons::BuiltInBitmap());

  editor.SetCaretKind(THexCaretKind::ckLeft);
  EXPECT_EQ(editor.CaretKind(), THexCaretKind::ckLeft);
  // The left caret is 2 pixels wide and CH - 2 tall, placed at the cell's origin.
  editor.RebuildCaret();
  EXPECT_EQ(editor.CaretShape(), QRect(0, 0, 2, editor.CH() - 2));
}

} // namespace
