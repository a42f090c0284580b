// SPDX-License-Identifier: GPL-3.0-or-later
// The core's edits, change marks, caret, selection, bookmarks and layout
// values.
#include "base/exceptions.h"
#include "coretestutil.h"

#include <gtest/gtest.h>

using namespace coretest;

namespace {

// Runs f and requires an EHexEditor carrying exactly text. A missing throw is a non-fatal failure,
// and exceptions of other types propagate out of the test.
template <typename F> void ExpectError(F &&f, const QString &text) {
  try {
    f();
    ADD_FAILURE() << "no error, expected " << text.toStdString();
  } catch (const EHexEditor &e) {
    EXPECT_EQ(e.Message(), text);
  }
}

// Each test starts with a recording view and 32 bytes from Seq. The expected values below show
// that byte i holds i, and that Seq(n, s) yields s, s+1, and so on.
class Edits : public ::testing::Test {
protected:
  THexEditorCore core;
  TRecordingView view;
  int changes = 0;
  void SetUp() override {
    core.SetViewServices(&view);
    Load(core, Seq(32));
    // The handler is set after the load, so changes starts at zero in each test.
    core.OnChange = [this] { ++changes; };
  }
  void TearDown() override { core.SetViewServices(nullptr); }
};

} // namespace

// ---------------------------------------------------------------- change marks

TEST_F(Edits, MarksAreCutBackByStructuralEditsAndDroppedByInsertMode) {
  // Marking 2, 10 and 20 makes the list 21 long: the highest marked index plus one.
  for (int p : {2, 10, 20})
    core.SetByteModified(p, true);
  core.SetByteModified(40, false); // clearing beyond the list does not grow it
  EXPECT_EQ(core.ChangeMarks().Length(), 21);
  // Inserting at 15 cuts the list back to 15 entries, so the mark at 20 is lost and the mark at 10
  // stays.
  core.InsertData(Seq(1).data(), 1, 15);
  EXPECT_TRUE(core.IsByteModified(10));
  EXPECT_FALSE(core.IsByteModified(20));
  EXPECT_EQ(core.ChangeMarks().Length(), 15);
  core.SetCaretPosition(5, THexSeekOrigin::soBeginning);
  // Erasing at caret 5 cuts the list to 5 entries, and the mark at 2 survives.
  core.EraseAtCaret(false);
  EXPECT_EQ(core.ChangeMarks().Length(), 5);
  EXPECT_TRUE(core.IsByteModified(2));

  // Turning insert mode on empties the list.
  core.SetInsertMode(true);
  EXPECT_EQ(core.ChangeMarks().Length(), 0);
  core.SetByteModified(3, true);
  EXPECT_FALSE(core.IsByteModified(3)); // never reported in insert mode
  core.SetInsertMode(false);
  EXPECT_FALSE(core.IsByteModified(3));

  core.SetByteModified(4, true);
  // Shrinking the data to 3 bytes cuts the list to 3 entries, dropping the new mark at 4.
  core.SetDataSize(3); // shorter than the list
  EXPECT_EQ(core.ChangeMarks().Length(), 3);
}

// ---------------------------------------------------------------- edits

TEST_F(Edits, InsertDataSelectsTheNewBytes) {
  // Four bytes inserted at 8 become the selection 8..11, anchored at 8, with the caret on the last
  // new byte. The old byte 8 moves to 12.
  core.InsertData(Seq(4, 100).data(), 4, 8);
  EXPECT_EQ(core.Selection().First, 8);
  EXPECT_EQ(core.Selection().Last, 11);
  EXPECT_EQ(core.Selection().Anchor, 8);
  EXPECT_EQ(core.Caret(), (THexCaret{11, false, false}));
  EXPECT_GE(changes, 1);
  EXPECT_EQ(core.ByteAt(8), 100);
  EXPECT_EQ(core.ByteAt(12), 8);

  core.SetEnabled(false); // a disabled control leaves selection and caret alone
  core.DropSelection(false);
  core.SetCaretPosition(1, THexSeekOrigin::soBeginning);
  core.InsertData(Seq(2).data(), 2, 20);
  EXPECT_FALSE(core.HasSelection());
  EXPECT_EQ(core.CaretPosition(), 1);
}

