// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of typing into the hex editor control: one hex digit typed at
// the start of 256 MiB, in overwrite and in insert mode, timed from the key
// event until the changed rows have been repainted, in an editor the size of
// the one on the main window's "Hex" page. Each figure is printed as a
// TARGET line, a ratio to a repaint of the whole view taken after each
// keystroke; the key handling alone, without the repaint, is printed beside
// it. Every keystroke is checked: the byte holds the typed digit and
// the viewport was repainted.
#include "base/bytestream.h"
#include "benchutil.h"
#include "benchwidgets.h"
#include "hexedit/ext/hexeditorex.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace benchutil;
constexpr qint64 DataSize = 256 * MiB;
constexpr int Keystrokes = 300;
constexpr std::uint8_t Filler = 0x5A;

// Counts the paint events of the viewport, so a sample is known to include
// the repaint.
class TPaintCounter : public QObject {
public:
  int Paints = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      ++Paints;
    return false;
  }
};

// The editor's size on the main window's "Hex" page.
constexpr int EditorWidth = 830;
constexpr int EditorHeight = 620;

struct TSamples {
  TSeries overwrite, insert;
  std::vector<double> overwriteKey, insertKey;
  // The reference: a repaint of the whole view of the same editor, taken
  // after each keystroke, so a busy machine slows both sides alike.
  std::vector<double> overwriteView, insertView;
} samples;

std::unique_ptr<THexEditorEx> MakeEditor(TPaintCounter &counter) {
  auto ed = std::make_unique<THexEditorEx>();
  ed->resize(EditorWidth, EditorHeight);
  LoadFromBytes(*ed, QByteArray(DataSize, char(Filler)));
  ed->show();
  ed->activateWindow();
  ed->setFocus();
  ed->viewport()->installEventFilter(&counter);
  QCoreApplication::processEvents();
  return ed;
}

// Types digits at the first digit of byte 0, each one timed from the key
// event to the end of the repaint it caused.
void TypeAtStart(benchmark::State &state, THexEditorEx &ed, TPaintCounter &counter, TSeries &out,
                 std::vector<double> &key, std::vector<double> &view) {
  static const char digits[] = "123456789ABCDEF";
  const bool insert = ed.InsertMode();
  for (int i = 0; i < Keystrokes; ++i) {
    ed.FocusCell(2, 2, true);
    QCoreApplication::processEvents();
    const int paintsBefore = counter.Paints;
    const QChar digit = QLatin1Char(digits[i % 15]);
    const auto start = Clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QString(digit));
    QApplication::sendEvent(&ed, &press);
    key.push_back(Ms(Clock::now() - start));
    QCoreApplication::processEvents();
    out.Add(Ms(Clock::now() - start));
    // Insert mode puts a new byte with the digit on top; overwrite mode
    // changes the high nibble of the byte there.
    const int d = i % 15 + 1;
    const std::uint8_t expected = insert ? std::uint8_t(d << 4) : std::uint8_t(d << 4 | (Filler & 0x0F));
    if (!out.Check(state, ed.ByteAt(0) == expected, "the typed byte is not the typed value") ||
        !out.Check(state, counter.Paints > paintsBefore, "a keystroke caused no repaint"))
      return;
    const int paintsBeforeView = counter.Paints;
    const auto viewStart = Clock::now();
    ed.viewport()->repaint();
    view.push_back(Ms(Clock::now() - viewStart));
    if (!out.Check(state, counter.Paints > paintsBeforeView, "the whole view was not repainted"))
      return;
  }
}

void BM_TypeDigitOverwrite(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    TPaintCounter counter;
    auto ed = MakeEditor(counter);
    state.ResumeTiming();
    TypeAtStart(state, *ed, counter, samples.overwrite, samples.overwriteKey, samples.overwriteView);
    state.PauseTiming();
    samples.overwrite.Check(state, ed->DataSize() == DataSize && ed->Core().UndoStorage().StepCount() == Keystrokes,
                            "overwrite typing did not change one byte per key");
    ed.reset();
    state.ResumeTiming();
  }
}

void BM_TypeDigitInsert(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    TPaintCounter counter;
    auto ed = MakeEditor(counter);
    ed->SetInsertMode(true);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    TypeAtStart(state, *ed, counter, samples.insert, samples.insertKey, samples.insertView);
    state.PauseTiming();
    samples.insert.Check(state, ed->DataSize() == DataSize + Keystrokes && ed->ByteAt(Keystrokes) == Filler,
                         "insert typing did not insert one byte per key");
    ed.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_TypeDigitOverwrite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeDigitInsert)->Iterations(1)->Unit(benchmark::kMillisecond);

// The bound is a ratio to the whole view's repaint in the same run: an
// overwrite repaints one row, well below it; an insert moves every byte on
// show and so repaints the view, a little above it with the key's own work.
void Target(const char *name, const TSeries &series, const std::vector<double> &key, const std::vector<double> &view,
            double bound) {
  if (!Have(name, {&series}))
    return;
  const std::vector<double> &v = series.Samples;
  const double median = series.Median(), reference = Median(view);
  const double slowest = *std::max_element(v.begin(), v.end());
  const bool ok = reference > 0 && median <= bound * reference;
  failed = failed || !ok;
  std::printf("TARGET %s: %.4g ms median of %zu (slowest %.3g ms), %.3g x the view's repaint (%.3g ms), target <= "
              "%.2g x: %s\n",
              name, median, v.size(), slowest, reference > 0 ? median / reference : 0.0, reference, bound,
              ok ? "ok" : "MISS");
  std::printf("  (key handling alone, without the repaint: %.3g ms median)\n", Median(key));
}

} // namespace

int main(int argc, char **argv) {
  RunWidgetCases(argc, argv);

  std::printf("\n");
  // From the key event to the repainted rows.
  Target("type_digit_overwrite_256MiB", samples.overwrite, samples.overwriteKey, samples.overwriteView, 0.5);
  Target("type_digit_insert_256MiB", samples.insert, samples.insertKey, samples.insertView, 1.5);
  return failed ? 1 : 0;
}
