// SPDX-License-Identifier: GPL-3.0-or-later
// Window placement: what the main window stores when it closes and what it
// takes back when it is shown, with a settings store of the test's own.
#include "app/errorbox.h"
#include "app/listview.h"
#include "app/mainwindow.h"
#include "hexedit/ext/hexeditorex.h"
#include "placement/formplacement.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The designed 257, 108, 837 x 685, grown by the menu bar's height, as this
// platform shows it: some add their frame margins to the position of a
// window that is not yet created.
QRect DesignedAsShown();

QScreen *Screen() { return QGuiApplication::primaryScreen(); }
QString Resolution() {
  // The suffix for values stored per resolution, for example "(1920x1080)", from the primary
  // screen's full geometry.
  return QStringLiteral("(%1x%2)").arg(Screen()->geometry().width()).arg(Screen()->geometry().height());
}
// The rounded logical dots per inch, as the text that PixelsPerInch holds.
QString Ppi() { return QString::number(qRound(Screen()->logicalDotsPerInch())); }

// A form that records what its own handlers saw.
class TTestForm : public QWidget {
public:
  // The close is accepted only while this is true.
  bool allowClose = true;
  QStringList log;
  QRect geometryAtShow;

protected:
  void showEvent(QShowEvent *) override {
    log << QStringLiteral("show");
    // The geometry seen by the form's own handler shows whether placement was restored before it
    // ran.
    geometryAtShow = geometry();
  }
  void closeEvent(QCloseEvent *event) override {
    log << QStringLiteral("close");
    event->setAccepted(allowClose);
  }
};

class Placement : public ::testing::Test {
protected:
  void SetUp() override {
    // Errors go into the list instead of a message box, so tests can count them.
    errorbox::SetSink([this](const QString &m) { errors << m; });
  }
  // An empty sink, so later code does not append to a fixture that no longer exists.
  void TearDown() override { errorbox::SetSink({}); }

  // The main window's store: organisation and application "Tarvel", group "TfmMain".
  static std::unique_ptr<QSettings> Store(const QString &group = QStringLiteral("TfmMain")) {
    // The platform's user-scope store for this organisation and application, read and written by
    // the window under test as well.
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvel"),
                                             QStringLiteral("Tarvel"));
    store->beginGroup(group);
    // The group stays open, so the caller's keys are relative to it.
    return store;
  }
  static void Put(const std::initializer_list<std::pair<QString, QString>> &values,
                  const QString &group = QStringLiteral("TfmMain")) {
    // A store of its own for each call, written back when it is destroyed on return, before the
    // window under test reads it.
    auto store = Store(group);
    for (const auto &[name, value] : values)
      store->setValue(name, value);
  }
  static QString Get(const QString &name, const QString &group = QStringLiteral("TfmMain")) {
    // A missing key gives an empty string.
    return Store(group)->value(name).toString();
  }

  QStringList errors;
};

QRect DesignedAsShown() {
  TfmMain window;
  // Placement is turned off, so the window shows its designed geometry and stores nothing.
  window.frmplcmnt1->Active = false;
  window.show();
  // The client height is 685 plus the menu bar's height.
  EXPECT_EQ(window.size(), QSize(837, 685 + window.menuBar()->sizeHint().height()));
  return window.geometry();
}

QString NormPos(const QRect &r) {
  // Right and bottom are left + width and top + height: 40, 30 with 600 x 400 gives
  // "40,30,640,430".
  return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height());
}

} // namespace

