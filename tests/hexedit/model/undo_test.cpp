// SPDX-License-Identifier: GPL-3.0-or-later
// The undo storage: record layout, budget, groups, suspension, redo and the
// editor state each step brings back.
#include "base/exceptions.h"
#include "coretestutil.h"

#include <gtest/gtest.h>

using namespace coretest;
using U = THexUndoStorage;

namespace {

// Reads four bytes starting at `at` as a little-endian 32-bit value, lowest byte first, so the
// bytes 34, 0, 0, 0 give 34; the caller keeps `at + 3` inside the span.
std::uint32_t Le32(std::span<const std::uint8_t> b, size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// Expects an EHexEditor with exactly this text.
template <typename F> void ExpectError(F &&f, const char *text) {
  // A normal return from `f` fails the test and names the expected text. An `EHexEditor` must
  // carry exactly that message. Any other exception type is not caught here and reaches gtest.
  try {
    f();
    ADD_FAILURE() << "no error, expected " << text;
  } catch (const EHexEditor &e) {
    EXPECT_EQ(e.Message(), QString::fromLatin1(text));
  }
}

// Each test gets a fresh core loaded with `Seq(32)`, where byte i holds i. The tests rely on that,
// as in `ByteAt(31) == 31`.
class Undo : public ::testing::Test {
protected:
  THexEditorCore core;
  void SetUp() override { Load(core, Seq(32)); }
};

} // namespace

// The byte's modified mark and the caret's second digit are set before `RecordUndo`, so the header
// flags capture both states. The change after recording must not reach the record.
TEST_F(Undo, ChangeStepRecordLayoutAndUndoOfByteAndMark) {
  core.SetByteModified(5, true);
  core.MoveCaret(THexCaret{5, false, true}); // second digit of byte 5
  core.RecordUndo(U::ukChange, 5, 1, 0);
  core.SetByteAt(5, 0xEE);
  core.SetByteModified(5, false);

  const auto b = core.UndoStorage().Bytes();
  // 29 header bytes, one old byte, and the 4-byte size at the end: 29 + 1 + 4 = 34.
  ASSERT_EQ(b.size(), 34u);
  EXPECT_EQ(Le32(b, 0), 34u);
  EXPECT_EQ(Le32(b, 4), 1u | U::ufFirstMarked | U::ufSecondDigit);
  EXPECT_EQ(Le32(b, 8), 5u);  // caret
  EXPECT_EQ(Le32(b, 12), 5u); // position
  // Count 1 and second count 0, as passed to `RecordUndo(ukChange, 5, 1, 0)`.
  EXPECT_EQ(Le32(b, 16), 1u);
  EXPECT_EQ(Le32(b, 20), 0u);
  EXPECT_EQ(b[24], 0);        // translation
  EXPECT_EQ(Le32(b, 25), 1u); // bytes per unit
  EXPECT_EQ(b[29], 5);        // the old byte
  // The record ends with the same size it starts with, at offset 34 - 4 = 30.
  EXPECT_EQ(Le32(b, 30), 34u);
  // No description flag is set, so the step shows its kind's default text.
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Change byte(s)"));
  EXPECT_TRUE(core.DataModified());

  // The caret is moved away first, so the check below shows that undo takes the caret from the
  // record and not from where it stands.
  core.MoveCaret(THexCaret{16, false, false});
  core.Undo();
  EXPECT_EQ(core.ByteAt(5), 5);
  EXPECT_TRUE(core.IsByteModified(5));
  EXPECT_EQ(core.Caret(), (THexCaret{5, false, true})); // back on the second digit
  // The load left the data unmodified, and undoing the only step brings back that state.
  EXPECT_FALSE(core.DataModified());
  EXPECT_EQ(core.UndoStorage().StepCount(), 0);

  // The redo record: 29 header bytes (size field 30), one data byte, ten
  // bookmarks, the selection.
  const auto r = core.UndoStorage().RedoBytes();
  ASSERT_EQ(r.size(), 29u + 1 + 80 + 12);
  EXPECT_EQ(Le32(r, 0), 30u);
  EXPECT_EQ(r[29], 0xEE);
  // Bookmark 0 starts at offset 30, right behind the single data byte (29 + 1).
  EXPECT_EQ(Le32(r, 30), 0xFFFFFFFFu); // bookmark 0 unset
  ASSERT_TRUE(core.Redo());
  EXPECT_EQ(core.ByteAt(5), 0xEE);
  EXPECT_FALSE(core.IsByteModified(5));
  // After redo the undo storage again holds one 34-byte record.
  EXPECT_EQ(core.UndoStorage().Bytes().size(), 34u); // the very record is back
}

TEST_F(Undo, RemoveStepKeepsDescriptionAndSelection) {
  // The range is bytes 2..4, three bytes, with the anchor on byte 4.
  Select(core, 4, 2); // anchor at the upper end
  core.DeleteSelected(QStringLiteral("Cut"));
  const auto b = core.UndoStorage().Bytes();
  // 34 + n (n = 3 - 1) + description (3 + 4) + selection 12
  ASSERT_EQ(b.size(), 55u);
  // Only the remove kind's bit, the selection flag and the description flag are set; no mark or
  // digit flags.
  EXPECT_EQ(Le32(b, 4), (1u << U::ukRemove) | U::ufSelection | U::ufDescription);
  EXPECT_EQ(Le32(b, 12), 2u);
  EXPECT_EQ(Le32(b, 16), 3u);
  // The removed bytes 2, 3, 4 lie at 29..31. The description "Cut" follows at 32, then its length
  // 3 at 35, then the selection.
  EXPECT_EQ(std::vector<int>(b.begin() + 29, b.begin() + 32), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(b.data() + 32), 3), QByteArray("Cut"));
  EXPECT_EQ(Le32(b, 35), 3u);
  EXPECT_EQ(Le32(b, 39), 2u); // start
  EXPECT_EQ(Le32(b, 43), 4u); // end
  EXPECT_EQ(Le32(b, 47), 4u); // anchor
  // The total 55 is repeated at 55 - 4 = 51.
  EXPECT_EQ(Le32(b, 51), 55u);
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Cut"));

