// SPDX-License-Identifier: GPL-3.0-or-later
// The stored placement's text formats and the pure placement rules.
#include "placement/placementvalues.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace placement;

TEST(PlacementValues, FourNumbersSeparatedByCommasOrBlanks) {
  const struct {
    const char *text;
    std::array<std::optional<int>, 4> numbers;
  } cases[] = {
      {"257,108,1094,793", {257, 108, 1094, 793}},
      {"-1,-1,-8,-8", {-1, -1, -8, -8}},
      {"1 2 3 4", {1, 2, 3, 4}},
      {"1, 2,3 ,4", {1, 2, 3, 4}},
      {"1,,3,4", {1, 3, 4, std::nullopt}}, // a run of separators is one
      {"1,x,3,4", {1, std::nullopt, 3, 4}},
      {"1,2", {1, 2, std::nullopt, std::nullopt}},
      {"", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      {"1,2,3,4,5", {1, 2, 3, 4}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ParseFourInts(QString::fromLatin1(c.text)), c.numbers) << c.text;
  EXPECT_EQ(FormatFourInts(-1, -1, 1094, 793), QStringLiteral("-1,-1,1094,793"));
}

TEST(PlacementValues, ResolutionNamedValues) {
  EXPECT_EQ(ResolutionName(QStringLiteral("NormPos"), QSize(1920, 1080)), QStringLiteral("NormPos(1920x1080)"));
  EXPECT_EQ(ResolutionName(QStringLiteral("MinMaxPos"), QSize(800, 600)), QStringLiteral("MinMaxPos(800x600)"));
}

TEST(PlacementValues, ShowCommands) {
  const struct {
    int showCmd;
    TShowState state;
  } cases[] = {{0, TShowState::Default},   {1, TShowState::Normal},    {2, TShowState::Minimized},
               {3, TShowState::Maximized}, {4, TShowState::Default},   {5, TShowState::Normal},
               {6, TShowState::Minimized}, {7, TShowState::Minimized}, {8, TShowState::Default},
               {9, TShowState::Normal},    {10, TShowState::Default},  {-1, TShowState::Default}};
  for (const auto &c : cases)
    EXPECT_EQ(ShowState(c.showCmd), c.state) << c.showCmd;
}

namespace {

const QRect Left(0, 0, 1920, 1040);     // primary, task bar below
const QRect Right(1920, 0, 1280, 1024); // second monitor
// A window manager's frame: a 20-pixel title bar, 1-pixel sides, a 5-pixel
// bottom edge.
const QMargins Frame(1, 20, 1, 5);
constexpr int Min = std::numeric_limits<int>::min();
constexpr int Max = std::numeric_limits<int>::max();

struct TFitCase {
  TRectL normal; // as stored: right and bottom one past the last pixel
  QMargins frame;
  QList<QRect> screens;
  QRect expected; // the client rectangle
};

void ExpectFits(const std::vector<TFitCase> &cases) {
  for (const TFitCase &c : cases)
    EXPECT_EQ(FitOnScreen(c.normal, c.frame, c.screens), c.expected)
        << c.normal.left << ',' << c.normal.top << ',' << c.normal.right << ',' << c.normal.bottom << " on "
        << c.screens.size() << " screens";
}

} // namespace

TEST(PlacementValues, WindowOffEveryScreenComesBackToTheNearest) {
  ExpectFits({
      // wholly on a screen, or on two side by side: unchanged
      {{100, 100, 900, 700}, {}, {Left}, {100, 100, 800, 600}},
      {{2200, 100, 3000, 700}, {}, {Left, Right}, {2200, 100, 800, 600}},
      {{1800, 100, 2200, 400}, {}, {Left, Right}, {1800, 100, 400, 300}},
      // partly off the right edge: moved wholly onto the screen
      {{1800, 100, 2600, 700}, {}, {Left}, {1120, 100, 800, 600}},
      // the right monitor was unplugged: back to the right edge of the left one
      {{2200, 100, 3000, 700}, {}, {Left}, {1120, 100, 800, 600}},
      // across both, but below the shorter right one's bottom: into the
      // screen that holds most of it
      {{1800, 800, 2200, 1030}, {}, {Left, Right}, {1920, 794, 400, 230}},
      // above and left of everything
      {{-3000, -2000, -2600, -1700}, {}, {Left, Right}, {0, 0, 400, 300}},
      // far to the right and below: the right monitor is nearer
      {{5000, 3000, 5400, 3300}, {}, {Left, Right}, {2800, 724, 400, 300}},
      // no screens known: left alone
      {{5000, 5000, 5400, 5300}, {}, {}, {5000, 5000, 400, 300}},
  });
}

TEST(PlacementValues, StoredSizeIsLimitedToTheAvailableAreaOfItsScreen) {
  ExpectFits({
      // larger than the screen it lands on: that screen's available area
      {{4000, 100, 5500, 1200}, {}, {Right}, {1920, 0, 1280, 1024}},
      {{0, 0, 32767, 32767}, {}, {Left, Right}, {0, 0, 1920, 1040}},
      // the frame counts: 3840 x 2260 stored, 1920 x 1040 for frame and all
      {{100, 0, 3940, 2260}, Frame, {Left}, {1, 20, 1918, 1015}},
      // exactly as large as the screen with its frame: unchanged
      {{1, 20, 1919, 1035}, Frame, {Left}, {1, 20, 1918, 1015}},
  });
}

TEST(PlacementValues, TitleBarIsKeptOnTheScreen) {
  ExpectFits({
      // the client area at the top edge would leave the title bar above it
      {{100, 0, 700, 400}, Frame, {Left}, {100, 20, 600, 400}},
      // the frame's left edge off the screen
      {{-50, 300, 550, 700}, Frame, {Left}, {1, 300, 600, 400}},
      // frame just inside at the top left and the bottom right: unchanged
      {{1, 20, 601, 420}, Frame, {Left}, {1, 20, 600, 400}},
      {{1319, 635, 1919, 1035}, Frame, {Left}, {1319, 635, 600, 400}},
      // one pixel of the bottom edge below the screen
      {{1319, 636, 1919, 1036}, Frame, {Left}, {1319, 635, 600, 400}},
  });
}

TEST(PlacementValues, ExtremeStoredNumbersDoNotOverflow) {
  ExpectFits({
      {{Min, 0, Max, 500}, {}, {Left, Right}, {0, 0, 1920, 500}},
      {{Min, 0, Max, 500}, Frame, {Left, Right}, {1, 20, 1918, 500}},
      {{Max - 10, Max - 10, Max, Max}, Frame, {Left, Right}, {3189, 1009, 10, 10}},
      {{Min, Min, Min + 1, Min + 1}, {}, {Left, Right}, {0, 0, 1, 1}},
      {{0, 0, Max, Max}, {}, {Left}, {0, 0, 1920, 1040}},
      // right and bottom before left and top: a pixel, then the minimum size
      {{500, 500, 100, 100}, {}, {Left}, {500, 500, 1, 1}},
      // no screens: held to what a window can have
      {{Min, 0, Max, 500}, {}, {}, {-16777215, 0, 16777215, 500}},
  });
}
