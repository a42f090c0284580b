// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a 512 MiB module as the window's Save does (the atomic write with
// its progress reports, synced to the disk before it replaces the file)
// against dd conv=fsync of the same bytes, side by side in each round. Both
// write a new file in the same folder on the disk; every written file is
// compared with the module before its time counts.
#include "benchutil.h"
#include "module/moduledocument.h"
#include "tools/modulebuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

using namespace benchutil;

namespace {

constexpr qint64 ModuleSize = 512 * MiB;

QString folder;
TSeries save, dd;

bool SameAs(const QString &path, const QByteArray &image) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() != image.size())
    return false;
  constexpr qint64 Block = 16 * MiB;
  QByteArray buffer(Block, Qt::Uninitialized);
  for (qint64 at = 0; at < image.size();) {
    const qint64 n = f.read(buffer.data(), Block);
    if (n <= 0 || std::memcmp(buffer.constData(), image.constData() + at, size_t(n)) != 0)
      return false;
    at += n;
  }
  return true;
}

void BM_SaveAgainstDd(benchmark::State &state) {
  modulebuilder::TModuleOptions options;
  options.TrailingBytes = 0;
  const qint64 small = modulebuilder::Build(options).Image.size();
  options.TrailingBytes = int(ModuleSize - small) & ~3;
  module::TModuleDocument document;
  const QString source = folder + QStringLiteral("/source.mod");
  {
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly) || f.write(modulebuilder::Build(options).Image) <= 0) {
      state.SkipWithError("cannot write the source module");
      return;
    }
  }
  document.Read(source);
  const QString saved = folder + QStringLiteral("/saved.mod"), copied = folder + QStringLiteral("/dd.mod");
  int round = 0;
  for (auto _ : state) {
    int reports = 0;
    const auto timeSave = [&] {
      QFile::remove(saved);
      const auto t0 = Clock::now();
      const bool written = document.SaveTo(saved, [&](int) { return ++reports, false; });
      const double ms = Ms(Clock::now() - t0);
      if (save.Check(state, written && reports > 2 && SameAs(saved, document.Image()), "the save's file"))
        save.Add(ms);
    };
    const auto timeDd = [&] {
      QFile::remove(copied);
      const auto t0 = Clock::now();
      const int rc = QProcess::execute(
          QStringLiteral("dd"), {QStringLiteral("if=") + source, QStringLiteral("of=") + copied,
                                 QStringLiteral("bs=8M"), QStringLiteral("conv=fsync"), QStringLiteral("status=none")});
      const double ms = Ms(Clock::now() - t0);
      if (dd.Check(state, rc == 0 && SameAs(copied, document.Image()), "dd's file"))
        dd.Add(ms);
    };
    InTurn(round, timeSave, timeDd);
  }
}

BENCHMARK(BM_SaveAgainstDd)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  // On the disk beside the program: a folder in memory would make the sync
  // free.
  QTemporaryDir dir(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/save-XXXXXX"));
  if (!dir.isValid()) {
    Miss("save_module_512MiB", "no folder to write in");
    return 1;
  }
  folder = dir.path();
  RunCases(argc, argv);
  std::printf("\n");
  if (Have("save_module_512MiB", {&save, &dd})) {
    const double s = save.Median(), d = dd.Median();
    Target("save_module_512MiB", s, "ms", d, "dd conv=fsync", "<= 1.5 x dd conv=fsync, median of 3", s <= 1.5 * d);
  }
  return failed ? 1 : 0;
}
