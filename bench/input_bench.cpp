// Benchmarks of typing into the hex editor control: one hex digit typed at
// the start of 256 MiB, in overwrite and in insert mode, timed from the key
// event until the changed rows have been repainted, in an editor the size of
// the one on the main window's "Hex" page. Each figure is printed as a
// TARGET line; the key handling alone, without the repaint, is printed
// beside it.
#include "benchutil.h"
#include "hexedit/ext/hexeditorex.h"

#include <QApplication>
#include <QBuffer>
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
  std::vector<double> overwrite, insert, overwriteKey, insertKey;
  bool missingPaint = false;
} samples;

std::unique_ptr<THexEditorEx> MakeEditor(TPaintCounter &counter) {
  auto ed = std::make_unique<THexEditorEx>();
  ed->resize(EditorWidth, EditorHeight);
  QByteArray bytes(DataSize, '\x5A');
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ed->LoadFromStream(buffer);
  }
  ed->show();
  ed->activateWindow();
  ed->setFocus();
  ed->viewport()->installEventFilter(&counter);
  QCoreApplication::processEvents();
  return ed;
}

// Types keys digits at the first digit of byte 0, each one timed from the
// key event to the end of the repaint it caused.
void TypeAtStart(THexEditorEx &ed, TPaintCounter &counter, std::vector<double> &out, std::vector<double> &key) {
  static const char digits[] = "123456789ABCDEF";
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
    out.push_back(Ms(Clock::now() - start));
    if (counter.Paints == paintsBefore)
      samples.missingPaint = true;
  }
}

void BM_TypeDigitOverwrite(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    TPaintCounter counter;
    auto ed = MakeEditor(counter);
    state.ResumeTiming();
    TypeAtStart(*ed, counter, samples.overwrite, samples.overwriteKey);
    state.PauseTiming();
    if (ed->DataSize() != DataSize || ed->UndoStorage().StepCount() != Keystrokes)
      state.SkipWithError("overwrite typing did not change one byte per key");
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
    TypeAtStart(*ed, counter, samples.insert, samples.insertKey);
    state.PauseTiming();
    if (ed->DataSize() != DataSize + Keystrokes)
      state.SkipWithError("insert typing did not insert one byte per key");
    ed.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_TypeDigitOverwrite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeDigitInsert)->Iterations(1)->Unit(benchmark::kMillisecond);

void Target(const char *name, const std::vector<double> &v, const std::vector<double> &key, double bound) {
  const double median = Median(v);
  const double slowest = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
  const bool ok = !v.empty() && median <= bound && !samples.missingPaint;
  failed = failed || !ok;
  std::printf("TARGET %s: %.4g ms median of %zu (slowest %.3g ms), target <= %.3g ms: %s\n", name, median, v.size(),
              slowest, bound, ok ? "ok" : "MISS");
  std::printf("  (key handling alone, without the repaint: %.3g ms median)\n", Median(key));
}

} // namespace

int main(int argc, char **argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty())
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n");
  if (samples.missingPaint)
    std::printf("  (a keystroke caused no repaint: the figures do not include painting)\n");
  Target("overwrite-mode hex digit at 0 of 256 MiB, key event to repainted row", samples.overwrite,
         samples.overwriteKey, 2.0);
  Target("insert-mode hex digit at 0 of 256 MiB, key event to repainted rows", samples.insert, samples.insertKey, 2.0);
  return failed ? 1 : 0;
}
