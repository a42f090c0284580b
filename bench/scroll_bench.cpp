// SPDX-License-Identifier: GPL-3.0-or-later
// Scrolling the hex editor control by one row on 256 MiB of data, shown
// offscreen in a 1600 x 1000 viewport: the time from the scroll to the end
// of its repaint, and the area repainted, which must stay within a few
// rows (the rows already painted are moved, not drawn again). Prints one
// TARGET line per figure.
#include "benchutil.h"
#include "benchwidgets.h"
#include "hexedit/ext/hexeditorex.h"

#include <QApplication>
#include <QPaintEvent>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace benchutil;
const QSize Viewport(1600, 1000);

std::vector<double> times;     // ms per scroll
std::vector<double> rowsDrawn; // repainted area per scroll, in rows of the viewport's width
bool wrongTop = false;

class TPaintRecorder : public QObject {
public:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
        area += qint64(r.width()) * r.height();
    return false;
  }
  qint64 area = 0;
};

void BM_one_row_scroll_256MiB(benchmark::State &state) {
  auto editor = std::make_unique<THexEditorEx>();
  editor->setFrameShape(QFrame::NoFrame);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(16);
  editor->setFont(font);
  editor->SetBytesPerColumn(1);
  editor->SetShowRuler(true);
  editor->resize(Viewport);
  editor->show();
  QApplication::processEvents();
  editor->SetDataSize(256 * MiB);
  std::uint8_t *p = editor->DataPointer(0, qint32(MiB));
  for (qint64 i = 0; i < MiB; ++i)
    p[i] = std::uint8_t(i * 7 + i / 16);
  editor->SetCaretPosition(0x25, THexSeekOrigin::soBeginning);
  editor->SelectRange(0x300, 0x5FF);

  TPaintRecorder recorder;
  editor->viewport()->installEventFilter(&recorder);
  // Whatever the set-up left to paint is painted first.
  for (int round = 0; round < 10; ++round) {
    recorder.area = 0;
    QApplication::processEvents();
    if (recorder.area == 0)
      break;
  }
  const double row = double(editor->DefaultRowHeight()) * editor->viewport()->width();
  int step = 1;
  for (auto _ : state) {
    // Down a row and back up, around the selection.
    const int top = editor->TopRow();
    step = top >= 40 ? -1 : top <= 3 ? 1 : step;
    recorder.area = 0;
    const auto t0 = Clock::now();
    editor->SetTopRow(top + step);
    QApplication::processEvents();
    times.push_back(Ms(Clock::now() - t0));
    rowsDrawn.push_back(double(recorder.area) / row);
    wrongTop = wrongTop || editor->TopRow() != top + step;
  }
  editor->viewport()->removeEventFilter(&recorder);
}

BENCHMARK(BM_one_row_scroll_256MiB)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv) {
  RunWidgetCases(argc, argv, TPlatform::Offscreen);

  std::printf("\n");
  const char *area = "scroll_one_row_area_256MiB";
  const char *speed = "scroll_one_row_256MiB";
  if (wrongTop) {
    Miss(area, "a scroll did not reach its row");
    Miss(speed, "a scroll did not reach its row");
    return 1;
  }
  if (times.empty()) {
    Miss(area, "no scroll was measured");
    Miss(speed, "no scroll was measured");
    return 1;
  }
  const double ms = Median(times);
  const double drawn = *std::max_element(rowsDrawn.begin(), rowsDrawn.end());
  Target(area, drawn, "rows", 1.0, "one row", "<= 3 rows", drawn > 0 && drawn <= 3.0);
  Target(speed, ms, "ms", 8.0, "8 ms", "<= 8 ms (absolute)", ms <= 8.0);
  return failed ? 1 : 0;
}
