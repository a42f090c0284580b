// SPDX-License-Identifier: GPL-3.0-or-later
// The core's search: prepared patterns, the window, progress and cancel.
#include "hexedit/model/coretestutil.h"
#include "hexedit/model/hexeditorcore.h"
#include "testutil.h"

#include <gtest/gtest.h>

using coretest::Load;

TEST(CoreSearch, FindsPreparedPatternsInsideTheWindow) {
  THexEditorCore core;
  Load(core, QByteArray("..Hello..hello.."));
  const QByteArray exact = core.PrepareSearchData("hello", false, true);
  EXPECT_EQ(core.Find(exact.constData(), qint32(exact.size()), 0, core.DataSize() - 1, false), 9);
  const QByteArray folded = core.PrepareSearchData("HELLO", true, true);
  EXPECT_EQ(core.Find(folded.constData(), qint32(folded.size()), 0, core.DataSize() - 1, true), 2);
  EXPECT_EQ(core.Find(folded.constData(), qint32(folded.size()), 3, core.DataSize() - 1, true), 9);
  // The match must lie wholly inside [start, end].
  EXPECT_EQ(core.Find(folded.constData(), qint32(folded.size()), 3, 12, true), -1);
  EXPECT_EQ(core.WaitCursorDepth(), 0);
}

TEST(CoreSearch, ProgressIsReportedOnlyWhenAskedAndCancelDoesNotStopIt) {
  THexEditorCore core;
  QByteArray data = testutil::RandomBytes(1 << 20, 11);
  const QByteArray needle("QZ\x01QZ\x02QZ");
  data.replace(900000, needle.size(), needle);
  Load(core, data);
  int calls = 0;
  core.OnProgress = [&](THexProgressKind kind, const QString &, std::uint8_t, bool &cancel) {
    if (kind == THexProgressKind::pkFind)
      ++calls;
    cancel = true;
  };
  const QByteArray pattern = core.PrepareSearchData(needle, false, true);
  const auto count = qint32(pattern.size());
  EXPECT_EQ(core.Find(pattern.constData(), count, 0, core.DataSize() - 1, false), 900000);
  EXPECT_EQ(calls, 0);
  core.SetFindProgress(true);
  EXPECT_EQ(core.Find(pattern.constData(), count, 0, core.DataSize() - 1, false), 900000);
  // About 500 reports a pass; the match lies at 86 % of the data.
  EXPECT_GT(calls, 350);
  EXPECT_LT(calls, 520);
}

TEST(CoreSearch, ProgressComesAboutFiveHundredTimesWhateverThePatternLength) {
  THexEditorCore core;
  Load(core, QByteArray(50000, 'a'));
  core.SetFindProgress(true);
  std::vector<int> percents;
  core.OnProgress = [&](THexProgressKind, const QString &, std::uint8_t percent, bool &) {
    percents.push_back(percent);
  };
  for (const int length : {1, 99, 1000, 5000}) {
    SCOPED_TRACE(length);
    percents.clear();
    const QByteArray pattern(length, 'b'); // never found: one whole pass
    EXPECT_EQ(core.Find(pattern.constData(), length, 0, core.DataSize() - 1, false), -1);
    EXPECT_GE(percents.size(), 450u);
    EXPECT_LE(percents.size(), 520u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    ASSERT_FALSE(percents.empty());
    EXPECT_LE(percents.front(), 1);
    EXPECT_EQ(percents.back(), 100);
  }
}

TEST(CoreSearch, HexTextHonoursSwapNibbles) {
  THexEditorCore core;
  EXPECT_EQ(core.HexTextToBytes(QStringLiteral("1a 2")), QByteArray("\x1a", 1));
  core.SetSwapNibbles(true);
  EXPECT_EQ(core.HexTextToBytes(QStringLiteral("1a")), QByteArray("\xa1", 1));
}

// The buffer's chunks lie in memory of their own: a block inserted into
// loaded bytes gets a chunk of its own, and the chunk in front of it still
// views the loaded bytes, whose next byte in memory is no longer the next
// data byte. The true match ends on the first byte of the chunk behind the
// block; the near-match in front of the block would be completed only by
// that stale byte.
TEST(CoreSearch, MatchEndingOnTheFirstByteOfAChunkIsFoundThere) {
  constexpr qint32 Size = 200000, At = 100000, Block = 40000;
  QByteArray loaded(Size, '.');
  loaded.replace(At - 7, 8, "Tarvel?!");
  QByteArray block(Block, 'x');
  block.replace(Block - 7, 7, "Tarvel?");
  THexEditorCore core;
  Load(core, loaded);
  core.InsertData(block.constData(), Block, At);
  ASSERT_EQ(core.DataSize(), Size + Block);
  // The data: "Tarvel?" ends at At - 1, the block at At + Block - 1, and
  // the loaded '!' is now at At + Block.
  for (const bool ignoreCase : {false, true}) {
    SCOPED_TRACE(ignoreCase);
    const QByteArray pattern = core.PrepareSearchData(ignoreCase ? "TARVEL?!" : "Tarvel?!", ignoreCase, true);
    const auto count = qint32(pattern.size());
    EXPECT_EQ(core.Find(pattern.constData(), count, 0, core.DataSize() - 1, ignoreCase), At + Block - 7);
    EXPECT_EQ(core.Find(pattern.constData(), count, 0, At + Block - 1, ignoreCase), -1);
    core.SetFindProgress(true);
    EXPECT_EQ(core.Find(pattern.constData(), count, At - 7, core.DataSize() - 1, ignoreCase), At + Block - 7);
    core.SetFindProgress(false);
  }
}
