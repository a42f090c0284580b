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
#include <vector>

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

// Types count hex digits (1 to F in turn) into a hex editor, each with the
// caret put back on the cell at col and row first, and times each with
// TimedDigitKey into out. After each key, shown(digit) says whether all
// that should follow the keystroke already shows; false when one did not.
template <class TEditor, class TShown>
bool TypeDigitsAt(TEditor &editor, int col, int row, int count, std::vector<double> &out, const TShown &shown) {
  static const char digits[] = "123456789ABCDEF";
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    editor.FocusCell(col, row, true);
    QCoreApplication::processEvents();
    const QChar digit = QLatin1Char(digits[i % 15]);
    out.push_back(TimedDigitKey(editor, digit));
    ok = shown(digit) && ok;
  }
  return ok;
}

} // namespace benchutil
