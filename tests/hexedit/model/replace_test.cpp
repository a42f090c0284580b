// SPDX-License-Identifier: GPL-3.0-or-later
// Replace: where it starts, what it replaces, what it counts, and one undo
// step per replacement.
#include "hexedit/model/replace.h"

#include "base/exceptions.h"
#include "hexedit/model/coretestutil.h"
#include "hexedit/model/hexeditorcore.h"

#include <functional>
#include <gtest/gtest.h>

using coretest::Data;
using coretest::Load;

namespace {

// One row of the table. With all false, the single replacement searches from caret; with all true,
// the caret is ignored. count is both the value Replace must return and the number of undo steps
// it must leave behind.
struct TReplaceCase {
  const char *name;
  QByteArray data;
  qint32 caret;
  QByteArray pattern; // text, or bytes when !isText
  QByteArray replacement;
  bool isText;
  bool all;
  bool ignoreCase;
  QByteArray expected;
  qint32 count;
};

class ReplaceTable : public ::testing::TestWithParam<TReplaceCase> {};

TEST_P(ReplaceTable, ReplacesCountsAndUndoesStepByStep) {
  const TReplaceCase &c = GetParam();
  THexEditorCore core;
  Load(core, c.data);
  core.SetCaretPosition(c.caret, THexSeekOrigin::soBeginning);
  // Only the pattern is prepared with ignoreCase, which lowers text for matching. The replacement
  // is prepared without folding, so it is written with its case as given.
  const QByteArray pattern = core.PrepareSearchData(c.pattern, c.ignoreCase, c.isText);
  const QByteArray replacement = core.PrepareSearchData(c.replacement, false, c.isText);
  EXPECT_EQ(Replace(core, pattern, replacement, c.all, c.ignoreCase), c.count);
  EXPECT_EQ(Data(core), c.expected);
  // Each replacement is its own undo step, so the step count must equal the replacement count.
  EXPECT_EQ(core.UndoStorage().StepCount(), c.count);
  // Undoing exactly count steps must bring back the original bytes. This shows that no replacement
  // was merged with another or left out of the undo storage.
  for (qint32 step = 0; step < c.count; ++step)
    core.Undo();
  EXPECT_EQ(Data(core), c.data);
}

// Worked out by hand: each search starts behind the previous replacement.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTable,
    ::testing::Values(
        TReplaceCase{"AllStartsAtTheBeginningWhereverTheCaretIs", "ab-ab-ab", 7, "ab", "xy", true, true, false,
                     "xy-xy-xy", 3},
        TReplaceCase{"AReplacementContainingThePatternIsNotReplacedAgain", "ab-ab-ab", 0, "ab", "xabx", true, true,
                     false, "xabx-xabx-xabx", 3},
        TReplaceCase{"OneStartsAtTheCaret", "ab-ab-ab", 1, "ab", "Q", true, false, false, "ab-Q-ab", 1},
        TReplaceCase{"OneFindsAMatchTheCaretIsIn", "aaaa", 1, "aa", "b", true, false, false, "aba", 1},
        TReplaceCase{"AnEmptyReplacementDeletes", "ab-ab-ab", 1, "ab", "", true, false, false, "ab--ab", 1},
        TReplaceCase{"AnEmptyReplacementDeletesAll", "xaxbx", 0, "x", "", true, true, false, "ab", 3},
        TReplaceCase{"AllGoesOnBehindAShorterReplacement", "aaaa", 0, "aa", "b", true, true, false, "bb", 2},
        TReplaceCase{"ALongerReplacementGrowsTheData", "a.a", 0, "a", "bcd", true, true, false, "bcd.bcd", 2},
        TReplaceCase{"Bytes", QByteArray("\x01\x02\x03\x01\x02", 5), 0, QByteArray("\x01\x02", 2),
                     QByteArray("\xff", 1), false, true, false, QByteArray("\xff\x03\xff", 3), 2},
        TReplaceCase{"IgnoreCase", "One one ONE", 0, "oNe", "1", true, true, true, "1 1 1", 3},
        TReplaceCase{"CaseMatters", "One one ONE", 0, "one", "1", true, true, false, "One 1 ONE", 1},
        TReplaceCase{"NoMatch", "abc", 0, "zz", "y", true, true, false, "abc", 0},
        TReplaceCase{"NoMatchBehindTheCaret", "ab-ab", 4, "ab", "y", true, false, false, "ab-ab", 0},
        TReplaceCase{"AnEmptyPatternMatchesNothing", "abc", 0, "", "y", true, true, false, "abc", 0}),
    [](const ::testing::TestParamInfo<TReplaceCase> &info) { return std::string(info.param.name); });

// Runs call and returns the message of an EHexEditor it throws, or an empty string if it throws
// nothing. Other exception types pass through.
QString Raised(const std::function<void()> &call) {
  try {
    call();
  } catch (const EHexEditor &e) {
    return e.Message();
  }
  return {};
}

TEST(Replace, BytesThatAreNotWholeUnitsRaiseBeforeAnythingChanges) {
  THexEditorCore core;
  Load(core, QByteArray(8, 'a'));
  // With two bytes per unit, both the pattern and the replacement must have an even length.
  core.SetBytesPerUnit(2);
  // "aaa" is 3 bytes, so the pattern check fails before the replacement is looked at.
  EXPECT_EQ(Raised([&] { (void)Replace(core, "aaa", "bb", true); }),
            QStringLiteral("Size of data to search for must be a multiple of Bytes per unit"));
  // "aa" passes the pattern check, but the 1-byte "b" fails the replacement check.
  EXPECT_EQ(Raised([&] { (void)Replace(core, "aa", "b", true); }),
            QStringLiteral("Size of replacement data must be a multiple of Bytes per unit"));
  // Neither failed call touched the data or recorded an undo step.
  EXPECT_EQ(Data(core), QByteArray(8, 'a'));
  EXPECT_EQ(core.UndoStorage().StepCount(), 0);
  // Whole units replace as any bytes do.
  EXPECT_EQ(Replace(core, "aa", "bc", true), 4);
  EXPECT_EQ(Data(core), QByteArray("bcbcbcbc"));
}

TEST(Replace, SearchUnitsAreCheckedAgainstTheCoresUnit) {
  THexEditorCore core;
  Load(core, QByteArray(8, 'a'));
  // At the default unit size, a 3-byte search is accepted and nothing is raised.
  EXPECT_EQ(Raised([&] { CheckSearchUnits(core, "aaa"); }), QString());
  core.SetBytesPerUnit(4);
  // At four bytes per unit, 4 bytes is one whole unit, while 2 bytes is half a unit and raises.
  EXPECT_EQ(Raised([&] { CheckSearchUnits(core, "aaaa"); }), QString());
  EXPECT_EQ(Raised([&] { CheckSearchUnits(core, "aa"); }),
            QStringLiteral("Size of data to search for must be a multiple of Bytes per unit"));
}

} // namespace
