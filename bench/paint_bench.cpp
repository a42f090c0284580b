// SPDX-License-Identifier: GPL-3.0-or-later
// Painting speed of the hex editor control, rendered offscreen into an
// image: a full repaint of a 1600 x 1000 viewport on 4 KiB and on 256 MiB of
// data (the cost must not depend on the data size), the same after
// scrolling to the end of 256 MiB, and the repaint of the one row a byte
// change invalidates. Before a case is timed, its rendering is checked: every
// byte the rendered rows show has its hex digits drawn. Prints one TARGET
// line per figure.
#include "benchutil.h"
#include "benchwidgets.h"
#include "hexedit/ext/hexeditorex.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace benchutil;
const QSize Viewport(1600, 1000);

std::map<std::string, TSeries> samples; // per case

// Cells drawn: the first-digit cell of every byte shown in the rendered rows
// holds no trace of the colour the image was cleared to, and some ink.
int DrawnCells(const THexEditorEx &editor, const QImage &image, const QRect &rect, int &expected) {
  const QRgb cleared = qRgb(255, 0, 255);
  int drawn = 0;
  expected = 0;
  const int lastRow = editor.TopRow() + editor.VisibleRowCount() - 1;
  for (int row = editor.TopRow(); row <= lastRow; ++row) {
    for (int k = 0; k < editor.BytesPerRow(); ++k) {
      const qint32 p = editor.PositionOfCell(2 + 2 * k, row);
      if (p < 0 || p >= editor.DataSize())
        break;
      const QRect cell = editor.CellRect(2 + 2 * k, row).intersected(rect);
      if (cell.isEmpty())
        break;
      ++expected;
      bool clearedSeen = false, ink = false;
      const QRgb first = image.pixel(cell.topLeft());
      for (int y = cell.top(); y <= cell.bottom() && !clearedSeen; ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
          const QRgb px = image.pixel(x, y);
          clearedSeen = clearedSeen || px == cleared;
          ink = ink || px != first;
        }
      drawn += !clearedSeen && ink;
    }
  }
  return drawn;
}

// The "Hex" page's editor, sized so that its viewport is 1600 x 1000.
std::unique_ptr<THexEditorEx> MakeEditor(qint64 size, bool autoBytesPerRow) {
  auto editor = std::make_unique<THexEditorEx>();
  editor->setFrameShape(QFrame::NoFrame);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(16);
  editor->setFont(font);
  editor->SetBytesPerColumn(1);
  editor->SetTranslation(THexTranslationKind::tkASCII);
  editor->SetShowRuler(true);
  editor->resize(Viewport);
  editor->show();
  QApplication::processEvents();
  if (editor->viewport()->size() != Viewport)
    std::fprintf(stderr, "viewport is %dx%d, not the measured size\n", editor->viewport()->width(),
                 editor->viewport()->height());
  editor->SetDataSize(size);
  // Random bytes where the view looks: the start and the last MiB.
  std::mt19937_64 rng(5);
  const qint32 head = qint32(std::min<qint64>(size, MiB));
  for (qint32 start : {qint32(0), qint32(size - head)}) {
    std::uint8_t *p = editor->DataPointer(start, head);
    for (qint32 i = 0; i < head; ++i)
      p[i] = std::uint8_t(rng());
  }
  editor->SetAutoBytesPerRow(autoBytesPerRow);
  editor->SetCaretPosition(0x25, THexSeekOrigin::soBeginning);
  editor->SelectRange(0x30, 0x5F);
  for (qint32 p = 0x40; p < 0x48; ++p)
    editor->SetByteModified(p, true);
  return editor;
}

std::map<std::string, int> cellsChecked;

void Render(benchmark::State &state, THexEditorEx &editor, const QRect &rect, const char *name) {
  QImage image(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(255, 0, 255));
  editor.viewport()->render(&image, rect.topLeft(), QRegion(rect));
  if (const char *dump = std::getenv("TARVEL_PAINT_DUMP"))
    image.save(QString::fromLocal8Bit(dump) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
  int expected = 0;
  const int drawn = DrawnCells(editor, image, rect, expected);
  cellsChecked[name] = drawn;
  TSeries &series = samples[name];
  if (!series.Check(state, expected > 0 && drawn == expected,
                    "drew " + std::to_string(drawn) + " of " + std::to_string(expected) + " cells"))
    return;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    editor.viewport()->render(&image, rect.topLeft(), QRegion(rect));
    series.Add(Ms(Clock::now() - t0));
  }
}

