// SPDX-License-Identifier: GPL-3.0-or-later
// Window placement on a real X server with a window manager: the frame and
// title bar a manager adds, the screen's available area, minimizing and
// restoring as a user does it. The offscreen platform has none of these.
#include "windowmanager.h"
#include "x11util.h"

#include "app/errorbox.h"
#include "app/mainwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace x11test;

namespace {

QScreen *Screen() { return QGuiApplication::primaryScreen(); }
QString Ppi() { return QString::number(qRound(Screen()->logicalDotsPerInch())); }

class X11Placement : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    manager = std::make_unique<TWindowManager>();
    framing = manager->Start();
  }
  static void TearDownTestSuite() { manager.reset(); }

  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(framing) << "openbox did not start (scripts/deps.sh installs it)";
    // A store of each test's own; it stays valid for the tests that follow.
    static QTemporaryDir stores;
    const QString path =
        stores.filePath(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
    errorbox::SetSink([this](const QString &m) { errors << m; });
  }
  void TearDown() override {
    errorbox::SetSink({});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  }

  static std::unique_ptr<QSettings> Store() {
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvel"),
                                             QStringLiteral("Tarvel"));
    store->beginGroup(QStringLiteral("TfmMain"));
    return store;
  }
  static void PutPlacement(const QString &normPos, const QString &showCmd = QStringLiteral("1"),
                           const QString &flags = QStringLiteral("0")) {
    auto store = Store();
    store->remove(QString());
    store->setValue(QStringLiteral("NormPos"), normPos);
    store->setValue(QStringLiteral("PixelsPerInch"), Ppi());
    store->setValue(QStringLiteral("ShowCmd"), showCmd);
    store->setValue(QStringLiteral("Flags"), flags);
  }

  // Shown and framed by the window manager, its place settled.
  static void ShowFramed(TfmMain &window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowHandle()->frameMargins().top() > 0; }, 5000));
  }

  static inline std::unique_ptr<TWindowManager> manager;
  static inline bool framing = false;
  QStringList errors;
};

std::string Text(const QRect &r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

} // namespace

TEST_F(X11Placement, StoredSizeLargerThanTheScreenIsLimitedToItsAvailableArea) {
  const QRect area = Screen()->availableGeometry();
  ASSERT_LT(area.height(), Screen()->geometry().height()) << "the window manager leaves a strip at the bottom";
  for (const QString &normPos : {QStringLiteral("100,0,3940,2260"), QStringLiteral("0,0,32767,32767")}) {
    SCOPED_TRACE(normPos.toStdString());
    PutPlacement(normPos);
    TfmMain window;
    ShowFramed(window);
    // Given time to settle where it would.
    (void)QTest::qWaitFor([&] { return area.contains(window.frameGeometry()); }, 3000);
    EXPECT_TRUE(area.contains(window.frameGeometry())) << Text(window.frameGeometry()) << " on " << Text(area);
    EXPECT_EQ(window.windowState(), Qt::WindowNoState);
    EXPECT_TRUE(window.close());
    // What is stored again fits too.
    const QStringList stored = Store()->value(QStringLiteral("NormPos")).toString().split(QLatin1Char(','));
    ASSERT_EQ(stored.size(), 4);
    EXPECT_LE(stored[2].toInt() - stored[0].toInt(), area.width());
    EXPECT_LE(stored[3].toInt() - stored[1].toInt(), area.height());
  }
}

TEST_F(X11Placement, TitleBarOfAWindowStoredAtTheScreensEdgeIsOnTheScreen) {
  const QRect area = Screen()->availableGeometry();
  // The client area at the very top would leave the title bar above the
  // screen; at the left edge, the frame's side; at the bottom, the window
  // over the strip the window manager keeps free.
  for (const QString &normPos : {QStringLiteral("100,0,700,400"), QStringLiteral("-50,300,550,700"),
                                 QStringLiteral("300,%1,900,%2").arg(area.bottom() - 100).arg(area.bottom() + 300)}) {
    SCOPED_TRACE(normPos.toStdString());
    PutPlacement(normPos);
    TfmMain window;
    ShowFramed(window);
    (void)QTest::qWaitFor([&] { return area.contains(window.frameGeometry()); }, 3000);
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << Text(frame) << " on " << Text(area);
    EXPECT_EQ(window.size(), QSize(600, 400)) << "moved, not resized";
  }
}

TEST_F(X11Placement, WindowWhollyOnTheScreenComesBackWhereItWas) {
  PutPlacement(QStringLiteral("200,150,800,550"));
  {
    TfmMain window;
    ShowFramed(window);
    EXPECT_EQ(window.geometry(), QRect(200, 150, 600, 400));
    EXPECT_TRUE(window.close());
  }
  EXPECT_EQ(Store()->value(QStringLiteral("NormPos")).toString(), QStringLiteral("200,150,800,550"));
}

TEST_F(X11Placement, ClosedMinimizedAfterMaximizedStartsMinimizedAndComesBackMaximized) {
  const QRect area = Screen()->availableGeometry();
  PutPlacement(QStringLiteral("200,150,800,550"));
  {
    TfmMain window;
    ShowFramed(window);
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowHandle()->windowStates() & Qt::WindowMaximized; }, 5000));
    window.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowHandle()->windowStates() & Qt::WindowMinimized; }, 5000));
    EXPECT_TRUE(window.close());
  }
  EXPECT_EQ(Store()->value(QStringLiteral("ShowCmd")).toString(), QStringLiteral("2"));
  EXPECT_EQ(Store()->value(QStringLiteral("Flags")).toString(), QStringLiteral("2")); // back to maximized

  TfmMain window;
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowHandle()->windowStates() & Qt::WindowMinimized; }, 5000))
      << "starts minimized";
  // Brought back as a task bar does it: the window manager is asked to
  // activate it.
  const TRun activate =
      x11test::Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window.winId())});
  ASSERT_EQ(activate.ExitCode, 0) << activate.Errors.toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(window.windowHandle()->windowStates() & Qt::WindowMinimized); }, 5000));
  (void)QTest::qWaitFor([&] { return window.windowHandle()->windowStates() & Qt::WindowMaximized; }, 3000);
  EXPECT_TRUE(window.isMaximized());
  // The window manager's maximized size, not the stored one.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.width() > 600 && area.contains(window.geometry()); }, 3000))
      << Text(window.geometry()) << " on " << Text(area);
  // Its normal rectangle is still the stored one.
  window.showNormal();
  const bool back = QTest::qWaitFor([&] { return window.geometry() == QRect(200, 150, 600, 400); }, 5000);
  EXPECT_TRUE(back) << Text(window.geometry()) << " normal " << Text(window.normalGeometry());
}
