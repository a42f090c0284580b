// SPDX-License-Identifier: GPL-3.0-or-later
// The start of main() for the benchmark programs that run widgets: the
// cases run inside an application object on Qt's offscreen platform, so no
// display is needed.
#pragma once

#include "benchutil.h"

#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QWidget>

namespace benchutil {

enum class TPlatform {
  // Another platform named in QT_QPA_PLATFORM is kept.
  OffscreenUnlessChosen,
  // Always: the figures are of painting into offscreen images.
  Offscreen,
};

inline void RunWidgetCases(int &argc, char **argv, TPlatform platform = TPlatform::OffscreenUnlessChosen) {
  if (platform == TPlatform::Offscreen || qgetenv("QT_QPA_PLATFORM").isEmpty())
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RunCases(argc, argv);
}

// Types one digit into editor as the keyboard would and returns the time
// until the event loop has done all it was given, repaints included.
inline double TimedDigitKey(QWidget &editor, QChar digit) {
  const auto start = Clock::now();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QString(digit));
  QApplication::sendEvent(&editor, &press);
  QCoreApplication::processEvents();
  return Ms(Clock::now() - start);
}

} // namespace benchutil
