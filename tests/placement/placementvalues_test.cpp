// The stored placement's text formats and the pure placement rules.
#include "placement/placementvalues.h"

#include <gtest/gtest.h>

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

TEST(PlacementValues, RectangleOffEveryScreenComesBackToTheNearest) {
  const QRect left(0, 0, 1920, 1040);     // primary, task bar below
  const QRect right(1920, 0, 1280, 1024); // second monitor
  const struct {
    QRect window;
    QList<QRect> screens;
    QRect expected;
  } cases[] = {
      // on a screen, even partly: unchanged
      {{100, 100, 800, 600}, {left}, {100, 100, 800, 600}},
      {{1800, 100, 800, 600}, {left}, {1800, 100, 800, 600}},
      {{2200, 100, 800, 600}, {left, right}, {2200, 100, 800, 600}},
      // the right monitor was unplugged: back to the right edge of the left one
      {{2200, 100, 800, 600}, {left}, {1120, 100, 800, 600}},
      // above and left of everything
      {{-3000, -2000, 400, 300}, {left, right}, {0, 0, 400, 300}},
      // far to the right and below: the right monitor is nearer
      {{5000, 3000, 400, 300}, {left, right}, {2800, 724, 400, 300}},
      // larger than the nearest screen: its top left corner, size kept
      {{4000, 100, 1500, 1100}, {right}, {1920, 0, 1500, 1100}},
      // no screens known: left alone
      {{5000, 5000, 400, 300}, {}, {5000, 5000, 400, 300}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(BringOnScreen(c.window, c.screens), c.expected)
        << c.window.x() << ',' << c.window.y() << ' ' << c.screens.size();
}
