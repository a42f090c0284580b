// SPDX-License-Identifier: GPL-3.0-or-later
// The attribute list's columns in the window: all of them visible at the
// designed size, the Name column taking what is left and cutting long
// names, and where the list starts when another module is opened.
#include "app/listview.h"
#include "app/mainwindow.h"
#include "tools/modulebuilder.h"
#include "windowfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using modulebuilder::Build;
using modulebuilder::TModuleOptions;

namespace {

const int NameColumn = 1;
const int Designed[] = {60, 0, 45, 45, 45, 150, 110, 102};

class AttributeList : public TWindowTest {
protected:
  // The realistic table, whose longest names do not fit a Name column of
  // the designed window.
  void OpenAt(QSize size, const TModuleOptions &options = {}) {
    window.resize(size);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.size(), size);
    nextOpen = Write("21.mod", Build(options).Image);
    QTest::mouseClick(window.btOpen2, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_GT(list()->topLevelItemCount(), 16);
  }
  TListView *list() { return window.SmartList; }
  int RowOf(const QString &name) {
    for (int r = 0; r < list()->topLevelItemCount(); ++r)
      if (list()->topLevelItem(r)->text(NameColumn) == name)
        return r;
    ADD_FAILURE() << name.toStdString();
    return 0;
  }
  // The tooltip shown over the Name cell of a row, as hovering shows it;
  // an event nobody took shows none.
  QString NameTip(int row) {
    const QRect cell = list()->visualRect(list()->model()->index(row, NameColumn));
    QHelpEvent event(QEvent::ToolTip, cell.center(), list()->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(list()->viewport(), &event);
    return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
  }
};

} // namespace

TEST_F(AttributeList, AllEightColumnsAreVisibleAtTheDesignedSizeAndLarger) {
  for (const QSize size : {QSize(837, 685), QSize(1200, 800)}) {
    SCOPED_TRACE(size.width());
    OpenAt(size);
    EXPECT_EQ(list()->horizontalScrollBar()->maximum(), 0);
    // Name takes exactly what the others leave.
    EXPECT_EQ(list()->header()->length(), list()->viewport()->width());
    const QFontMetrics metrics(list()->font());
    for (int c = 0; c < list()->columnCount(); ++c) {
      if (c == NameColumn)
        continue;
      // The others as designed or as wide as their title and texts.
      EXPECT_GE(list()->columnWidth(c), Designed[c]) << c;
      EXPECT_GE(list()->columnWidth(c), list()->header()->sectionSizeHint(c)) << c;
      for (int r = 0; r < list()->topLevelItemCount(); ++r)
        EXPECT_GT(list()->columnWidth(c), metrics.horizontalAdvance(list()->topLevelItem(r)->text(c))) << c;
    }
  }
}

TEST_F(AttributeList, TitlesInOrderAndNumbersAlignedRight) {
  OpenAt(QSize(837, 685));
  const char *const titles[] = {"ID", "Name", "Value", "Worst", "Thresh", "RAW", "Health", "Flags"};
  ASSERT_EQ(list()->columnCount(), 8);
  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(titles[c]);
    EXPECT_EQ(list()->headerItem()->text(c), QLatin1StringView(titles[c]));
    // Value, Worst, Thresh and RAW on the right, title and cells alike; the
    // others as the list lays them out by itself.
    const Qt::Alignment expected = c >= 2 && c <= 5 ? Qt::AlignRight : Qt::Alignment();
    EXPECT_EQ(Qt::Alignment(list()->headerItem()->textAlignment(c)) & Qt::AlignHorizontal_Mask, expected);
    EXPECT_EQ(Qt::Alignment(list()->topLevelItem(0)->textAlignment(c)) & Qt::AlignHorizontal_Mask, expected);
  }
}

TEST_F(AttributeList, LongNameIsCutWithAnEllipsisAndShownWholeInItsTooltip) {
  OpenAt(QSize(837, 685));
  const QString longName = QStringLiteral("Write Error Rate/Count / Multi Zone Error Rate (WD)");
  const int row = RowOf(longName);
  const QFontMetrics metrics(list()->font());
  ASSERT_GT(metrics.horizontalAdvance(longName), list()->columnWidth(NameColumn)) << "cut at this size";
  EXPECT_EQ(list()->textElideMode(), Qt::ElideRight);
  EXPECT_EQ(NameTip(row), longName);
  // A name that fits has no tooltip of its own.
  EXPECT_EQ(NameTip(RowOf(QStringLiteral("Spin Up Time"))), QString());

  // A failing row's tooltip follows the whole name.
  TModuleOptions failing;
  for (modulebuilder::TAttribute &a : failing.Attributes)
    if (a.Id == 0xC8) {
      a.Value = 10;
      a.Threshold = 20;
    }
  OpenAt(QSize(837, 685), failing);
  EXPECT_EQ(NameTip(RowOf(longName)),
            longName + QStringLiteral("\nFailing now: the value 10 is at or below the threshold 20."));
}

TEST_F(AttributeList, NarrowerWindowMayScrollButKeepsTheNameTitle) {
  OpenAt(QSize(600, 500));
  EXPECT_GT(list()->horizontalScrollBar()->maximum(), 0);
  EXPECT_GE(list()->columnWidth(NameColumn), list()->header()->sectionSizeHint(NameColumn));
}

TEST_F(AttributeList, AnotherModuleOpensScrolledToTheLeftEdge) {
  OpenAt(QSize(600, 500));
  QScrollBar *bar = list()->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  nextOpen = Write("other.mod", Build(TModuleOptions{}).Image);
  QTest::mouseClick(window.btOpen2, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - other.mod"));
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(list()->header()->offset(), 0);
}
