// SPDX-License-Identifier: GPL-3.0-or-later
// Every edit ends with exactly one change notice, and the notice says which
// range changed: Removed bytes at Position gave way to Inserted ones. Every
// operation ends with one notice to the view of what it changed: bytes,
// selection, caret, how bytes are shown, modes and layout.
#include "base/exceptions.h"
#include "coretestutil.h"
#include "hexedit/model/hexeditorcore.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace coretest;

namespace {

struct TNoticeCase {
  const char *name;
  std::function<void(THexEditorCore &)> edit;
  THexChange expected;
};

class ChangeNotice : public ::testing::TestWithParam<TNoticeCase> {};

const std::uint8_t Four[] = {0xA1, 0xA2, 0xA3, 0xA4};

} // namespace

TEST_P(ChangeNotice, OneNoticePerEditWithItsRange) {
  const TNoticeCase &c = GetParam();
  THexEditorCore core;
  Load(core, Seq(32));
  std::vector<THexChange> notices;
  core.OnChange = [&] { notices.push_back(core.LastChange()); };
  c.edit(core);
  ASSERT_EQ(notices.size(), 1u) << c.name;
  EXPECT_EQ(notices[0], c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ChangeNotice,
    ::testing::Values(
        TNoticeCase{"SetByteAt", [](THexEditorCore &e) { e.SetByteAt(5, 0); }, {5, 1, 1}},
        TNoticeCase{"WriteData", [](THexEditorCore &e) { e.WriteData(Four, 6, 4); }, {6, 4, 4}},
        TNoticeCase{"InsertData", [](THexEditorCore &e) { e.InsertData(Four, 4, 8); }, {8, 0, 4}},
        TNoticeCase{"AppendData", [](THexEditorCore &e) { e.AppendData(Four, 3); }, {32, 0, 3}},
        TNoticeCase{"ReplaceSelected, shorter",
                    [](THexEditorCore &e) {
                      Select(e, 2, 9);
                      e.ReplaceSelected(Four, 4);
                    },
                    {2, 8, 4}},
        TNoticeCase{"ReplaceSelected without a selection inserts",
                    [](THexEditorCore &e) {
                      e.SetCaretPosition(3, THexSeekOrigin::soBeginning);
                      e.ReplaceSelected(Four, 2);
                    },
                    {3, 0, 2}},
        TNoticeCase{"ReplaceRange, longer", [](THexEditorCore &e) { e.ReplaceRange(Four, 10, 2, 4); }, {10, 2, 4}},
        TNoticeCase{"ReplaceRange, same length", [](THexEditorCore &e) { e.ReplaceRange(Four, 0, 4, 4); }, {0, 4, 4}},
        TNoticeCase{"DeleteSelected",
                    [](THexEditorCore &e) {
                      Select(e, 4, 6);
                      e.DeleteSelected();
                    },
                    {4, 3, 0}},
        TNoticeCase{"Delete at the caret",
                    [](THexEditorCore &e) {
                      e.SetCaretPosition(7, THexSeekOrigin::soBeginning);
                      e.EraseAtCaret(false);
                    },
                    {7, 1, 0}},
        TNoticeCase{"Backspace in insert mode",
                    [](THexEditorCore &e) {
                      e.SetCaretPosition(7, THexSeekOrigin::soBeginning);
                      e.SetInsertMode(true);
                      e.EraseAtCaret(true);
                    },
                    {6, 1, 0}}),
    [](const ::testing::TestParamInfo<TNoticeCase> &param) { return std::to_string(param.index); });

TEST(ChangeNoticeOfUndo, UndoAndRedoEachNotifyOnceWithTheRangeTheyChange) {
  THexEditorCore core;
  Load(core, Seq(32));
  core.InsertData(Four, 4, 8);
  core.ReplaceRange(Four, 0, 2, 3);
  std::vector<THexChange> notices;
  core.OnChange = [&] { notices.push_back(core.LastChange()); };
  core.Undo(); // the replace: 3 new bytes back to the 2 old ones
  core.Undo(); // the insert: 4 bytes go
  core.Redo(); // the insert again
  const std::vector<THexChange> expected = {{0, 3, 2}, {8, 4, 0}, {8, 0, 4}};
  EXPECT_EQ(notices, expected);
}

TEST(ChangeNoticeOfLoad, ALoadReplacesEverything) {
  THexEditorCore core;
  Load(core, Seq(32));
  std::vector<THexChange> notices;
  core.OnChange = [&] { notices.push_back(core.LastChange()); };
  Load(core, Seq(10));
  const std::vector<THexChange> expected = {{0, 32, 10}};
  EXPECT_EQ(notices, expected);
}

// ---------------------------------------------------------------- notices to the view

namespace {

// One notice per operation, telling what it changed: the view's only cue to
// repaint.
class Notices : public ::testing::Test {
protected:
  THexEditorCore core;
  TRecordingView view;
  void SetUp() override {
    Load(core, Seq(64));
    core.SetViewServices(&view);
  }
  void TearDown() override { core.SetViewServices(nullptr); }
  // The one notice the last operation sent.
  THexNotice Sent() {
    EXPECT_EQ(view.notices.size(), 1u);
    const THexNotice notice = view.notices.empty() ? THexNotice() : view.notices.back();
    view.notices.clear();
    return notice;
  }
};

struct TDataCase {
  const char *name;
  std::function<void(THexEditorCore &)> edit;
  qint32 first, last;
};

class DataNotice : public ::testing::TestWithParam<TDataCase> {};

} // namespace

TEST_P(DataNotice, NamesTheBytesThatChanged) {
  const TDataCase &c = GetParam();
  THexEditorCore core;
  Load(core, Seq(64));
  core.SelectRange(5, 8);
  TRecordingView view;
  core.SetViewServices(&view);
  c.edit(core);
  core.SetViewServices(nullptr);
  ASSERT_EQ(view.notices.size(), 1u) << c.name;
  ASSERT_TRUE(view.notices[0].Has(THexNotice::Data)) << c.name;
  EXPECT_EQ(view.notices[0].DataFirst, c.first) << c.name;
  EXPECT_EQ(view.notices[0].DataLast, c.last) << c.name;
}

// Bytes overwritten in place name themselves; a change of size names
// everything from its place on (last -1), since the bytes behind moved.
INSTANTIATE_TEST_SUITE_P(
    Edits, DataNotice,
    ::testing::Values(
        TDataCase{"WriteData", [](THexEditorCore &e) { e.WriteData(Four, 10, 4); }, 10, 13},
        TDataCase{"SetByteAt", [](THexEditorCore &e) { e.SetByteAt(63, 1); }, 63, 63},
        TDataCase{"ReplaceRange of the same length", [](THexEditorCore &e) { e.ReplaceRange(Four, 30, 3, 3); }, 30, 32},
        TDataCase{"InsertData", [](THexEditorCore &e) { e.InsertData(Four, 4, 20); }, 20, -1},
        TDataCase{"AppendData", [](THexEditorCore &e) { e.AppendData(Four, 2); }, 64, -1},
        TDataCase{"DeleteSelected", [](THexEditorCore &e) { e.DeleteSelected(); }, 5, -1},
        TDataCase{"ReplaceSelected, longer", [](THexEditorCore &e) { e.ReplaceSelected(Four, 4); }, 5, -1},
        TDataCase{"SetDataSize, shorter", [](THexEditorCore &e) { e.SetDataSize(40); }, 40, -1},
        TDataCase{"SetDataSize, longer", [](THexEditorCore &e) { e.SetDataSize(70); }, 64, -1}),
    [](const ::testing::TestParamInfo<TDataCase> &param) { return std::to_string(param.index); });

TEST_F(Notices, ASelectionNoticeKeepsWhatWasSelectedBefore) {
  core.SelectRange(2, 9);
  THexNotice notice = Sent();
  EXPECT_EQ(notice.Parts, unsigned(THexNotice::Selection));
  EXPECT_TRUE(notice.SelectionBefore.Empty());
  core.SelectRange(12, 4);
  notice = Sent();
  EXPECT_EQ(notice.SelectionBefore, (THexSelection{2, 9, 2}));
  EXPECT_EQ(core.Selection(), (THexSelection{4, 12, 12}));
  core.SelectRange(12, 4); // the same again: nothing changed, nothing sent
  EXPECT_TRUE(view.notices.empty());
  core.DropSelection(false);
  notice = Sent();
  EXPECT_EQ(notice.Parts, unsigned(THexNotice::Selection));
  EXPECT_EQ(notice.SelectionBefore, (THexSelection{4, 12, 12}));
  core.DropSelection(true); // nothing left to drop
  EXPECT_TRUE(view.notices.empty());
}

TEST_F(Notices, ACaretNoticeKeepsWhereTheCaretStood) {
  core.MoveCaret(THexCaret{7, true, false});
  THexNotice notice = Sent();
  EXPECT_EQ(notice.Parts, unsigned(THexNotice::Caret));
  EXPECT_EQ(notice.CaretBefore, (THexCaret{0, false, false}));
  core.MoveCaret(THexCaret{7, true, false}); // where it is: nothing
  EXPECT_TRUE(view.notices.empty());
  // Past the data the caret goes to the last byte instead: one notice,
  // from where it stood before the move.
  core.MoveCaret(THexCaret{80, false, true});
  notice = Sent();
  EXPECT_EQ(notice.CaretBefore, (THexCaret{7, true, false}));
  EXPECT_EQ(core.Caret(), (THexCaret{63, false, false}));
}

TEST_F(Notices, ADisplayNoticeNamesWhereBytesLookDifferent) {
  core.SetTranslation(THexTranslationKind::tkDos8);
  THexNotice notice = Sent();
  EXPECT_EQ(notice.Parts, unsigned(THexNotice::Display));
  EXPECT_EQ(notice.DisplayFirst, 0);
  core.SetSwapNibbles(true);
  EXPECT_EQ(Sent().Parts, unsigned(THexNotice::Display));
  core.SetMaskChar('*');
  EXPECT_EQ(Sent().Parts, unsigned(THexNotice::Display));
  core.SetSwapNibbles(true); // unchanged: nothing
  EXPECT_TRUE(view.notices.empty());

  core.SetByteModified(30, true);
  notice = Sent();
  EXPECT_EQ(notice.Parts, unsigned(THexNotice::Display));
  EXPECT_EQ(notice.DisplayFirst, 30);
  // Marks at and behind an insert go: their bytes look plain from there.
  core.InsertData(Four, 2, 12);
  notice = Sent();
  EXPECT_TRUE(notice.Has(THexNotice::Display));
  EXPECT_EQ(notice.DisplayFirst, 12);

  core.SetBookmark(1, 40, false);
  notice = Sent();
  EXPECT_EQ(notice.Parts, unsigned(THexNotice::Display));
  EXPECT_EQ(notice.DisplayFirst, 0);
}

TEST_F(Notices, AModeNoticeComesWithInsertModeAndReadOnly) {
  core.SetInsertMode(true);
  EXPECT_TRUE(Sent().Has(THexNotice::Mode));
  core.SetInsertMode(true); // unchanged: nothing
  EXPECT_TRUE(view.notices.empty());
  core.SetReadOnlyView(true);
  EXPECT_TRUE(Sent().Has(THexNotice::Mode));
}

TEST_F(Notices, ALayoutNoticeCountsARevision) {
  const std::function<void()> changes[] = {
      [&] { core.SetBytesPerRow(8); },     [&] { core.SetBytesPerColumn(4); },  [&] { core.SetBytesPerUnit(2); },
      [&] { core.SetUnicodeChars(true); }, [&] { core.SetHexLowerCase(true); },
  };
  quint64 revision = core.LayoutRevision();
  for (const auto &change : changes) {
    change();
    EXPECT_TRUE(Sent().Has(THexNotice::Layout));
    EXPECT_GT(core.LayoutRevision(), revision);
    revision = core.LayoutRevision();
  }
  // The same values again change nothing.
  core.SetBytesPerRow(8);
  core.SetBytesPerColumn(4);
  core.SetHexLowerCase(true);
  EXPECT_TRUE(view.notices.empty());
  EXPECT_EQ(core.LayoutRevision(), revision);
}

TEST_F(Notices, AnOperationOfManyStepsSendsOneNotice) {
  // A digit typed in insert mode records undo, inserts, selects, moves the
  // caret and steps on: one notice names it all.
  core.SetInsertMode(true);
  core.MoveCaret(THexCaret{10, false, false});
  view.notices.clear();
  core.TypeKey(u'7');
  const THexNotice notice = Sent();
  EXPECT_TRUE(notice.Has(THexNotice::Data));
  EXPECT_EQ(notice.DataFirst, 10);
  EXPECT_TRUE(notice.Has(THexNotice::Caret));
  EXPECT_EQ(notice.CaretBefore, (THexCaret{10, false, false}));
  EXPECT_EQ(core.Caret(), (THexCaret{10, false, true}));
  core.Undo();
  const THexNotice undone = Sent();
  EXPECT_TRUE(undone.Has(THexNotice::Data));
  EXPECT_EQ(undone.DataFirst, 10);
  EXPECT_EQ(undone.DataLast, -1);
}

TEST_F(Notices, AFailedLoadStillTellsWhatItChanged) {
  core.OnProgress = [](THexProgressKind, const QString &, std::uint8_t, bool &cancel) { cancel = true; };
  EXPECT_THROW(Load(core, Seq(64)), EHexEditor);
  // The old bytes went before the copy began (the view may paint while it
  // runs), and the failure left no data at all.
  ASSERT_EQ(view.notices.size(), 2u);
  for (const THexNotice &notice : view.notices) {
    EXPECT_TRUE(notice.Has(THexNotice::Data));
    EXPECT_EQ(notice.DataFirst, 0);
    EXPECT_EQ(notice.DataLast, -1);
  }
  EXPECT_EQ(core.DataSize(), 0);
}
