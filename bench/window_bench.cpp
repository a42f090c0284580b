// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window adds to a keystroke on the "Hex" page: one hex digit
// typed at the start of 256 MiB, timed from the key event until everything
// it caused has run (the posted selection notice, the status bar, the data
// inspector and the repaints), in the main window without its tools, with
// the status bar, and with the data inspector shown as well. The status bar
// must cost nothing measurable per keystroke; the inspector repaints the
// values that changed and keeps the keystroke inside the typing target.
#include "app/mainwindow.h"
#include "app/statusbar.h"
#include "app/valuespanel.h"
#include "base/bytestream.h"
#include "benchutil.h"
#include "benchwidgets.h"
#include "hexedit/ext/hexeditorex.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace benchutil;
constexpr qint64 DataSize = 256 * MiB;
// Keystrokes per window; windows of each kind, the kinds in turn.
constexpr int Keystrokes = 100;
constexpr int Rounds = 3;

struct TSamples {
  std::vector<double> plain, status, inspector;
  bool statusLagged = false;
} samples;

void Load(THexEditorEx &editor) { LoadFromBytes(editor, QByteArray(DataSize, '\x5A')); }

enum class TTools { None, StatusBar, StatusBarAndInspector };

// Types digits at the first digit of byte 0 of heData, each timed from the
// key event until the event queue is empty again.
void TypeInMainWindow(benchmark::State &state, TTools tools, std::vector<double> &out) {
  auto window = std::make_unique<TfmMain>();
  THexEditorEx &editor = *window->heData;
  window->show();
  window->pgcMain->setCurrentWidget(window->tsHex);
  if (window->miInspector->isChecked() != (tools == TTools::StatusBarAndInspector))
    window->miInspector->trigger();
  if (tools == TTools::None) {
    // The window as it was before its tools: nothing listens to heData.
    editor.Core().OnChange = {};
    editor.Core().OnSelectionChanged = {};
    editor.Core().OnInsertModeChanged = {};
    window->sbMain->hide();
  }
  Load(editor);
  window->activateWindow();
  editor.setFocus();
  QCoreApplication::processEvents();
  const bool shown = TypeDigitsAt(editor, 2, 2, Keystrokes, out, [&](QChar digit) {
    // The caret is now on the second digit of byte 0, whose high nibble
    // is the digit typed: the tools must already show that.
    const int high = QString(digit).toInt(nullptr, 16);
    const QString binary = QStringLiteral("%1").arg((high << 4) | 0xA, 8, 2, QLatin1Char('0'));
    if (tools != TTools::None && (window->sbMain->lbModified->text() != QStringLiteral("Modified") ||
                                  window->sbMain->lbOffset->text() != QStringLiteral("Offset 0x0 (0)")))
      return false;
    return tools != TTools::StatusBarAndInspector ||
           window->pnInspector->FieldEdit(bytevalues::TField::Binary)->text() == binary;
  });
  samples.statusLagged = samples.statusLagged || !shown;
  if (editor.Core().UndoStorage().StepCount() != Keystrokes)
    state.SkipWithError("typing did not change one byte per key");
}

// The three kinds of window in turn, each round starting with another, so
// that a stretch of the run where the machine is slower weighs on all.
void BM_TypeDigitInTurn(benchmark::State &state) {
  int round = 0;
  for (auto _ : state) {
    const auto run = [&](int kind) {
      switch (kind) {
      case 0:
        TypeInMainWindow(state, TTools::None, samples.plain);
        break;
      case 1:
        TypeInMainWindow(state, TTools::StatusBar, samples.status);
        break;
      default:
        TypeInMainWindow(state, TTools::StatusBarAndInspector, samples.inspector);
      }
    };
    for (int k = 0; k < 3; ++k)
      run((round + k) % 3);
    ++round;
  }
}

BENCHMARK(BM_TypeDigitInTurn)->Iterations(Rounds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  // The window reads and writes its settings; keep the user's out of it.
  const QTemporaryDir configHome;
  qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
  RunWidgetCases(argc, argv);

  std::printf("\n");
  if (samples.statusLagged)
    std::printf("  (the status bar or the inspector did not show a keystroke: the figures are not valid)\n");
  const double plain = Median(samples.plain);
  const double status = Median(samples.status);
  const double inspector = Median(samples.inspector);
  const bool valid =
      !samples.statusLagged && !samples.plain.empty() && !samples.status.empty() && !samples.inspector.empty();
  // The status bar follows every keystroke at the price of a snapshot
  // comparison and the texts that really changed: within the noise.
  Target("keystroke_hex_page_status_bar", status, "ms median", plain, "the window without its tools",
         "<= 1.1 x + 0.02 ms", valid && status <= 1.1 * plain + 0.02);
  // With the inspector shown every value at the caret changes and is
  // repainted; the keystroke stays inside the typing target.
  Target("keystroke_hex_page_inspector", inspector, "ms median", plain, "the window without its tools", "<= 2 ms",
         valid && inspector <= 2.0);
  return failed ? 1 : 0;
}
