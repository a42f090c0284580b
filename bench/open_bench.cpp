// SPDX-License-Identifier: GPL-3.0-or-later
// Tarvel's --check of a 1 GiB module, and a launch of the window with it
// until the Hex page has painted its bytes, against reading the same file
// into fresh memory (dd with one 1 GiB block); each a process of its own,
// alternating, median of 3. The file is read once first so all find it in
// the page cache. --check must report the checksum right, the launch must
// have painted the whole module loaded and dd must read
// every byte before a time counts.
//
// The launch runs this program again as the window (--launch-child FILE):
// the window's own start-up, as main() does it, with an event filter that
// ends the process once the hex editor has painted the module.
#include "app/application.h"
#include "app/mainwindow.h"
#include "benchutil.h"
#include "hexedit/ext/hexeditorex.h"
#include "tools/modulebuilder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace benchutil;

namespace {

constexpr qint64 FileSize = 1024 * MiB;

QString modulePath;
TSeries check, plainRead, launch, launchRead;
// The launches' largest peak resident memory, in bytes.
qint64 launchPeak = 0;
QString configHome;

// The child's largest resident memory so far, from the kernel's count.
qint64 PeakResident() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// Ends the process once the window has painted with the module open
// (the page it shows, the Hex page or the attribute list); prints the
// bytes loaded and the peak memory.
class TFirstPaint : public QObject {
public:
  explicit TFirstPaint(THexEditorEx &editor) : editor_(editor) {}
  bool Opened = false;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (Opened && !done_ && event->type() == QEvent::Paint) {
      done_ = true;
      // After this round of painting has run.
      QTimer::singleShot(0, [this] {
        std::printf("painted %lld peak %lld\n", static_cast<long long>(editor_.DataSize()),
                    static_cast<long long>(PeakResident()));
        std::fflush(stdout);
        _exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

private:
  THexEditorEx &editor_;
  bool done_ = false;
};

// The window's start-up as main() does it, with the file on the command line.
int LaunchChild(int argc, char **argv) {
  const QString file = QString::fromLocal8Bit(argv[2]);
  {
    int coreArgc = 1;
    char *coreArgv[] = {argv[0], nullptr};
    QCoreApplication core(coreArgc, coreArgv);
  }
  TApplication app(argc, argv);
  TfmMain window;
  TFirstPaint watch(*window.heData);
  app.installEventFilter(&watch);
  window.show();
  window.OpenModule(file);
  watch.Opened = true;
  return app.exec();
}

// Runs a program to its end; its standard output, or nothing when it failed.
std::optional<QByteArray> Run(const QString &program, const QStringList &arguments, double &ms) {
  QProcess p;
  p.setProcessChannelMode(QProcess::SeparateChannels);
  const auto t0 = Clock::now();
  p.start(program, arguments);
  if (!p.waitForFinished(120000))
    return std::nullopt;
  ms = Ms(Clock::now() - t0);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return std::nullopt;
  return p.readAllStandardOutput() + p.readAllStandardError();
}

// The reference: dd reading the module into fresh memory in one block.
void TimeRead(benchmark::State &state, TSeries &series) {
  double ms = 0;
  const auto out = Run(QStringLiteral("dd"),
                       {QStringLiteral("if=") + modulePath, QStringLiteral("of=/dev/null"), QStringLiteral("bs=1G"),
                        QStringLiteral("iflag=fullblock")},
                       ms);
  // dd names the bytes it copied on its standard error.
  if (series.Check(state, out && out->contains(QByteArray::number(FileSize) + " bytes"), "dd did not read it all"))
    series.Add(ms);
}

void BM_CheckAgainstRead(benchmark::State &state) {
  int round = 0;
  for (auto _ : state) {
    const auto timeCheck = [&] {
      double ms = 0;
      const auto out = Run(QStringLiteral(TARVEL_PROGRAM), {QStringLiteral("--check"), modulePath}, ms);
      if (check.Check(state, out && out->contains("checksum ok"), "--check did not find the checksum right"))
        check.Add(ms);
    };
    InTurn(round, timeCheck, [&] { TimeRead(state, plainRead); });
  }
}

BENCHMARK(BM_CheckAgainstRead)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LaunchAgainstRead(benchmark::State &state) {
  int round = 0;
  for (auto _ : state) {
    const auto timeLaunch = [&] {
      double ms = 0;
      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
      p.setProcessEnvironment(env);
      const auto t0 = Clock::now();
      p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--launch-child"), modulePath});
      const bool ended = p.waitForFinished(120000);
      ms = Ms(Clock::now() - t0);
      const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
      const bool painted = ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && out.size() == 4 &&
                           out[0] == "painted" && out[1].toLongLong() == FileSize;
      if (launch.Check(state, painted, "the window did not paint the module")) {
        launch.Add(ms);
        launchPeak = std::max(launchPeak, out[3].toLongLong());
      }
    };
    InTurn(round, timeLaunch, [&] { TimeRead(state, launchRead); });
  }
}

BENCHMARK(BM_LaunchAgainstRead)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--launch-child") == 0)
    return LaunchChild(argc, argv);
  QCoreApplication app(argc, argv);
  QTemporaryDir config;
  configHome = config.path();
  QTemporaryDir dir(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/open-XXXXXX"));
  modulebuilder::TModuleOptions options;
  options.TrailingBytes = 0;
  const qint64 small = modulebuilder::Build(options).Image.size();
  options.TrailingBytes = int(FileSize - small);
  modulePath = dir.filePath(QStringLiteral("big.mod"));
  {
    QFile f(modulePath);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(modulebuilder::Build(options).Image) != FileSize) {
      Miss("check_1GiB", "cannot write the module");
      return 1;
    }
  }
  {
    // Into the page cache.
    QFile f(modulePath);
    if (f.open(QIODevice::ReadOnly))
      while (!f.read(64 * MiB).isEmpty()) {
      }
  }
  RunCases(argc, argv);
  std::printf("\n");
  if (Have("check_1GiB", {&check, &plainRead})) {
    const double c = check.Median(), r = plainRead.Median();
    Target("check_1GiB", c, "ms", r, "read into fresh memory", "<= 1.2 x read into fresh memory, median of 3",
           c <= 1.2 * r);
  }
  if (Have("launch_window_1GiB", {&launch, &launchRead})) {
    const double l = launch.Median(), r = launchRead.Median();
    Target("launch_window_1GiB", l, "ms", r, "read into fresh memory", "<= 1.2 x read into fresh memory, median of 3",
           l <= 1.2 * r);
    // Resident memory: at most 1.1 times the file and 64 MiB.
    const double peakMiB = double(launchPeak) / double(MiB), bound = 1.1 * double(FileSize / MiB) + 64;
    Target("launch_window_1GiB_memory", peakMiB, "MiB peak", bound, "1.1 x the file + 64 MiB", "<= the bound",
           launchPeak > 0 && peakMiB <= bound);
  }
  return failed ? 1 : 0;
}
