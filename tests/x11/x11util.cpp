// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the tests on a real X server.
#include "x11util.h"

#include "app/mainwindow.h"
#include "base/bytestream.h"
#include "hexedit/ext/hexeditorex.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace x11test {

namespace {

// Runs the event loop until the process ends or ten seconds pass, so the
// clipboard stays served while the other program talks to it.
void WaitForExit(QProcess &process) {
  // A process that has already ended would never emit finished, so the loop would idle the full
  // ten seconds.
  if (process.state() == QProcess::NotRunning)
    return;
  QEventLoop loop;
  // Either signal quits the loop. While it runs, events are processed, so selection requests made
  // to this process are answered.
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
}

} // namespace

// An empty TRun, with exit code -1 and no output, means the program did not start within five
// seconds or was killed after running past ten seconds.
TRun Run(const QString &program, const QStringList &arguments, const QByteArray &input) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(5000))
    return {};
  // A null input writes nothing, but the write channel is still closed, so a program reading
  // standard input sees end of file instead of waiting.
  if (!input.isNull())
    process.write(input);
  process.closeWriteChannel();
  WaitForExit(process);
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  // A crash also reports -1, as the start and timeout failures do.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
          process.readAllStandardError()};
}

TRun Xclip(const QStringList &arguments, const QByteArray &input) {
  return Run(QStringLiteral("xclip"),
             QStringList{QStringLiteral("-selection"), QStringLiteral("clipboard")} + arguments, input);
}

void XclipPut(const QString &target, const QByteArray &data) {
  // The background xclip must not hold our pipes open.
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-i")});
  // If xclip does not start, nothing is put on the clipboard and nothing is reported.
  if (!process.waitForStarted(5000))
    return;
  process.write(data);
  process.closeWriteChannel();
  // Returns once the foreground xclip exits, or after ten seconds.
  WaitForExit(process);
}

bool WaitForClipboardFormat(const QString &mimeType) {
  // qWaitFor processes events between polls, for up to ten seconds; a null mimeData counts as not
  // yet listed.
  return QTest::qWaitFor(
      [&] {
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        return mime && mime->formats().contains(mimeType);
      },
      10000);
}

void ShowWithHexData(TfmMain &window, const QByteArray &bytes) {
  window.show();
  window.activateWindow();
  (void)QTest::qWaitForWindowActive(&window);
  LoadFromBytes(*window.heData, bytes);
  window.pgcMain->setCurrentWidget(window.tsHex);
  window.heData->setFocus();
}

int CopyAndWait() {
  TfmMain window;
  // The length is given explicitly because the data holds a zero byte, at which a plain C string
  // would end.
  ShowWithHexData(window, QByteArray("\x41\x00\x42", 3));
  window.heData->SelectAll();
  QTest::keyClick(window.heData, Qt::Key_C, Qt::ControlModifier);
  std::puts(window.heData->IsClipboardOwner() ? "copied" : "not copied");
  // Standard output is a pipe to the test that started this program, so the line is flushed at
  // once rather than left in the buffer.
  std::fflush(stdout);
  QEventLoop loop;
  // Anything readable on standard input quits the loop, a line or end of file alike. Until then
  // the event loop keeps answering clipboard requests.
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  loop.exec();
  return 0;
}

} // namespace x11test
