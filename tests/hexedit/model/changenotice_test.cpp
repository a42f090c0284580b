// Every edit ends with exactly one change notice, and the notice says which
// range changed: Removed bytes at Position gave way to Inserted ones.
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