  core.Undo();
  EXPECT_EQ(Bytes(core), Seq(32));
  EXPECT_EQ(core.Selection().First, 2);
  EXPECT_EQ(core.Selection().Last, 4);
  EXPECT_EQ(core.Selection().Anchor, 4);
  // The selection comes back with its anchor on the upper end: `SelectionStart` reports the anchor
  // side (4) and `SelectionEnd` the far end (2).
  EXPECT_EQ(core.SelectionStart(), 4);
  EXPECT_EQ(core.SelectionEnd(), 2);
}

TEST_F(Undo, BudgetIsCheckedBeforeEachStep) {
  // Each remove record of 7 bytes is 29 + 7 + 4 = 40 bytes. Sizes before the calls are 0, 40 and
  // 80, all under 100, so three records go in. At 120 the budget is exceeded, and the count stays
  // at three after the fourth call.
  core.SetMaxUndo(100);
  for (int i = 0; i < 4; ++i) {
    core.SetCaretPosition(0, THexSeekOrigin::soBeginning);
    core.RecordUndo(U::ukRemove, 0, 7, 0); // 40-byte records
  }
  EXPECT_EQ(core.UndoStorage().StepCount(), 3);
  EXPECT_EQ(core.UndoStorage().Size(), 120);

  THexEditorCore unlimited;
  Load(unlimited, Seq(32));
  // A budget of 0 sets no limit: all 50 records of 40 bytes are kept, 2000 bytes.
  unlimited.SetMaxUndo(0);
  for (int i = 0; i < 50; ++i)
    unlimited.RecordUndo(U::ukRemove, 0, 7, 0);
  EXPECT_EQ(unlimited.UndoStorage().StepCount(), 50);
  EXPECT_EQ(unlimited.UndoStorage().Size(), 50 * 40);
}

