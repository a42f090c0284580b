// SPDX-License-Identifier: GPL-3.0-or-later
// What the module map adds to a keystroke on the "Hex" page: one hex digit
// typed into an attribute's value byte of a 1 MiB module, timed from the key
// event until everything it caused has run, with the Structure panel and
// the tints on against both off, in the same run: windows of each kind in
// turn, so that a machine busier in one part of the run weighs on both.
// Every keystroke is checked: the byte holds the typed digit, and with the
// map on the panel already shows the new value.
#include "app/mainwindow.h"
#include "app/structurepanel.h"
#include "benchutil.h"
#include "benchwidgets.h"
#include "hexedit/ext/hexeditorex.h"
#include "tools/modulebuilder.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace benchutil;
// Keystrokes per window, and windows of each kind.
constexpr int Keystrokes = 50;
constexpr int Rounds = 8;

struct TSamples {
  std::vector<double> off, on;
  bool wrong = false;
} samples;

QString modulePath;
qint32 valueByte = 0; // the first record's current value

void WriteModule(const QString &dir) {
  const modulebuilder::TBuiltModule built = modulebuilder::Build({});
  QByteArray image = built.Image;
  image.append(QByteArray(1 * MiB - image.size(), '\0'));
  valueByte = qint32(built.ValueTableOffset) + 2 + 3;
  modulePath = dir + QStringLiteral("/21.mod");
  QFile file(modulePath);
  if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
    std::fprintf(stderr, "cannot write %s\n", qPrintable(modulePath));
}

void TypeValues(benchmark::State &state, bool mapOn, std::vector<double> &out) {
  auto window = std::make_unique<TfmMain>();
  THexEditorEx &editor = *window->heData;
  window->resize(1100, 700);
  window->show();
  window->pgcMain->setCurrentWidget(window->tsHex);
  window->tsHex->ShowStructure(mapOn);
  window->tsHex->ShowStructureTints(mapOn);
  window->OpenModule(modulePath);
  window->activateWindow();
  editor.setFocus();
  QCoreApplication::processEvents();
  TStructurePanel &panel = *window->tsHex->pnStructure;
  const THexCell cell = editor.PositionToCell(valueByte, false);
  const int field = panel.Map().Find(u"section 10/value table/attribute 01/value");
  if (mapOn && field < 0)
    samples.wrong = true;
  const bool shown = TypeDigitsAt(editor, cell.Col, cell.Row, Keystrokes, out, [&](QChar digit) {
    const std::uint8_t high = std::uint8_t(QString(digit).toInt(nullptr, 16));
    const std::uint8_t byte = editor.ByteAt(valueByte);
    return byte >> 4 == high && (!mapOn || panel.Map().Regions[size_t(field)].Value == QString::number(byte));
  });
  samples.wrong = samples.wrong || !shown;
  if (editor.Core().UndoStorage().StepCount() != Keystrokes)
    state.SkipWithError("typing did not change one byte per key");
}

void BM_TypeValueMapOffAndOn(benchmark::State &state) {
  int round = 0;
  for (auto _ : state)
    InTurn(
        round, [&] { TypeValues(state, false, samples.off); }, [&] { TypeValues(state, true, samples.on); });
}

BENCHMARK(BM_TypeValueMapOffAndOn)->Iterations(Rounds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  // The window reads and writes its settings; keep the user's out of it.
  const QTemporaryDir configHome;
  qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
  const QTemporaryDir modules;
  WriteModule(modules.path());
  RunWidgetCases(argc, argv);

  std::printf("\n");
  if (samples.wrong)
    std::printf("  (a keystroke did not reach the byte or the map: the figures are not valid)\n");
  const double off = Median(samples.off);
  const double on = Median(samples.on);
  const bool valid = !samples.wrong && !samples.off.empty() && !samples.on.empty();
  Target("keystroke_hex_page_structure_1MiB", on, "ms median", off, "the map off", "<= 1.2 x",
         valid && on <= 1.2 * off);
  return failed ? 1 : 0;
}