TEST_F(Placement, FirstStartShowsTheDesignedPlacementAndClosingCreatesTheKey) {
  const QRect designed = DesignedAsShown();
  // The window in DesignedAsShown had placement off, so it left the group empty.
  EXPECT_TRUE(Store()->childKeys().isEmpty());
  {
    TfmMain window;
    window.show();
    EXPECT_EQ(window.geometry(), designed);
    EXPECT_EQ(window.windowState(), Qt::WindowNoState);
    EXPECT_TRUE(window.frmplcmnt1->RestoreDone());
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(window.frmplcmnt1->SaveDone());
  }
  const QString norm = NormPos(designed);               // right and bottom one past the last pixel
  const QString minMax = QStringLiteral("-1,-1,-1,-1"); // never minimized or maximized
  EXPECT_EQ(Get(QStringLiteral("FormVersion")), QStringLiteral("0"));
  EXPECT_EQ(Get(QStringLiteral("Flags")), QStringLiteral("0"));
  // 1 for a normal window; later tests show 3 for maximized and 2 for minimized.
  EXPECT_EQ(Get(QStringLiteral("ShowCmd")), QStringLiteral("1"));
  EXPECT_EQ(Get(QStringLiteral("PixelsPerInch")), Ppi());
  EXPECT_EQ(Get(QStringLiteral("NormPos")), norm);
  EXPECT_EQ(Get(QStringLiteral("NormPos") + Resolution()), norm);
  EXPECT_EQ(Get(QStringLiteral("MinMaxPos")), minMax);
  EXPECT_EQ(Get(QStringLiteral("MinMaxPos") + Resolution()), minMax);
  // Saved by the close, so not again by the destruction that followed.
  EXPECT_EQ(Get(QStringLiteral("Visible")), QStringLiteral("0"));
  EXPECT_FALSE(Store()->contains(QStringLiteral("ActiveControl")));
  // FormVersion, Flags, ShowCmd, PixelsPerInch, Visible and both forms of NormPos and MinMaxPos:
  // nine keys.
  EXPECT_EQ(Store()->childKeys().size(), 9);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Placement, ClosedMaximizedComesBackMaximizedWithItsNormalRectangle) {
  const QRect normal(40, 30, 600, 400);
  {
    TfmMain window;
    window.show();
    // The normal rectangle is set before maximizing, so it is what the save records as NormPos.
    window.setGeometry(normal);
    window.showMaximized();
    ASSERT_TRUE(window.isMaximized());
    EXPECT_TRUE(window.close());
  }
  EXPECT_EQ(Get(QStringLiteral("ShowCmd")), QStringLiteral("3"));
  EXPECT_EQ(Get(QStringLiteral("NormPos")), QStringLiteral("40,30,640,430"));
  TfmMain window;
  window.show();
  EXPECT_TRUE(window.isMaximized());
  // The rectangle the window returns to when no longer maximized is the one saved.
  EXPECT_EQ(window.normalGeometry(), normal);
  window.showNormal();
  EXPECT_EQ(window.geometry(), normal);
}

