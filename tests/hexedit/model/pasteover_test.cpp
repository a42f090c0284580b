// SPDX-License-Identifier: GPL-3.0-or-later
// Paste over: where it starts, what it writes and cuts, that the size stays,
// and that it is one undo step.
#include "hexedit/model/pasteover.h"

#include "hexedit/model/coretestutil.h"
#include "hexedit/model/hexeditorcore.h"

#include <algorithm>
#include <gtest/gtest.h>

using coretest::Data;
using coretest::Load;

namespace {

// One hand-worked paste: the starting bytes, caret and optional selection, the pasted bytes, the
// expected bytes, and how many bytes PasteOver reports as written and as cut past the end.
struct TPasteOverCase {
  const char *name;
  QByteArray data;
  qint32 caret;
  // A selection from first to last, or none when first is -1.
  qint32 first;
  qint32 last;
  QByteArray pasted;
  QByteArray expected;
  qint32 written;
  qint32 cut;
};

class PasteOverTable : public ::testing::TestWithParam<TPasteOverCase> {};

// Paste over writes from the start position onward without changing the size, and cuts what does
// not fit. For example, with the caret at 6 in eight bytes there is room for 2 of "abcde", so 2
// are written and 3 are cut.
TEST_P(PasteOverTable, OverwritesCutsAndUndoesInOneStep) {
  const TPasteOverCase &c = GetParam();
  THexEditorCore core;
  Load(core, c.data);
  core.SetCaretPosition(c.caret, THexSeekOrigin::soBeginning);
  if (c.first >= 0)
    core.SelectRange(c.first, c.last);
  const TPasteOverResult result = PasteOver(core, c.pasted);
  EXPECT_EQ(result.Written, c.written);
  EXPECT_EQ(result.Cut, c.cut);
  EXPECT_EQ(Data(core), c.expected);
  EXPECT_EQ(core.DataSize(), c.data.size());
  // When nothing is written, no undo step is recorded, so the selection and undo checks do not
  // apply.
  if (c.written == 0) {
    EXPECT_EQ(core.UndoStorage().StepCount(), 0);
    return;
  }
  EXPECT_EQ(core.UndoStorage().StepCount(), 1);
  EXPECT_EQ(core.UndoStorage().StepDescription(), QStringLiteral("Paste over"));
  // The written bytes end selected, the caret on the last of them.
  EXPECT_EQ(core.SelLength(), c.written);
  // The start is the low end of the selection, whatever the caret or the direction of the
  // selection, and otherwise the caret.
  const qint32 start = c.first >= 0 ? std::min(c.first, c.last) : c.caret;
  EXPECT_EQ(core.CaretPosition(), start + c.written - 1);
  // Undo must restore the original bytes in one step, and redo must reapply them.
  core.Undo();
  EXPECT_EQ(Data(core), c.data);
  EXPECT_TRUE(core.CanRedo());
  (void)core.Redo();
  EXPECT_EQ(Data(core), c.expected);
}

// Worked out by hand on eight bytes "01234567".
INSTANTIATE_TEST_SUITE_P(
    Cases, PasteOverTable,
    ::testing::Values(TPasteOverCase{"AtTheCaret", "01234567", 2, -1, -1, "ab", "01ab4567", 2, 0},
                      TPasteOverCase{"AtTheStart", "01234567", 0, -1, -1, "abc", "abc34567", 3, 0},
                      TPasteOverCase{"UpToTheLastByteExactly", "01234567", 5, -1, -1, "abc", "01234abc", 3, 0},
                      TPasteOverCase{"PastTheEndIsCut", "01234567", 6, -1, -1, "abcde", "012345ab", 2, 3},
                      TPasteOverCase{"OnTheLastByte", "01234567", 7, -1, -1, "xyz", "0123456x", 1, 2},
                      TPasteOverCase{"LongerThanTheDataIsCutToIt", "0123", 0, -1, -1, "abcdefg", "abcd", 4, 3},
                      TPasteOverCase{"FromTheSelectionStartWhereverTheCaretIs", "01234567", 7, 2, 4, "ab", "01ab4567",
                                     2, 0},
                      TPasteOverCase{"ABackwardSelectionStartsAtItsLowEnd", "01234567", 0, 5, 3, "a", "012a4567", 1, 0},
                      TPasteOverCase{"TheSelectionsLengthDoesNotLimit", "01234567", 0, 1, 2, "abcd", "0abcd567", 4, 0},
                      TPasteOverCase{"ASelectionAtTheEndCuts", "01234567", 0, 6, 7, "abcd", "012345ab", 2, 2},
                      TPasteOverCase{"NothingToPaste", "01234567", 3, -1, -1, "", "01234567", 0, 0}),
    [](const auto &test) { return std::string(test.param.name); });

TEST(PasteOver, TheAppendPositionCutsEverything) {
  THexEditorCore core;
  Load(core, QByteArray("0123"));
  core.SetInsertMode(true);
  // In insert mode the caret may rest at 4, the data size, where no byte can be overwritten: both
  // pasted bytes are cut and no undo step is made.
  core.MoveCaret(THexCaret{4, false, false});
  ASSERT_EQ(core.Caret().Position, 4);
  const TPasteOverResult result = PasteOver(core, "ab");
  EXPECT_EQ(result.Written, 0);
  EXPECT_EQ(result.Cut, 2);
  EXPECT_EQ(Data(core), QByteArray("0123"));
  EXPECT_FALSE(core.CanUndo());
}

TEST(PasteOver, KeepsTheSizeEvenInInsertMode) {
  THexEditorCore core;
  Load(core, QByteArray("0123"));
  core.SetInsertMode(true);
  core.SetCaretPosition(1, THexSeekOrigin::soBeginning);
  // Insert mode does not make the paste insert: bytes 1 and 2 are overwritten and the size stays
  // 4.
  EXPECT_EQ(PasteOver(core, "ab").Written, 2);
  EXPECT_EQ(Data(core), QByteArray("0ab3"));
}

TEST(PasteOver, WritesWholeUnitsOnly) {
  THexEditorCore core;
  Load(core, QByteArray("012345"));
  core.SetBytesPerUnit(2);
  // The caret inside a unit starts at the unit.
  core.SetCaretPosition(3, THexSeekOrigin::soBeginning);
  const TPasteOverResult result = PasteOver(core, "abcde");
  EXPECT_EQ(result.Written, 4);
  EXPECT_EQ(result.Cut, 1);
  EXPECT_EQ(Data(core), QByteArray("01abcd"));
}

TEST(PasteOver, AReadOnlyViewChangesNothing) {
  THexEditorCore core;
  Load(core, QByteArray("0123"));
  core.SetReadOnlyView(true);
  // A read-only view writes nothing and leaves the bytes unchanged.
  EXPECT_EQ(PasteOver(core, "ab").Written, 0);
  EXPECT_EQ(Data(core), QByteArray("0123"));
}

} // namespace
