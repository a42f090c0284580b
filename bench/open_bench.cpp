// SPDX-License-Identifier: GPL-3.0-or-later
// Tarvel's --check of a 1 GiB module against reading the same file into
// fresh memory (dd with one 1 GiB block), each a process of its own,
// alternating, median of 3. The file is read once first so both find it in
// the page cache. --check must report the checksum right and dd must read
// every byte before a time counts.
#include "benchutil.h"
#include "tools/modulebuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

using namespace benchutil;

namespace {

constexpr qint64 FileSize = 1024 * MiB;

QString module;
TSeries check, plainRead;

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

void BM_CheckAgainstRead(benchmark::State &state) {
  int round = 0;
  for (auto _ : state) {
    const auto timeCheck = [&] {
      double ms = 0;
      const auto out = Run(QStringLiteral(TARVEL_PROGRAM), {QStringLiteral("--check"), module}, ms);
      if (check.Check(state, out && out->contains("checksum ok"), "--check did not find the checksum right"))
        check.Add(ms);
    };
    const auto timeRead = [&] {
      double ms = 0;
      const auto out = Run(QStringLiteral("dd"),
                           {QStringLiteral("if=") + module, QStringLiteral("of=/dev/null"), QStringLiteral("bs=1G"),
                            QStringLiteral("iflag=fullblock")},
                           ms);
      // dd names the bytes it copied on its standard error.
      if (plainRead.Check(state, out && out->contains(QByteArray::number(FileSize) + " bytes"),
                          "dd did not read it all"))
        plainRead.Add(ms);
    };
    InTurn(round, timeCheck, timeRead);
  }
}

BENCHMARK(BM_CheckAgainstRead)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QTemporaryDir dir(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/open-XXXXXX"));
  modulebuilder::TModuleOptions options;
  options.TrailingBytes = 0;
  const qint64 small = modulebuilder::Build(options).Image.size();
  options.TrailingBytes = int(FileSize - small);
  module = dir.filePath(QStringLiteral("big.mod"));
  {
    QFile f(module);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(modulebuilder::Build(options).Image) != FileSize) {
      Miss("check_1GiB", "cannot write the module");
      return 1;
    }
  }
  {
    // Into the page cache.
    QFile f(module);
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
  return failed ? 1 : 0;
}