TEST_F(Undo, InsertAndAppendStepsKeepOnlyTheirHeader) {
  const std::vector<std::uint8_t> big(1 << 20, 0x5A);
  core.SetCaretPosition(3, THexSeekOrigin::soBeginning);
  // The third argument is the insert position. Even a 1 MiB insert stores only the 34-byte record
  // and no data.
  core.InsertData(big.data(), qint32(big.size()), 10);
  EXPECT_EQ(core.UndoStorage().Size(), 34);
  core.AppendData(big.data(), qint32(big.size()));
  EXPECT_EQ(core.UndoStorage().Size(), 34 + 34 + 12); // the insert's selection is stored
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Append buffer"));
  // The first undo drops the append and the second drops the insert, back to `Seq(32)`.
  core.Undo();
  core.Undo();
  EXPECT_EQ(Bytes(core), Seq(32));
  EXPECT_EQ(core.CaretPosition(), 3); // the caret goes back
  EXPECT_FALSE(core.HasSelection());
}

TEST_F(Undo, ReplaceUndoRedoRestoresDataCountAndDescription) {
  const auto repl = Seq(5, 200);
  // Three bytes, 10..12, are replaced by five, so the data grows by two.
  Select(core, 10, 12);
  core.ReplaceSelected(repl.data(), 5, QStringLiteral("Paste"));
  const auto after = Bytes(core);
  core.Undo();
  EXPECT_EQ(Bytes(core), Seq(32));
  EXPECT_EQ(core.UndoStorage().StepCount(), 0);
  ASSERT_TRUE(core.Redo());
  EXPECT_EQ(Bytes(core), after);
  EXPECT_EQ(core.UndoStorage().StepCount(), 1);
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Paste"));
  // Redo leaves the selection the replacement made.
  EXPECT_EQ(core.Selection().First, 10);
  // 10..14 covers the five new bytes.
  EXPECT_EQ(core.Selection().Last, 14);
}

TEST_F(Undo, ANewEditClearsRedo) {
  core.InsertData(Seq(2).data(), 2, 0);
  core.Undo();
  EXPECT_TRUE(core.CanRedo());
  // Any new step clears the redo list.
  core.InsertData(Seq(2).data(), 2, 0);
  EXPECT_FALSE(core.CanRedo());
  EXPECT_FALSE(core.Redo());
  // A read-only view offers no undo, even with a step stored.
  core.SetReadOnlyView(true);
  EXPECT_FALSE(core.CanUndo());
}

TEST_F(Undo, GroupUndoesItsStepsAtOnceWithoutRedo) {
  core.InsertData(Seq(1).data(), 1, 0);
  core.SetCaretPosition(5, THexSeekOrigin::soBeginning);
  core.EraseAtCaret(false);
  core.ReplaceRange(Seq(3).data(), 8, 3, 3);
  core.InsertData(Seq(4).data(), 4, 20);
  const auto keep = Bytes(core);
  core.InsertData(Seq(2).data(), 2, 0);
  core.DeleteSelected();
  core.AppendData(Seq(2).data(), 2);
  // The group is an extra record on top of the three steps it covers, so the count is 7 + 1 = 8.
  core.RecordMultiUndo(3, QStringLiteral("Three"));
  EXPECT_EQ(core.UndoStorage().StepCount(), 8);
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Three"));
  core.Undo();
  EXPECT_EQ(Bytes(core), keep);
  EXPECT_EQ(core.UndoStorage().StepCount(), 4);
  EXPECT_FALSE(core.CanRedo());
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Insert buffer"));
}

