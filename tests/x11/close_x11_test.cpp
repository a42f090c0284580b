// SPDX-License-Identifier: GPL-3.0-or-later
// Closing through a real window manager: openbox frames the main window,
// xdotool clicks its frame's close button, and the question about unsaved
// changes is the real message box, answered by clicking its buttons.
#include "windowmanager.h"
#include "x11util.h"

#include "app/errorbox.h"
#include "app/mainwindow.h"
#include "hexedit/ext/hexeditorex.h"
#include "testutil.h"
#include "tools/modulebuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace x11test;

namespace {

class X11Close : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // A settings store of its own: a placement left by the tests before
    // (minimized, maximized) must not decide how this window shows.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ASSERT_TRUE(wm_.Start()) << "openbox is needed for the window frame";
    errorbox::SetSink([this](const QString &m) { errors << m; });
    built = modulebuilder::Build(modulebuilder::TModuleOptions{});
    path = dir.filePath(QStringLiteral("21.mod"));
    testutil::WriteFile(path, built.Image);
    // The answer to the real message box, clicked as soon as it shows.
    answerer.setInterval(50);
    QObject::connect(&answerer, &QTimer::timeout, [this] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || !box->isVisible())
        return;
      questions << box->text() + QLatin1Char('\n') + box->informativeText();
      QAbstractButton *button = box->button(answer);
      if (button)
        button->click();
    });
    answerer.start();
  }
  void TearDown() override {
    answerer.stop();
    errorbox::SetSink({});
    wm_.Stop();
  }

  // Shows the module with a byte typed on the Hex page, framed by openbox.
  void ShowFramed(TfmMain &window, bool edited) {
    window.OpenModule(path);
    window.PromptSaveFile = [this](const QString &) { return savePath; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The frame is there once the window manager has put it around.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().top() < window.geometry().top(); }, 10000));
    if (edited) {
      window.GotoOffset(built.SectionOffsets[0] + 4);
      QTest::keyClicks(window.heData, QStringLiteral("AB"));
      ASSERT_TRUE(window.HexPageUnsaved());
    }
  }
  // The close button at the right end of the frame's title bar.
  void ClickCloseButton(const TfmMain &window) {
    const QRect frame = window.frameGeometry();
    const int title = window.geometry().top() - frame.top();
    const QPoint at(frame.right() - title / 2, frame.top() + title / 2);
    const TRun run = x11test::Run(QStringLiteral("xdotool"),
                                  {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                   QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  }

  TWindowManager wm_;
  QTimer answerer;
  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  QStringList questions;
  QStringList errors;
  QTemporaryDir dir;
  QTemporaryDir settings;
  modulebuilder::TBuiltModule built;
  QString path;
  QString savePath;
};

const QString HexQuestion = QStringLiteral("The Hex page has unsaved changes.\nSave them before closing?");

} // namespace

TEST_F(X11Close, TheFrameCloseButtonAsksOnlyAboutUnsavedChangesAndEachAnswerDoesWhatItSays) {
  TfmMain window;
  ShowFramed(window, true);

  // Cancel: the window stays, with its edit.
  answer = QMessageBox::Cancel;
  ClickCloseButton(window);
  // Recorded while the box is up; answered, the close has run its course.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !questions.isEmpty(); }, 10000));
  EXPECT_EQ(questions, QStringList{HexQuestion});
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.heData->ByteAt(built.SectionOffsets[0] + 4), 0xAB);
  EXPECT_TRUE(window.isWindowModified());

  // Save: written, then closed.
  answer = QMessageBox::Save;
  savePath = dir.filePath(QStringLiteral("saved.mod"));
  questions.clear();
  ClickCloseButton(window);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
  EXPECT_EQ(questions, QStringList{HexQuestion});
  const QByteArray saved = testutil::ReadFile(savePath);
  ASSERT_EQ(saved.size(), built.Image.size());
  EXPECT_EQ(std::uint8_t(saved[built.SectionOffsets[0] + 4]), 0xAB);
  EXPECT_TRUE(module::ChecksumIsRight(saved));

  // Nothing unsaved: closed at once, nothing asked.
  questions.clear();
  ShowFramed(window, false);
  ClickCloseButton(window);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
  EXPECT_TRUE(questions.isEmpty());

  // Discard: closed, nothing written.
  answer = QMessageBox::Discard;
  savePath = dir.filePath(QStringLiteral("never.mod"));
  ShowFramed(window, true);
  ClickCloseButton(window);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
  EXPECT_EQ(questions, QStringList{HexQuestion});
  EXPECT_FALSE(QFile::exists(savePath));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