void BM_full_repaint_4KiB(benchmark::State &state) {
  auto editor = MakeEditor(4096, false);
  Render(state, *editor, QRect(QPoint(), Viewport), "full4k");
}

void BM_full_repaint_256MiB(benchmark::State &state) {
  auto editor = MakeEditor(256 * MiB, false);
  Render(state, *editor, QRect(QPoint(), Viewport), "full256m");
}

void BM_full_repaint_256MiB_at_end(benchmark::State &state) {
  auto editor = MakeEditor(256 * MiB, false);
  editor->SetTopRow(editor->MaxTopRow());
  Render(state, *editor, QRect(QPoint(), Viewport), "end256m");
}

void BM_full_repaint_256MiB_full_width(benchmark::State &state) {
  // Automatic bytes per row fills the whole width: the most cells there are.
  auto editor = MakeEditor(256 * MiB, true);
  Render(state, *editor, QRect(QPoint(), Viewport), "wide256m");
}

void BM_one_row_repaint_256MiB(benchmark::State &state) {
  auto editor = MakeEditor(256 * MiB, false);
  const QRect cell = editor->CellRect(2, 10);
  Render(state, *editor, QRect(0, cell.top(), Viewport.width(), cell.height()), "row256m");
}

// Five short repetitions of each, all in random turn: a stretch of the run
// where the machine is slower weighs on every case, not on one.
#define PAINT_BENCH(name)                                                                                              \
  BENCHMARK(name)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(5)->ReportAggregatesOnly(true)
PAINT_BENCH(BM_full_repaint_4KiB);
PAINT_BENCH(BM_full_repaint_256MiB);
PAINT_BENCH(BM_full_repaint_256MiB_at_end);
PAINT_BENCH(BM_full_repaint_256MiB_full_width);
PAINT_BENCH(BM_one_row_repaint_256MiB);

} // namespace

int main(int argc, char **argv) {
  TInterleaved interleaved(argc, argv);
  RunWidgetCases(interleaved.count, interleaved.args.data(), TPlatform::Offscreen);

  std::printf("\n");
  // The 4 KiB repaint has nothing in this run to be compared with: its
  // bound is absolute. The others compare with it or with the full repaint.
  TSeries &small = samples["full4k"], &large = samples["full256m"];
  if (Have("paint_full_4KiB", {&small}))
    Target("paint_full_4KiB", small.Median(), "ms", 8.0, "8 ms", "<= 8 ms (absolute)", small.Median() <= 8.0);
  if (Have("paint_full_256MiB", {&large, &small}))
    Target("paint_full_256MiB", large.Median(), "ms", small.Median(), "4 KiB repaint",
           "<= 8 ms (absolute) and <= 1.2 x 4 KiB repaint",
           large.Median() <= 8.0 && large.Median() <= 1.2 * small.Median());
  for (const auto &[name, key] :
       {std::pair{"paint_full_256MiB_at_end", "end256m"}, std::pair{"paint_full_256MiB_full_width", "wide256m"}}) {
    const TSeries &series = samples[key];
    if (Have(name, {&series, &small}))
      Target(name, series.Median(), "ms", small.Median(), "4 KiB repaint", "<= 8 ms (absolute)",
             series.Median() <= 8.0);
  }
  const TSeries &row = samples["row256m"];
  if (Have("paint_one_row_256MiB", {&row, &large}))
    Target("paint_one_row_256MiB", row.Median(), "ms", large.Median(), "full repaint", "<= 0.2 x full repaint",
           row.Median() <= 0.2 * large.Median());
  for (const auto &[name, cells] : cellsChecked)
    std::printf("  (%s: %d cells checked)\n", name.c_str(), cells);
  return failed ? 1 : 0;
}