TEST_F(Placement, ResolutionNamedValuesArePreferredAndPlainOnesAreTheFallback) {
  const struct {
    bool forThisResolution;
    QRect expected;
  } cases[] = {{true, {10, 20, 600, 400}}, {false, {50, 60, 600, 400}}};
  for (const auto &c : cases) {
    // An empty key removes every key of the open group, so each case starts from an empty group.
    Store()->remove(QString());
    // A plain NormPos and one for a resolution that does not match this screen, which must be
    // ignored.
    Put({{QStringLiteral("NormPos"), QStringLiteral("50,60,650,460")},
         {QStringLiteral("PixelsPerInch"), Ppi()},
         {QStringLiteral("NormPos(1x1)"), QStringLiteral("70,80,170,180")}});
    if (c.forThisResolution)
      Put({{QStringLiteral("NormPos") + Resolution(), QStringLiteral("10,20,610,420")}});
    TfmMain window;
    window.show();
    EXPECT_EQ(window.geometry(), c.expected) << c.forThisResolution;
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Placement, OtherPixelsPerInchIgnoresThePositionButNotTheState) {
  const QRect designed = DesignedAsShown();
  // A PixelsPerInch 24 away from the screen's value.
  Put({{QStringLiteral("NormPos"), QStringLiteral("10,20,610,420")},
       {QStringLiteral("PixelsPerInch"), QString::number(Ppi().toInt() + 24)},
       {QStringLiteral("ShowCmd"), QStringLiteral("3")}});
  TfmMain window;
  window.show();
  EXPECT_TRUE(window.isMaximized());
  // The stored NormPos is ignored, so the normal rectangle is the designed one, while ShowCmd 3
  // still maximizes.
  EXPECT_EQ(window.normalGeometry(), designed);
}

TEST_F(Placement, VisibleTellsWhetherTheSaveRanAtDestruction) {
  {
    TfmMain window;
    window.show();
    window.setGeometry(30, 40, 837, 685);
  } // destroyed without being closed
  // Saved at destruction, so Visible is still 1.
  EXPECT_EQ(Get(QStringLiteral("Visible")), QStringLiteral("1"));
  // 30 + 837 = 867 and 40 + 685 = 725.
  EXPECT_EQ(Get(QStringLiteral("NormPos")), QStringLiteral("30,40,867,725"));
  // A window that was never shown restored nothing, so it saves nothing.
  Store()->remove(QString());
  { TfmMain window; }
  EXPECT_TRUE(Store()->childKeys().isEmpty());
}

TEST_F(Placement, PositionOffEveryScreenIsMovedBackOntoTheScreen) {
  // Saved on a monitor to the right and below that is no longer there.
  Put({{QStringLiteral("NormPos") + Resolution(), QStringLiteral("3000,2000,3600,2400")},
       {QStringLiteral("PixelsPerInch"), Ppi()}});
  TfmMain window;
  window.show();
  // Into the corner, the frame included.
  const QRect area = Screen()->availableGeometry();
  EXPECT_EQ(window.size(), QSize(600, 400));
  // The frame's bottom right is moved to the available area's bottom right, keeping the size.
  EXPECT_EQ(window.frameGeometry().bottomRight(), area.bottomRight());
}

TEST_F(Placement, BadNumbersFallBackAndAreReportedOnce) {
  const QRect designed = DesignedAsShown();
  // A word where each number belongs, and an x in place of NormPos's right.
  Put({{QStringLiteral("FormVersion"), QStringLiteral("zero")},
       {QStringLiteral("ShowCmd"), QStringLiteral("max")},
       {QStringLiteral("NormPos"), QStringLiteral("10,20,x,420")},
       {QStringLiteral("PixelsPerInch"), Ppi()}});
  TfmMain window;
  window.show();
  // A bad part of NormPos takes the window's own value: right = its left +
  // width, past the screen's right edge, so the window with its frame is as
  // wide as the screen.
  const QRect area = Screen()->availableGeometry();
  // The window's own right less the stored left 10 must be wider than the screen for this test to
  // say anything.
  ASSERT_GT(designed.left() + designed.width() - 10, area.width());
  EXPECT_EQ(window.frameGeometry().left(), area.left());
  EXPECT_EQ(window.frameGeometry().width(), area.width());
  EXPECT_EQ(window.geometry().top(), 20);
  // The top and bottom parts are good: 420 - 20 = 400.
  EXPECT_EQ(window.height(), 400);
  // The bad ShowCmd leaves a normal window.
  EXPECT_EQ(window.windowState(), Qt::WindowNoState);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("FormVersion")));
  // Both bad values are named in the one message.
  EXPECT_TRUE(errors[0].contains(QStringLiteral("\"max\" of ShowCmd")));
  window.hide();
  // A second show does not report the values again.
  window.show();
  EXPECT_EQ(errors.size(), 1);
}

TEST_F(Placement, UnwritableSettingsAreReportedOnceAndDoNotStopTheWindow) {
  // A folder where the settings file belongs can be neither read nor written.
  ASSERT_TRUE(QDir().mkpath(Store()->fileName()));
  TfmMain window;
  window.show();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  // One message for both the restore at show and the save at close.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(Store()->fileName())));
  // A later destruction adds no second message.
  window.frmplcmnt1->FormDestroy();
  EXPECT_EQ(errors.size(), 1);
}