TEST_F(Undo, GroupTextIsCutTo255InItsDataArea) {
  const QString text(300, QLatin1Char('g'));
  core.InsertData(Seq(1).data(), 1, 0);
  // The group covers the single insert and is given a 300-character text.
  core.RecordMultiUndo(1, text);
  const auto b = core.UndoStorage().Bytes();
  const size_t group = size_t(Le32(b, 0)); // the group follows the first record
  // The group record starts where the first record ends. Its count field at +16 holds the number
  // of covered steps, 1.
  EXPECT_EQ(Le32(b, group + 16), 1u);
  // The length byte in front of the data-area text holds at most 255.
  EXPECT_EQ(b[group + 29], 255);
  const size_t total = Le32(b, group);
  // 34 + 300 + 300 + 4 + 12 = 650 bytes.
  EXPECT_EQ(total, 34u + 300 + 300 + 4 + 12); // data area n = 300, description kept whole
  EXPECT_EQ(core.UndoStorage().StepDescription(), text);
  // Once it is the newest step again, its text comes from the data area.
  core.InsertData(Seq(1).data(), 1, 0);
  core.Undo();
  EXPECT_EQ(core.UndoStorage().StepDescription(), QString(255, QLatin1Char('g')));
  core.Redo();
  // Redo brings back the insert as the newest step, with its default text.
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Insert buffer"));
}

TEST_F(Undo, SuspendedEditsChangeDataButRecordNothing) {
  core.BeginUndoUpdate();
  // Suspension nests, so two begins need two ends.
  core.BeginUndoUpdate();
  core.InsertData(Seq(3).data(), 3, 0);
  // The data grows 32 + 3 = 35 while nothing is recorded.
  EXPECT_EQ(core.DataSize(), 35);
  EXPECT_TRUE(core.DataModified());
  EXPECT_FALSE(core.CanUndo());
  EXPECT_EQ(core.UndoStorage().StepCount(), 0);
  // `EndUndoUpdate` returns the depth that is left.
  EXPECT_EQ(core.EndUndoUpdate(), 1);
  EXPECT_EQ(core.EndUndoUpdate(), 0);
  EXPECT_EQ(core.EndUndoUpdate(), 0); // never below 0
  core.SetNoSizeChange(true);
  core.BeginUndoUpdate();
  // With a fixed size, an insert is refused even while suspended.
  ExpectError([&] { core.InsertData(Seq(3).data(), 3, 0); }, "Cannot update undo storage");
}

TEST_F(Undo, UndoWithNothingToUndoEmptiesButKeepsRedo) {
  core.InsertData(Seq(3).data(), 3, 0);
  core.Undo();
  core.BeginUndoUpdate();
  // `Undo` here resets the suspension to 0, as the next check shows. The redo list stays, so redo
  // inserts the 3 bytes again: 32 + 3 = 35.
  core.Undo(); // nothing can be undone while suspended
  EXPECT_EQ(core.UndoStorage().Suspension(), 0);
  EXPECT_TRUE(core.CanRedo());
  EXPECT_TRUE(core.Redo());
  EXPECT_EQ(core.DataSize(), 35);
}

TEST_F(Undo, SizeFixedRefusesStructuralStepsBeforeAnyChange) {
  core.SetNoSizeChange(true);
  core.SetCaretPosition(4, THexSeekOrigin::soBeginning);
  const auto one = Seq(1);
  const std::function<void()> refused[] = {
      [&] { core.InsertData(one.data(), 1, 0); },
      [&] { core.AppendData(one.data(), 1); },
      [&] { core.DeleteSelected(); },
      [&] { core.EraseAtCaret(false); },
      [&] { core.EraseAtCaret(true); },
      [&] { core.RecordUndo(U::ukReplace, 0, 2, 3); },
  };
  // Each structural edit throws before touching the data: bytes and modified flag stay as loaded.
  for (const auto &edit : refused) {
    ExpectError(edit, "Cannot update undo storage");
    EXPECT_EQ(Bytes(core), Seq(32));
    EXPECT_FALSE(core.DataModified());
  }
  // Equal lengths still work; unequal ones are cut to the shorter.
  EXPECT_EQ(core.ReplaceRange(Seq(4, 100).data(), 0, 2, 4), 2);
  EXPECT_EQ(core.DataSize(), 32);
  EXPECT_EQ(core.ByteAt(0), 100);
  EXPECT_EQ(core.ByteAt(2), 2);
}

