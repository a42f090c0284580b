// SPDX-License-Identifier: GPL-3.0-or-later
// The window manager of the placement tests.
#include "windowmanager.h"

#include <QFile>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace x11test {

// Stops openbox so it does not outlive the test suite; Stop returns at once when the process never
// started or has already ended.
TWindowManager::~TWindowManager() { Stop(); }

bool TWindowManager::Start() {
  // The config sits in the object's own temporary directory, so it goes away together with the
  // object.
  const QString config = dir_.filePath(QStringLiteral("rc.xml"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // A failed open makes Start return false before any openbox is started.
  file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>40</bottom><left>0</left><right>0</right></margins>
</openbox_config>
)");
  file.close();
  // Openbox's output goes to the null device, so no pipe can fill up and block it.
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
  process_.start(QStringLiteral("openbox"), {QStringLiteral("--config-file"), config});
  if (!process_.waitForStarted(5000))
    return false;
  // Framed once the manager has reparented a window and told its extents.
  QWidget probe;
  // The probe is destroyed when Start returns. A top margin above zero means the manager has
  // reparented it and published its frame extents.
  probe.setGeometry(100, 100, 200, 100);
  probe.show();
  return QTest::qWaitFor([&] { return probe.windowHandle() && probe.windowHandle()->frameMargins().top() > 0; }, 10000);
}

void TWindowManager::Stop() {
  if (process_.state() == QProcess::NotRunning)
    return;
  // Asks openbox to end, and kills it only if it has not finished within five seconds.
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished();
  }
}

} // namespace x11test