TEST_F(Placement, AFormOfItsOwnReportsSettingsErrorsThroughItsHandlerOnce) {
  ASSERT_TRUE(QDir().mkpath(Store()->fileName()));
  TTestForm form;
  // A placement for a plain widget, named by file name and section and held in the same store as
  // Get, under the group "Form".
  TFormPlacement placement(&form);
  QStringList reports;
  placement.OnError = [&](const QString &m) { reports << m; };
  placement.IniFileName = QStringLiteral("Tarvel");
  placement.IniSection = QStringLiteral("Form");
  placement.UseRegistry = true;
  form.show();
  EXPECT_TRUE(form.close());
  ASSERT_EQ(reports.size(), 1);
  // The message names the store's native path and gives the reason on its own line.
  EXPECT_EQ(reports[0], QStringLiteral("Window placement settings in %1:\nThe settings file cannot be read or written.")
                            .arg(QDir::toNativeSeparators(Store()->fileName())));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString(); // not the application's box
}

TEST_F(Placement, RunsAroundTheFormsOwnHandlers) {
  // A 300 x 200 window at 10, 20.
  Put({{QStringLiteral("NormPos"), QStringLiteral("10,20,310,220")}, {QStringLiteral("PixelsPerInch"), Ppi()}},
      QStringLiteral("Form"));
  TTestForm form;
  // The form's own geometry, to be replaced by the stored one.
  form.setGeometry(100, 100, 200, 150);
  TFormPlacement placement(&form);
  placement.OnError = [this](const QString &m) { errors << m; };
  placement.IniFileName = QStringLiteral("Tarvel");
  placement.IniSection = QStringLiteral("Form");
  placement.UseRegistry = true;
  placement.OnSavePlacement = [&] { form.log << QStringLiteral("save"); };
  placement.OnRestorePlacement = [&] { form.log << QStringLiteral("restore"); };
  form.show();
  EXPECT_EQ(form.geometryAtShow, QRect(10, 20, 300, 200)); // restored before the form's own handler
  // A refused close saves nothing; an allowed one saves after the form's handler.
  form.allowClose = false;
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  form.allowClose = true;
  EXPECT_TRUE(form.close());
  // Restore runs before the form's show handler; the refused close still ran the form's handler
  // but saved nothing, and the save follows the allowed close.
  EXPECT_EQ(form.log, QStringList({"restore", "show", "close", "close", "save"}));
  // Saved by the close, so Visible is 0.
  EXPECT_EQ(Get(QStringLiteral("Visible"), QStringLiteral("Form")), QStringLiteral("0"));
}

TEST_F(Placement, FixedSizeFormsTakeOnlyThePosition) {
  Put({{QStringLiteral("NormPos"), QStringLiteral("10,20,610,520")}, {QStringLiteral("PixelsPerInch"), Ppi()}},
      QStringLiteral("Form"));
  TTestForm form;
  form.setFixedSize(200, 150);
  TFormPlacement placement(&form);
  placement.OnError = [this](const QString &m) { errors << m; };
  placement.IniFileName = QStringLiteral("Tarvel");
  placement.IniSection = QStringLiteral("Form");
  placement.UseRegistry = true;
  form.show();
  // The stored 600 x 500 is ignored: only the position is taken.
  EXPECT_EQ(form.geometry(), QRect(10, 20, 200, 150));
}

TEST_F(Placement, ActiveControlWithItsOption) {
  // The object name of the control that should take focus.
  Put({{QStringLiteral("ActiveControl"), QStringLiteral("heData")}});
  TfmMain window;
  window.frmplcmnt1->Options |= TPlacementOption::fpActiveControl;
  // The tsHex page is made current before the window is shown.
  window.pgcMain->setCurrentWidget(window.tsHex);
  window.show();
  QApplication::setActiveWindow(&window);
  EXPECT_EQ(window.focusWidget(), static_cast<QWidget *>(window.heData));
  window.pgcMain->setCurrentWidget(window.tsSetting);
  window.SmartList->setFocus();
  EXPECT_TRUE(window.close());
  // The control that has focus at close is saved by its object name.
  EXPECT_EQ(Get(QStringLiteral("ActiveControl")), window.SmartList->objectName());
}