TEST(UndoRules, WhatMayBeRecordedOnEmptyData) {
  THexEditorCore core;
  // On empty data nothing exists to change or remove, while insert and append are allowed.
  EXPECT_FALSE(core.CanRecordUndo(U::ukChange, 1, 0));
  EXPECT_FALSE(core.CanRecordUndo(U::ukRemove, 1, 0));
  EXPECT_TRUE(core.CanRecordUndo(U::ukInsert, 1, 0));
  EXPECT_TRUE(core.CanRecordUndo(U::ukAppend, 1, 0));
  // A group of 0 steps is allowed; a group of 1 is not, as no step exists yet.
  EXPECT_TRUE(core.CanRecordUndo(U::ukGroup, 0, 0));
  EXPECT_FALSE(core.CanRecordUndo(U::ukGroup, 1, 0));
  core.AppendData(Seq(1).data(), 1);
  core.SetDataSize(0);
  // The append and the size reset to 0 are two steps.
  EXPECT_TRUE(core.CanRecordUndo(U::ukGroup, 2, 0)); // two steps exist
  core.RecordMultiUndo(2);
  // Undoing the group undoes both steps: size 0 and no steps left.
  core.Undo();
  EXPECT_EQ(core.DataSize(), 0);
  EXPECT_EQ(core.UndoStorage().StepCount(), 0);
}

TEST_F(Undo, SetDataSizeRecordsOneStepEachWay) {
  core.SetDataSizeFillByte(0xCC);
  // Growing from 32 to 40 appends 8 bytes of the fill byte as one append step.
  core.SetDataSize(40);
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Append buffer"));
  EXPECT_EQ(core.ByteAt(39), 0xCC);
  // Shrinking from 40 to 10 is one remove step of 40 - 10 = 30 bytes.
  core.SetDataSize(10);
  const auto b = core.UndoStorage().Bytes();
  const size_t second = Le32(b, 0);
  // The mask keeps the low eleven bits, where the expected kind bit lies, dropping the other
  // flags.
  EXPECT_EQ(Le32(b, second + 4) & 0x7FF, 1u << U::ukRemove);
  EXPECT_EQ(Le32(b, second + 16), 30u); // the removed bytes are kept
  // The first undo brings back the 30 removed bytes, original byte 31 among them. The second undo
  // drops the 8 appended ones.
  core.Undo();
  EXPECT_EQ(core.DataSize(), 40);
  EXPECT_EQ(core.ByteAt(31), 31);
  core.Undo();
  EXPECT_EQ(Bytes(core), Seq(32));
  core.Redo();
  EXPECT_EQ(core.DataSize(), 40);
  // Redo appends the fill bytes again, so byte 32 is 0xCC.
  EXPECT_EQ(core.ByteAt(32), 0xCC);
}

TEST_F(Undo, ReplaceRangeWithoutCaretMoveSelectsTheOldRangeOnUndo) {
  core.SetCaretPosition(20, THexSeekOrigin::soBeginning);
  // The last argument `false` keeps the caret where it is. Four old bytes at 6 are replaced by two
  // new ones.
  core.ReplaceRange(Seq(2, 90).data(), 6, 4, 2, QString(), false);
  EXPECT_EQ(core.CaretPosition(), 20); // the caret did not move
  core.Undo();
  EXPECT_EQ(Bytes(core), Seq(32));
  // Undo selects the old four bytes, 6..9, with the anchor at their start.
  EXPECT_EQ(core.Selection().First, 6);
  EXPECT_EQ(core.Selection().Last, 9);
  EXPECT_EQ(core.Selection().Anchor, 6);
}

TEST_F(Undo, StateFlagsComeBack) {
  core.SetInsertMode(true);
  core.MoveCaret(THexCaret{32, true, false}); // append position, character field
  // The record takes insert mode, bytes per unit and the caret as they stand here.
  core.AppendData(Seq(2).data(), 2, QString(), false);
  core.SetInsertMode(false);
  core.SetBytesPerUnit(2);
  // Undo restores the settings changed after the step was recorded, and the caret on the append
  // position in the character field.
  core.Undo();
  EXPECT_TRUE(core.InsertMode());
  EXPECT_EQ(core.BytesPerUnit(), 1);
  EXPECT_EQ(core.Caret(), (THexCaret{32, true, false}));
  EXPECT_FALSE(core.DataModified());
  EXPECT_EQ(core.DataSize(), 32);
}

