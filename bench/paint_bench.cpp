// Painting speed of the hex editor control, rendered offscreen into an
// image: a full repaint of a 1600 x 1000 viewport on 4 KiB and on 256 MiB of
// data (the cost must not depend on the data size), the same after
// scrolling to the end of 256 MiB, and the repaint of the one row a byte
// change invalidates. Prints one TARGET line per figure.
#include "benchutil.h"
#include "hexedit/ext/hexeditorex.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace benchutil;
const QSize Viewport(1600, 1000);

std::map<std::string, std::vector<double>> samples; // ms per case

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
  editor->SetCaretPosition(0x25, 0);
  editor->SelectRange(0x30, 0x5F);
  for (qint32 p = 0x40; p < 0x48; ++p)
    editor->SetByteModified(p, true);
  return editor;
}

void Render(benchmark::State &state, THexEditorEx &editor, const QRect &rect, const char *name) {
  QImage image(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  if (const char *dump = std::getenv("TARVEL_PAINT_DUMP")) {
    editor.viewport()->render(&image);
    image.save(QString::fromLocal8Bit(dump) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
  }
  for (auto _ : state) {
    const auto t0 = Clock::now();
    editor.viewport()->render(&image, rect.topLeft(), QRegion(rect));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    samples[name].push_back(ms);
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

#define PAINT_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->MinTime(1.0)
PAINT_BENCH(BM_full_repaint_4KiB);
PAINT_BENCH(BM_full_repaint_256MiB);
PAINT_BENCH(BM_full_repaint_256MiB_at_end);
PAINT_BENCH(BM_full_repaint_256MiB_full_width);
PAINT_BENCH(BM_one_row_repaint_256MiB);


} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n");
  const double small = Median(samples["full4k"]), large = Median(samples["full256m"]);
  const double end = Median(samples["end256m"]), wide = Median(samples["wide256m"]);
  const double row = Median(samples["row256m"]);
  if (small > 0)
    Target("full repaint 1600x1000, 4 KiB, median", small, "ms", 8.0, "8 ms", "<= 8 ms", small <= 8.0);
  if (large > 0)
    Target("full repaint 1600x1000, 256 MiB, median", large, "ms", small, "4 KiB repaint",
           "<= 8 ms and within 20% of 4 KiB", large <= 8.0 && (small <= 0 || large <= 1.2 * small));
  if (end > 0)
    Target("full repaint 1600x1000 scrolled to the end of 256 MiB, median", end, "ms", small, "4 KiB repaint",
           "<= 8 ms", end <= 8.0);
  if (wide > 0)
    Target("full repaint 1600x1000, 256 MiB, bytes per row filling the width, median", wide, "ms", small,
           "4 KiB repaint", "<= 8 ms", wide <= 8.0);
  if (row > 0)
    Target("repaint of one row (a one-byte change), 256 MiB, median", row, "ms", large, "full repaint",
           "<= 0.2 x full repaint", large <= 0 || row <= 0.2 * large);
  return failed ? 1 : 0;
}