TEST_F(Edits, AppendDataMovesTheCaretToTheFirstNewByte) {
  // A null pointer or a zero count is a no-op: OnChange is not called and no undo step is stored.
  core.AppendData(nullptr, 5);
  core.AppendData(Seq(3).data(), 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(core.UndoStorage().StepCount(), 0);
  // The three new bytes 7, 8 and 9 land at 32..34; they are selected and the caret is on the first
  // of them.
  core.AppendData(Seq(3, 7).data(), 3);
  EXPECT_EQ(core.CaretPosition(), 32);
  EXPECT_EQ(core.Selection().First, 32);
  EXPECT_EQ(core.Selection().Last, 34);
  EXPECT_EQ(core.ByteAt(34), 9);
}

TEST_F(Edits, ReplaceSelectedWithAndWithoutFixedSize) {
  core.SetCaretPosition(4, THexSeekOrigin::soBeginning);
  core.ReplaceSelected(Seq(2, 50).data(), 2); // no selection: inserts at the caret
  EXPECT_EQ(core.DataSize(), 34);
  EXPECT_EQ(core.ByteAt(4), 50);
  // Reloads to undo the insertion before the fixed-size cases.
  Load(core, Seq(32));

  core.SetNoSizeChange(true);
  Select(core, 10, 13);
  // Replacing the four bytes 10..13 writes 100..103 there, and byte 14 keeps its value.
  core.ReplaceSelected(Seq(8, 100).data(), 8); // longer: only four bytes are used
  EXPECT_EQ(core.DataSize(), 32);
  EXPECT_EQ(core.ByteAt(13), 103);
  EXPECT_EQ(core.ByteAt(14), 14);

  Select(core, 20, 25);
  // Bytes 20 and 21 become 200 and 201, and bytes 22..25 keep their values.
  core.ReplaceSelected(Seq(2, 200).data(), 2); // shorter: the selection shrinks
  EXPECT_EQ(core.DataSize(), 32);
  EXPECT_EQ(core.ByteAt(21), 201);
  EXPECT_EQ(core.ByteAt(22), 22);
  EXPECT_EQ(core.Selection().First, 20);
  EXPECT_EQ(core.Selection().Last, 21);
  EXPECT_EQ(core.Selection().Anchor, 21); // the caret end anchors the new selection

  // With whole units the cut still keeps the size.
  core.SetBytesPerUnit(4);
  Select(core, 8, 15);
  // Selection 8..15 covers two units of 4. Only 150..152 are written at 8..10, and byte 11 keeps
  // the 101 it got earlier.
  core.ReplaceSelected(Seq(3, 150).data(), 3);
  EXPECT_EQ(core.DataSize(), 32);
  EXPECT_EQ(core.ByteAt(10), 152);
  EXPECT_EQ(core.ByteAt(11), 101); // written by the first replacement
}

TEST_F(Edits, ReplaceRangeClampsAtTheEnd) {
  // Equal lengths past the end: both shrink to what is there.
  EXPECT_EQ(core.ReplaceRange(Seq(10, 90).data(), 28, 10, 10), 4);
  EXPECT_EQ(core.DataSize(), 32);
  EXPECT_EQ(core.ByteAt(31), 93);
  // Unequal: only the old length shrinks.
  EXPECT_EQ(core.ReplaceRange(Seq(6, 60).data(), 30, 5, 6), 6);
  EXPECT_EQ(core.DataSize(), 36);
  EXPECT_EQ(core.ByteAt(35), 65);
  EXPECT_EQ(core.CaretPosition(), 30);
  // Position 37 lies past the new size of 36.
  ExpectError([&] { core.ReplaceRange(Seq(1).data(), 37, 0, 1); },
              QStringLiteral("Data position/length out of data bounds"));
}

TEST_F(Edits, EraseAtCaretWorksInUnits) {
  // The traces below: caret 6 lies in unit 4..7, which is erased (size 28, byte 4 now 8); erasing
  // backwards then takes unit 0..3 (size 24, caret 0); a further backwards erase at 0 removes
  // nothing.
  core.SetBytesPerUnit(4);
  core.SetCaretPosition(6, THexSeekOrigin::soBeginning);
  core.EraseAtCaret(false); // the unit 4..7
  EXPECT_EQ(core.DataSize(), 28);
  EXPECT_EQ(core.ByteAt(4), 8);
  core.EraseAtCaret(true); // the unit before: 0..3
  EXPECT_EQ(core.ByteAt(0), 8);
  EXPECT_EQ(core.CaretPosition(), 0);
  core.EraseAtCaret(true); // at 0: nothing
  EXPECT_EQ(core.DataSize(), 24);

  // Insert mode at the append position of an odd size: only the last byte.
  core.SetDataSize(23);
  core.SetInsertMode(true);
  core.MoveCaret(THexCaret{23, false, false});
  core.EraseAtCaret(true);
  EXPECT_EQ(core.DataSize(), 22);
  core.MoveCaret(THexCaret{10, false, false});
  // Caret 10 rounds down to 8, and the unit 4..7 before it is removed: the values 12..15 go, size
  // 18, and byte 4 becomes 16.
  core.EraseAtCaret(true); // inside the data: the unit before the rounded position 8
  EXPECT_EQ(core.DataSize(), 18);
  EXPECT_EQ(core.ByteAt(4), 16);
  EXPECT_EQ(core.CaretPosition(), 4);
}

TEST_F(Edits, RemovingEverythingPutsTheCaretInTheFirstCellOfItsField) {
  // The second caret member is the field flag; it must survive removing every byte.
  core.MoveCaret(THexCaret{7, true, false});
  Select(core, 0, 31);
  core.DeleteSelected();
  EXPECT_EQ(core.DataSize(), 0);
  EXPECT_EQ(core.Caret(), (THexCaret{0, true, false}));
}

TEST_F(Edits, SetDataSizeBelowTheCaretMovesItToTheLastCell) {
  core.MoveCaret(THexCaret{30, true, false});
  Select(core, 30, 31);
  // Shrinking to 10 drops a selection that lay past the new end and moves the caret to byte 9 in
  // the same field.
  core.SetDataSize(10);
  EXPECT_FALSE(core.HasSelection());
  EXPECT_EQ(core.Caret(), (THexCaret{9, true, false}));
  core.SetInsertMode(true);
  core.MoveCaret(THexCaret{9, false, false});
  // In insert mode the caret may sit one past the last byte, so shrinking to 5 puts it at 5.
  core.SetDataSize(5);
  EXPECT_EQ(core.Caret(), (THexCaret{5, false, false})); // the append position
  EXPECT_EQ(changes, 0);                                 // SetDataSize does not call Changed
}

// ---------------------------------------------------------------- caret and selection

TEST_F(Edits, CaretPositionAndItsOrigins) {
  using enum THexSeekOrigin;
  // The origins keep the numbers callers know them by.
  EXPECT_EQ(int(soBeginning), 0);
  EXPECT_EQ(int(soCurrent), 1);
  EXPECT_EQ(int(soEnd), 2);
  struct Case {
    qint32 offset;
    THexSeekOrigin origin;
    qint32 expected;
  };
  core.SetCaretPosition(10, soBeginning);
  // Traced from caret 10: 5 from the start gives 5; +3 gives 8; -100 clamps to 0; 0 from the end
  // gives 31, the last byte; -4 from the end gives 27; 50 clamps to 31; the unknown origin value 7
  // yields 31.
  const Case cases[] = {{5, soBeginning, 5}, {3, soCurrent, 8},     {-100, soCurrent, 0},      {0, soEnd, 31},
                        {-4, soEnd, 27},     {50, soBeginning, 31}, {9, THexSeekOrigin(7), 31}};
  for (const Case &c : cases)
    EXPECT_EQ(core.SetCaretPosition(c.offset, c.origin), c.expected) << c.offset << "," << int(c.origin);
  EXPECT_EQ(core.CaretPosition(), 31);
  THexEditorCore empty;
  // An empty core returns -1 and keeps its caret at 0.
  EXPECT_EQ(empty.SetCaretPosition(3, soBeginning), -1);
  EXPECT_EQ(empty.CaretPosition(), 0);
}

TEST_F(Edits, SelectionOperationsAndTheirErrors) {
  // Starts must lie in 0..31. An end of -1 is allowed and drops the selection, while -2 and 32 are
  // rejected.
  ExpectError([&] { core.SetSelectionStart(32); }, QStringLiteral("Invalid selection start"));
  ExpectError([&] { core.SetSelectionStart(-1); }, QStringLiteral("Invalid selection start"));
  ExpectError([&] { core.SetSelectionEnd(-2); }, QStringLiteral("Invalid selection end"));
  ExpectError([&] { core.SetSelectionEnd(32); }, QStringLiteral("Invalid selection end"));

  // A reversed selection keeps start 9 and end 4 as given, but covers 4..9, six bytes.
  Select(core, 9, 4);
  EXPECT_EQ(core.SelectionStart(), 9);
  EXPECT_EQ(core.SelectionEnd(), 4);
  EXPECT_EQ(core.SelLength(), 6);
  EXPECT_TRUE(core.IsSelected(4));
  EXPECT_FALSE(core.IsSelected(10));
  // Dropping through an end of -1 collapses both ends to the start, 9.
  core.SetSelectionEnd(-1);
  EXPECT_FALSE(core.HasSelection());
  EXPECT_EQ(core.SelLength(), 0);
  EXPECT_EQ(core.SelectionStart(), 9);
  EXPECT_EQ(core.SelectionEnd(), 9);
}

TEST_F(Edits, SelectRangeCoversWholeUnits) {
  struct Case {
    int unit;
    qint32 a, b, start, end, anchor;
  };
  // Traced: with units of 4, 5..9 widens to 4..11 anchored at 4, and 9..5 widens to the same range
  // anchored at 11. With units of 8, 20..31 starts at 16; with units of 4, the single byte 29
  // becomes 28..31.
  const Case cases[] = {
      {1, 5, 9, 5, 9, 5},      {4, 5, 9, 4, 11, 4},     {4, 9, 5, 4, 11, 11},
      {2, 30, 31, 30, 31, 30}, {8, 20, 31, 16, 31, 16}, {4, 29, 29, 28, 31, 28},
  };
  for (const Case &c : cases) {
    core.SetBytesPerUnit(c.unit);
    core.SelectRange(c.a, c.b);
    EXPECT_EQ(core.Selection().First, c.start) << c.unit << ":" << c.a << "-" << c.b;
    EXPECT_EQ(core.Selection().Last, c.end) << c.unit << ":" << c.a << "-" << c.b;
    EXPECT_EQ(core.Selection().Anchor, c.anchor) << c.unit << ":" << c.a << "-" << c.b;
  }
  // A unit change drops a selection that is not a whole number of units.
  core.SetBytesPerUnit(1);
  // Three bytes from 1 do not fill whole units of 2, so the unit change drops them.
  core.SelectRange(1, 3);
  core.SetBytesPerUnit(2);
  EXPECT_FALSE(core.HasSelection());
}

TEST_F(Edits, SelectionChangesAreReportedOncePerBurst) {
  int events = 0;
  core.DeliverSelectionChanged(); // what the load left pending
  core.OnSelectionChanged = [&] { ++events; };
  const int posts = view.posts;
  // The selection and the insert produce a single post, because the notice stays pending until it
  // is delivered.
  Select(core, 1, 5);
  core.InsertData(Seq(2).data(), 2, 0);
  EXPECT_EQ(view.posts, posts + 1);
  core.DeliverSelectionChanged();
  EXPECT_EQ(events, 1);
  // While loading from a form, SelectRange posts nothing.
  core.SetLoadingFromForm(true);
  core.SelectRange(1, 2);
  core.SetLoadingFromForm(false);
  EXPECT_EQ(view.posts, posts + 1);
}

// ---------------------------------------------------------------- bookmarks

TEST_F(Edits, BookmarksToggleJumpAndClearPastTheData) {
  int notes = 0;
  core.OnBookmarkChanged = [&] { ++notes; };
  // Index 10 is rejected; the arguments are index, position and a flag that later becomes the
  // caret's field flag.
  ExpectError([&] { core.SetBookmark(10, 0, false); }, QStringLiteral("Invalid bookmark index"));
  core.SetBookmark(3, 12, true);
  EXPECT_EQ(core.Bookmark(3), (THexBookmark{12, true}));
  core.SetBookmark(3, 12, true); // the same again: cleared
  EXPECT_EQ(core.Bookmark(3).Position, -1);
  // Setting 12 again with the other flag sets the bookmark instead of clearing it, making three
  // notes for three calls.
  core.SetBookmark(3, 12, false);
  EXPECT_EQ(notes, 3);
  EXPECT_FALSE(core.GotoBookmark(4));
  Select(core, 0, 3);
  // Jumping drops the selection and puts the caret at the bookmark, in the field given by its
  // flag.
  EXPECT_TRUE(core.GotoBookmark(3));
  EXPECT_FALSE(core.HasSelection());
  EXPECT_EQ(core.Caret(), (THexCaret{12, false, false}));

  // Position 32 equals the size, so outside insert mode the jump fails and the bookmark is
  // cleared.
  core.SetBookmark(5, 32, true);
  EXPECT_FALSE(core.GotoBookmark(5)); // past the data: cleared
  EXPECT_EQ(core.Bookmark(5).Position, -1);
  core.SetInsertMode(true);
  // In insert mode, 32 is the append position, so the same bookmark is reachable.
  core.SetBookmark(5, 32, true);
  EXPECT_TRUE(core.GotoBookmark(5)); // the append position in insert mode
  EXPECT_EQ(core.Caret(), (THexCaret{32, true, false}));
}

// ---------------------------------------------------------------- layout values

TEST(Layout, PropertyValidationTexts) {
  THexEditorCore core;
  // Row and column widths of 0 and 257 are rejected; units must be 1, 2, 4 or 8, and the message
  // names the bad value.
  for (int bad : {0, 257})
    ExpectError([&] { core.SetBytesPerRow(bad); }, QStringLiteral("Invalid bytes per line argument"));
  for (int bad : {0, 257})
    ExpectError([&] { core.SetBytesPerColumn(bad); }, QStringLiteral("Invalid bytes per column argument"));
  for (int bad : {0, 3, 16})
    ExpectError([&] { core.SetBytesPerUnit(bad); },
                QStringLiteral("Invalid bytes per unit value %1, allowed: 1,2,4,8").arg(bad));
  EXPECT_EQ(core.BytesPerRow(), 16);
  EXPECT_EQ(core.BytesPerUnit(), 1);

  core.SetTranslation(THexTranslationKind::tkDos8);
  // Unicode mode resets the translation to tkAsIs and then rejects odd row widths, odd column
  // widths, units other than 2 and any translation.
  core.SetUnicodeChars(true);
  EXPECT_EQ(core.Translation(), THexTranslationKind::tkAsIs);
  ExpectError([&] { core.SetBytesPerRow(15); }, QStringLiteral("Invalid bytes per line argument"));
  ExpectError([&] { core.SetBytesPerColumn(3); }, QStringLiteral("Invalid bytes per column argument"));
  ExpectError([&] { core.SetBytesPerUnit(4); }, QStringLiteral("BytesPerUnit must be set to 2 in unicode mode"));
  ExpectError([&] { core.SetTranslation(THexTranslationKind::tkDos8); },
              QStringLiteral("Translations cannot be used in unicode mode"));
  core.SetUnicodeChars(false);
  // Leaving unicode mode brings the unit back to 1.
  EXPECT_EQ(core.BytesPerUnit(), 1);

  core.AppendData(Seq(3).data(), 3);
  // Three bytes is an odd size, so unicode mode is refused; with an odd row width of 15, the
  // row-width message is reported instead.
  ExpectError([&] { core.SetUnicodeChars(true); }, QStringLiteral("Cannot use unicode mode with odd-sized files"));
  core.SetBytesPerRow(15);
  ExpectError([&] { core.SetUnicodeChars(true); }, QStringLiteral("Invalid bytes per line argument"));
  EXPECT_FALSE(core.UnicodeChars());

  // With automatic row width, any set is ignored, even 0, and the width stays 15.
  core.SetAutoBytesPerRow(true); // the width decides: other sets are ignored
  EXPECT_NO_THROW(core.SetBytesPerRow(0));
  EXPECT_EQ(core.BytesPerRow(), 15);
}

TEST(Layout, BytesPerRowKeepsCaretFieldDigitAndSelection) {
  THexEditorCore core;
  Load(core, Seq(100));
  // The members are position, field flag and digit flag.
  core.MoveCaret(THexCaret{37, false, true}); // second digit of byte 37
  core.SelectRange(40, 30);
  // A new row width keeps the caret's byte, field and digit as well as the selection and its
  // anchor.
  core.SetBytesPerRow(8);
  EXPECT_EQ(core.Caret(), (THexCaret{37, false, true}));
  EXPECT_EQ(core.Selection().First, 30);
  EXPECT_EQ(core.Selection().Last, 40);
  EXPECT_EQ(core.Selection().Anchor, 40);
  core.MoveCaret(THexCaret{99, true, false});
  core.SetBytesPerRow(32);
  EXPECT_EQ(core.Caret(), (THexCaret{99, true, false}));
  // Only the append position does not stay: the caret goes to the last byte.
  core.SetInsertMode(true);
  core.MoveCaret(THexCaret{100, false, false});
  // The append position 100 does not survive a row-width change; the caret moves to the last byte,
  // 99.
  core.SetBytesPerRow(10);
  EXPECT_EQ(core.Caret(), (THexCaret{99, false, false}));
}

TEST(InsertModeRules, SwitchingOffLeavesTheAppendPosition) {
  THexEditorCore core;
  Load(core, Seq(16));
  // This mark is dropped when insert mode turns on, and the next one is ignored because insert
  // mode is on, so the list ends up empty.
  core.SetByteModified(3, true);
  core.SetInsertMode(true);
  core.MoveCaret(THexCaret{16, true, false});
  core.SetByteModified(3, true);
  // Leaving insert mode moves the caret from the append position 16 to 15, in the same field.
  core.SetInsertMode(false);
  EXPECT_EQ(core.Caret(), (THexCaret{15, true, false}));
  EXPECT_EQ(core.ChangeMarks().Length(), 0);

  core.SetInsertMode(true);
  core.MoveCaret(THexCaret{16, false, false});
  // A read-only view hides insert mode and moves the caret off the append position, while
  // InsertFlag stays set.
  core.SetReadOnlyView(true);
  EXPECT_FALSE(core.InsertMode());
  EXPECT_EQ(core.Caret(), (THexCaret{15, false, false}));
  // The request to turn insert mode off is refused while the view is read-only, so insert mode
  // returns once the view is writable again.
  core.SetInsertMode(false); // refused: insert mode is impossible now
  EXPECT_TRUE(core.InsertFlag());
  core.SetReadOnlyView(false);
  EXPECT_TRUE(core.InsertMode());
  // Disallowing insert mode clears the flag itself.
  core.SetAllowInsertMode(false);
  EXPECT_FALSE(core.InsertFlag());
}

TEST_F(Edits, TheViewIsToldWhatChanged) {
  // A fresh recorder drops the notices left by the load.
  view = TRecordingView{};
  core.InsertData(Seq(3).data(), 3, 0);
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_TRUE(view.notices[0].Has(THexNotice::Data));
  EXPECT_EQ(view.notices[0].DataFirst, 0);
  // DataLast -1 marks an open end, because every byte after the insert point moved.
  EXPECT_EQ(view.notices[0].DataLast, -1); // the bytes behind moved
  EXPECT_TRUE(view.notices[0].Has(THexNotice::Caret));
  EXPECT_FALSE(view.notices[0].Has(THexNotice::Layout));
  view.notices.clear();
  core.SetBytesPerRow(8);
  core.SetBytesPerUnit(2);
  core.SetBytesPerColumn(4);
  // Each of the three layout setters sends its own notice.
  ASSERT_EQ(view.notices.size(), 3u);
  for (const THexNotice &notice : view.notices)
    EXPECT_TRUE(notice.Has(THexNotice::Layout));
  view.notices.clear();
  core.SetBytesPerColumn(4); // the same value: nothing
  EXPECT_TRUE(view.notices.empty());
  // In-place writes send exactly the Data part and only their own range: 3..3, then 5..6 for two
  // bytes at 5.
  core.SetByteAt(3, 9); // in place: only its bytes
  core.WriteData(Seq(2).data(), 5, 2);
  ASSERT_EQ(view.notices.size(), 2u);
  EXPECT_EQ(view.notices[0].Parts, unsigned(THexNotice::Data));
  EXPECT_EQ(view.notices[0].DataFirst, 3);
  EXPECT_EQ(view.notices[0].DataLast, 3);
  EXPECT_EQ(view.notices[1].Parts, unsigned(THexNotice::Data));
  EXPECT_EQ(view.notices[1].DataFirst, 5);
  EXPECT_EQ(view.notices[1].DataLast, 6);
}

TEST_F(Edits, ShrinkingToTheCaretPositionLeavesNoCaretPastTheData) {
  core.SetCaretPosition(9, THexSeekOrigin::soBeginning);
  // At a size of 9, position 9 is outside the data when not in insert mode, so the caret goes to
  // 8.
  core.SetDataSize(9);
  EXPECT_EQ(core.Caret(), (THexCaret{8, false, false}));
}

TEST_F(Edits, LoadingDropsTheSelectionOfTheOldData) {
  Select(core, 10, 20);
  // Loading new data drops the old selection and resets the caret to 0.
  Load(core, Seq(5));
  EXPECT_FALSE(core.HasSelection());
  EXPECT_EQ(core.Caret(), (THexCaret{0, false, false}));
}