TEST_F(Undo, BookmarksFollowTheirBytes) {
  core.SetBookmark(0, 3, false);
  core.SetBookmark(1, 20, true);
  core.SetBookmark(2, 30, false); // near the end: must survive an insert
  int notes = 0;
  // Counts how often bookmark changes are reported.
  core.OnBookmarkChanged = [&] { ++notes; };
  // Five bytes at 10 move the bookmarks at 20 and 30 to 25 and 35; 3 lies before the insert and
  // stays.
  core.InsertData(Seq(5).data(), 5, 10);
  EXPECT_EQ(core.Bookmark(0).Position, 3);
  EXPECT_EQ(core.Bookmark(1).Position, 25);
  EXPECT_EQ(core.Bookmark(2).Position, 35);
  EXPECT_GE(notes, 1);
  Select(core, 4, 6); // just behind bookmark 0
  // Three bytes, 4..6, are removed, so 25 becomes 22.
  core.DeleteSelected();
  EXPECT_EQ(core.Bookmark(0).Position, 3);
  EXPECT_EQ(core.Bookmark(1).Position, 22);
  core.Undo(); // bookmark 0 lies before the removed range: it stays
  EXPECT_EQ(core.Bookmark(0).Position, 3);
  EXPECT_EQ(core.Bookmark(1).Position, 25);
  // Two old bytes become six, so 25 moves by 6 - 2 = 4 to 29.
  core.ReplaceRange(Seq(6).data(), 12, 2, 6); // longer: bookmarks behind it move on
  EXPECT_EQ(core.Bookmark(1).Position, 29);
  core.Undo();
  EXPECT_EQ(core.Bookmark(1).Position, 25);
  core.Undo();
  // Undoing the first insert returns bookmarks 1 and 2 to 20 and 30, and bookmark 1 keeps its
  // character-field flag.
  EXPECT_EQ(core.Bookmark(1).Position, 20);
  EXPECT_EQ(core.Bookmark(2).Position, 30);
  EXPECT_TRUE(core.Bookmark(1).InCharField);
}

TEST_F(Undo, UndoOfAnInsertPutsBookmarksOnTheInsertedBytesAtTheInsertionPoint) {
  core.InsertData(Seq(6).data(), 6, 10); // bytes 10..15 are new
  core.SetBookmark(0, 9, false);         // before the insertion
  core.SetBookmark(1, 10, false);        // on the first inserted byte
  core.SetBookmark(2, 14, true);         // on an inserted byte
  core.SetBookmark(3, 16, false);        // the old byte 10, behind them
  core.SetBookmark(4, 37, false);        // the last byte
  // Bookmarks on the inserted bytes 10..15, and the one on byte 16 behind them, all land on 10. 37
  // moves back by 6 to 31.
  core.Undo();
  ASSERT_EQ(core.DataSize(), 32);
  EXPECT_EQ(core.Bookmark(0).Position, 9);
  EXPECT_EQ(core.Bookmark(1).Position, 10);
  EXPECT_EQ(core.Bookmark(2).Position, 10);
  EXPECT_TRUE(core.Bookmark(2).InCharField);
  EXPECT_EQ(core.Bookmark(3).Position, 10);
  EXPECT_EQ(core.Bookmark(4).Position, 31);
  // The redo record holds the bookmarks, so their earlier positions come back.
  core.Redo(); // the bookmarks as they were before the undo
  EXPECT_EQ(core.Bookmark(2).Position, 14);
  EXPECT_EQ(core.Bookmark(3).Position, 16);
}

