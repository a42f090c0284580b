// SPDX-License-Identifier: GPL-3.0-or-later
// The status snapshot of an editor, its texts, and the notice of insert
// mode changes that lets a status display follow the Insert key.
#include "coretestutil.h"
#include "hexedit/model/hexstatus.h"

#include <gtest/gtest.h>

using namespace coretest;

namespace {

TEST(HexStatus, TextsOfSnapshots) {
  const struct {
    THexStatus status;
    const char *offset, *selection, *mode, *size, *modified;
  } cases[] = {
      {{0x1F0, -1, -1, false, 0x200, false}, "Offset 0x1F0 (496)", "", "OVR", "Size 0x200 (512)", ""},
      {{0x1F, 0x10, 0x1F, true, 0x200, true},
       "Offset 0x1F (31)",
       "Selected 0x10..0x1F (16 bytes)",
       "INS",
       "Size 0x200 (512)",
       "Modified"},
      {{5, 5, 5, false, 6, false}, "Offset 0x5 (5)", "Selected 0x5 (1 byte)", "OVR", "Size 0x6 (6)", ""},
      {{0, -1, -1, false, 0, false}, "Offset 0x0 (0)", "", "OVR", "Size 0x0 (0)", ""},
  };
  for (const auto &c : cases) {
    const THexStatusTexts t = HexStatusTexts(c.status);
    EXPECT_EQ(t.Offset, QString::fromLatin1(c.offset));
    EXPECT_EQ(t.Selection, QString::fromLatin1(c.selection));
    EXPECT_EQ(t.Mode, QString::fromLatin1(c.mode));
    EXPECT_EQ(t.Size, QString::fromLatin1(c.size));
    EXPECT_EQ(t.Modified, QString::fromLatin1(c.modified));
  }
}

TEST(HexStatus, SnapshotFollowsCaretSelectionModeAndEdits) {
  THexEditorCore core;
  Load(core, Seq(40));
  EXPECT_EQ(HexStatusOf(core), (THexStatus{0, -1, -1, false, 40, false}));
  core.SetCaretPosition(17, THexSeekOrigin::soBeginning);
  EXPECT_EQ(HexStatusOf(core).Caret, 17);
  Select(core, 20, 3);
  THexStatus s = HexStatusOf(core);
  EXPECT_EQ(s.SelFirst, 3);
  EXPECT_EQ(s.SelLast, 20);
  core.DropSelection(false);
  core.SetInsertMode(true);
  core.AppendData("\x01", 1);
  s = HexStatusOf(core);
  EXPECT_TRUE(s.Insert);
  EXPECT_TRUE(s.Modified);
  EXPECT_EQ(s.Size, 41);
  // The append position, one past the last byte, is where the caret stands.
  core.MoveCaret(THexCaret{41, false, false});
  EXPECT_EQ(HexStatusOf(core).Caret, 41);
}

TEST(HexStatus, InsertModeChangesAreNoticed) {
  THexEditorCore core;
  Load(core, Seq(8));
  int notices = 0;
  core.OnInsertModeChanged = [&] { ++notices; };
  core.SetInsertMode(true);
  EXPECT_EQ(notices, 1);
  core.SetInsertMode(true); // no change
  EXPECT_EQ(notices, 1);
  core.SetReadOnlyView(true); // insert mode is off while read-only
  EXPECT_EQ(notices, 2);
  EXPECT_FALSE(HexStatusOf(core).Insert);
  core.SetReadOnlyView(false);
  EXPECT_EQ(notices, 3);
  core.SetNoSizeChange(true); // switches insert mode off
  EXPECT_EQ(notices, 4);
  core.SetInsertMode(true); // refused while the size is fixed
  EXPECT_EQ(notices, 4);
  THexEditorCore empty;
  int emptyNotices = 0;
  empty.OnInsertModeChanged = [&] { ++emptyNotices; };
  empty.SetInsertMode(true);
  EXPECT_EQ(emptyNotices, 1);
}

} // namespace