TEST_F(Placement, StoredSizeLargerThanTheScreenIsLimitedToItsAvailableArea) {
  const QRect area = Screen()->availableGeometry();
  // A rectangle of 3840 x 2260 at 100, 0, and the largest one the key allows.
  for (const QString &normPos : {QStringLiteral("100,0,3940,2260"), QStringLiteral("0,0,32767,32767")}) {
    SCOPED_TRACE(normPos.toStdString());
    Put({{QStringLiteral("NormPos"), normPos}, {QStringLiteral("PixelsPerInch"), Ppi()}});
    QRect client;
    {
      TfmMain window;
      window.show();
      EXPECT_EQ(window.frameGeometry(), area); // the frame included
      client = window.geometry();
      EXPECT_TRUE(window.close());
    }
    EXPECT_TRUE(area.contains(client));
    // The save stores the limited client rectangle, not the oversized one that was read.
    EXPECT_EQ(Get(QStringLiteral("NormPos")), NormPos(client)); // and not saved again as it was
  }
}

TEST_F(Placement, ExtremeStoredNumbersDoNotOverflow) {
  // Far to both sides: as wide as the screen, at its left edge.
  const QRect area = Screen()->availableGeometry();
  // Left and right at the ends of the int range, so subtracting one from the other would overflow.
  Put({{QStringLiteral("NormPos"), QStringLiteral("-2147483648,0,2147483647,500")},
       {QStringLiteral("PixelsPerInch"), Ppi()}});
  {
    TfmMain window;
    window.show();
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
    EXPECT_EQ(window.frameGeometry().width(), area.width());
    // The top and bottom parts are ordinary: 500 - 0 = 500.
    EXPECT_EQ(window.height(), 500);
  }
  // A form of fixed size keeps its size from the stored left on.
  Put({{QStringLiteral("NormPos"), QStringLiteral("2147483647,10,0,0")}, {QStringLiteral("PixelsPerInch"), Ppi()}},
      QStringLiteral("Form"));
  TTestForm form;
  form.setFixedSize(200, 150);
  TFormPlacement placement(&form);
  placement.OnError = [this](const QString &m) { errors << m; };
  placement.IniFileName = QStringLiteral("Tarvel");
  placement.IniSection = QStringLiteral("Form");
  placement.UseRegistry = true;
  form.show();
  EXPECT_EQ(form.size(), QSize(200, 150));
  EXPECT_EQ(form.geometry().top(), 10);
  // The form is moved back so its frame's right edge is the available area's right edge.
  EXPECT_EQ(form.frameGeometry().right(), area.right());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Placement, ClosedMinimizedAfterMaximizedStartsMinimizedAndRestoresToMaximized) {
  const QRect normal(40, 30, 600, 400);
  {
    TfmMain window;
    window.show();
    window.setGeometry(normal);
    window.showMaximized();
    window.showMinimized();
    EXPECT_TRUE(window.close());
  }
  EXPECT_EQ(Get(QStringLiteral("ShowCmd")), QStringLiteral("2"));
  // ShowCmd 2 for minimized; Flags 2 records that it was maximized before.
  EXPECT_EQ(Get(QStringLiteral("Flags")), QStringLiteral("2"));
  TfmMain window;
  window.show();
  // Minimizing waits for the window to be up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMinimized(); }, 5000));
  // Both flags at once: minimized now, maximized when restored.
  EXPECT_EQ(window.windowState(), Qt::WindowMinimized | Qt::WindowMaximized);
  EXPECT_EQ(window.normalGeometry(), normal);
  // Closed minimized again, it keeps what it was restored from.
  EXPECT_TRUE(window.close());
  EXPECT_EQ(Get(QStringLiteral("ShowCmd")), QStringLiteral("2"));
  EXPECT_EQ(Get(QStringLiteral("Flags")), QStringLiteral("2"));
}