TEST_F(Undo, LoadDropsStepsAndRedoButKeepsTheSuspension) {
  // The same checks run after a successful load and after a failed one.
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "failed load" : "load");
    Load(core, Seq(32));
    core.InsertData(Seq(2).data(), 2, 0);
    core.InsertData(Seq(2).data(), 2, 0);
    core.Undo(); // one step and one redo
    ASSERT_TRUE(core.CanRedo());
    core.BeginUndoUpdate();
    core.BeginUndoUpdate();
    if (fail) {
      QBuffer unreadable; // never opened: the first read fails
      EXPECT_ANY_THROW(core.LoadFromStream(unreadable));
    } else {
      Load(core, Seq(8, 100));
    }
    EXPECT_EQ(core.UndoStorage().StepCount(), 0);
    EXPECT_EQ(core.UndoStorage().Size(), 0);
    EXPECT_FALSE(core.CanRedo());
    // The depth of two begins survives the load, so the ends return 1 and 0.
    EXPECT_EQ(core.EndUndoUpdate(), 1);
    EXPECT_EQ(core.EndUndoUpdate(), 0);
    const auto loaded = Bytes(core);
    // After the load there is nothing to undo and nothing to redo.
    core.Undo(); // nothing of the old document comes back
    EXPECT_EQ(Bytes(core), loaded);
    EXPECT_FALSE(core.Redo());
  }
}

TEST_F(Undo, DescriptionsAreStoredInTheDisplayCodePage) {
  // Eight characters, eight bytes in Windows-1252 (13 in UTF-8); the Greek
  // letter has no place in the page.
  const QString text = QStringLiteral("Gr\u00f6\u00dfe \u20ac\u03a9");
  core.InsertData(Seq(1).data(), 1, 0, text);
  auto b = core.UndoStorage().Bytes();
  // 34 + 8 text bytes + 4 length bytes = 46.
  ASSERT_EQ(b.size(), 34u + 8 + 4);
  // The text length lies behind the 8 text bytes, at 30 + 8 = 38.
  EXPECT_EQ(Le32(b, 30 + 8), 8u);
  const std::uint8_t stored[] = {'G', 'r', 0xF6, 0xDF, 'e', ' ', 0x80, '?'};
  EXPECT_TRUE(std::equal(std::begin(stored), std::end(stored), b.begin() + 30));
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Gr\u00f6\u00dfe \u20ac?"));

  // A group's text is cut at 255 characters, not at 255 UTF-8 bytes.
  const QString group = QString(300, QChar(0xE9));
  // 300 copies of U+00E9 fit the page as one byte each, so the data area holds 300 bytes.
  core.RecordMultiUndo(1, group);
  b = core.UndoStorage().Bytes();
  const size_t at = Le32(b, 0);
  EXPECT_EQ(Le32(b, at), 34u + 300 + 300 + 4 + 12); // with the insert's selection
  EXPECT_EQ(b[at + 29], 255);
  EXPECT_EQ(b[at + 30], 0xE9);
  core.InsertData(Seq(1).data(), 1, 0);
  // An insert and its undo make the group the newest step again, so its text is read from the data
  // area, cut to 255.
  core.Undo();
  EXPECT_EQ(core.UndoStorage().StepDescription(), QString(255, QChar(0xE9)));
}

TEST_F(Undo, BookmarksAroundARemovedRangeComeBackToTheirBytes) {
  // Bytes 10..13 removed: 9 lies before them, 14 right behind, 20 further on.
  core.SetBookmark(0, 9, false);
  core.SetBookmark(1, 14, false);
  core.SetBookmark(2, 20, true);
  Select(core, 10, 13);
  // Four bytes, 10..13, are removed: 14 moves to 10, 20 to 16, and 9 stays.
  core.DeleteSelected();
  EXPECT_EQ(core.Bookmark(0).Position, 9);
  EXPECT_EQ(core.Bookmark(1).Position, 10); // now on the byte that was at 14
  EXPECT_EQ(core.Bookmark(2).Position, 16);
  core.Undo();
  EXPECT_EQ(core.Bookmark(0).Position, 9);
  EXPECT_EQ(core.Bookmark(1).Position, 14);
  EXPECT_EQ(core.Bookmark(2).Position, 20);
  EXPECT_EQ(core.ByteAt(14), 14); // Seq(32): the byte it marks is the same one
}
