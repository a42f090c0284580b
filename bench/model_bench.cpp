// Benchmarks of the hex editor model on large data: loading, typing at the
// start of a large buffer in insert mode, inserting a large block, and the
// memory a loaded file costs. Each figure is printed as a TARGET line with
// its ratio to a baseline measured in the same run.
#include "benchutil.h"
#include "hexedit/model/hexeditorcore.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace benchutil;
constexpr qint64 LoadSize = 256 * MiB;
constexpr qint64 MidSize = 64 * MiB;
constexpr int Keystrokes = 1000;



// Samples collected by the cases, in milliseconds.
struct TSamples {
  std::vector<double> load, plainRead, keyInsert, keyUndo, tailMove, blockInsert, blockUndo, copy64;
  qint64 blockUndoBytes = -1;
} samples;

QString testFile;

void MakeTestFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    std::abort();
  std::vector<char> chunk(MiB);
  for (qint64 i = 0; i < LoadSize / MiB; ++i) {
    for (size_t k = 0; k < chunk.size(); k += 4096)
      chunk[k] = char(i + k);
    f.write(chunk.data(), qint64(chunk.size()));
  }
}

// Reading the same file into a plain buffer: the baseline of loading.
void BM_PlainRead(benchmark::State &state) {
  for (auto _ : state) {
    const auto start = Clock::now();
    char *buffer = static_cast<char *>(std::malloc(size_t(LoadSize)));
    const int fd = ::open(testFile.toLocal8Bit().constData(), O_RDONLY);
    qint64 done = 0;
    while (done < LoadSize) {
      const ssize_t n = ::read(fd, buffer + done, size_t(LoadSize - done));
      if (n <= 0)
        break;
      done += n;
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer);
    samples.plainRead.push_back(Ms(Clock::now() - start));
    state.PauseTiming();
    std::free(buffer);
    state.ResumeTiming();
  }
}

void BM_LoadFromFile(benchmark::State &state) {
  THexEditorCore core;
  for (auto _ : state) {
    state.PauseTiming();
    core.NewEmptyData();
    state.ResumeTiming();
    const auto start = Clock::now();
    core.LoadFromFile(testFile);
    samples.load.push_back(Ms(Clock::now() - start));
  }
}

void LoadFromMemory(THexEditorCore &core, qint64 size) {
  QByteArray bytes(size, '\x5A');
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  core.LoadFromStream(buffer);
}

// Typing in insert mode at the start of a large buffer, then undoing it all.
void BM_KeystrokesAtStart(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto core = std::make_unique<THexEditorCore>();
    LoadFromMemory(*core, LoadSize);
    core->SetInsertMode(true);
    state.ResumeTiming();
    const std::uint8_t key = 0x41;
    for (int i = 0; i < Keystrokes; ++i) {
      const auto start = Clock::now();
      core->InsertData(&key, 1, 0);
      samples.keyInsert.push_back(Ms(Clock::now() - start));
    }
    for (int i = 0; i < Keystrokes; ++i) {
      const auto start = Clock::now();
      core->Undo();
      samples.keyUndo.push_back(Ms(Clock::now() - start));
    }
    state.PauseTiming();
    if (core->DataSize() != LoadSize)
      state.SkipWithError("undo did not restore the size");
    core.reset();
    state.ResumeTiming();
  }
}

// What an insert costs when it moves the whole tail: the baseline.
void BM_TailMove(benchmark::State &state) {
  std::vector<char> buffer(size_t(LoadSize + 16));
  for (auto _ : state) {
    const auto start = Clock::now();
    std::memmove(buffer.data() + 1, buffer.data(), size_t(LoadSize));
    benchmark::ClobberMemory();
    samples.tailMove.push_back(Ms(Clock::now() - start));
  }
}

// 1 MiB inserted in the middle of 64 MiB just loaded, and its undo.
void BM_BlockInsert(benchmark::State &state) {
  const std::vector<std::uint8_t> block(size_t(MiB), 0xC3);
  for (auto _ : state) {
    state.PauseTiming();
    auto core = std::make_unique<THexEditorCore>();
    LoadFromMemory(*core, MidSize);
    state.ResumeTiming();
    auto start = Clock::now();
    core->InsertData(block.data(), qint32(block.size()), qint32(MidSize / 2));
    samples.blockInsert.push_back(Ms(Clock::now() - start));
    samples.blockUndoBytes = core->UndoStorage().Size();
    start = Clock::now();
    core->Undo();
    samples.blockUndo.push_back(Ms(Clock::now() - start));
    state.PauseTiming();
    core.reset();
    state.ResumeTiming();
  }
}

// Copying the 64 MiB once: the baseline of the block insert.
void BM_Copy64(benchmark::State &state) {
  std::vector<char> from(size_t(MidSize), 1), to(size_t(MidSize), 0);
  for (auto _ : state) {
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
    samples.copy64.push_back(Ms(Clock::now() - start));
  }
}

BENCHMARK(BM_PlainRead)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromFile)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TailMove)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokesAtStart)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy64)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockInsert)->Iterations(9)->Unit(benchmark::kMillisecond);

qint64 ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE *f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return qint64(resident) * sysconf(_SC_PAGESIZE);
}

} // namespace

int main(int argc, char **argv) {
  QTemporaryDir dir;
  testFile = dir.filePath(QStringLiteral("image.bin"));
  MakeTestFile(testFile);

  // Memory first, in a process that has not yet touched large buffers.
  const qint64 before = ResidentBytes();
  qint64 loaded = 0;
  {
    THexEditorCore core;
    core.LoadFromFile(testFile);
    loaded = ResidentBytes();
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double n = double(LoadSize);
  std::printf("\n");
  const double load = Median(samples.load), plain = Median(samples.plainRead);
  Target("LoadFromFile 256 MiB", load, "ms", plain, "plain read", "<= 1.5 x plain read", load <= 1.5 * plain);
  const double tail = Median(samples.tailMove);
  const double key = Median(samples.keyInsert), undo = Median(samples.keyUndo);
  Target("insert-mode InsertData of 1 byte at 0 of 256 MiB, median of 1000", key, "ms", tail, "whole-tail move",
         "<= 1 ms", key <= 1.0);
  if (!samples.keyInsert.empty())
    std::printf("  (slowest insert: %.3g ms: the first one moves the gap from the end to the start)\n",
                *std::max_element(samples.keyInsert.begin(), samples.keyInsert.end()));
  Target("Undo of those inserts, median of 1000", undo, "ms", tail, "whole-tail move", "<= 1 ms", undo <= 1.0);
  const double copy = Median(samples.copy64);
  const double block = Median(samples.blockInsert), blockUndo = Median(samples.blockUndo);
  Target("InsertData of 1 MiB in the middle of 64 MiB", block, "ms", copy, "64 MiB copy", "<= 5 ms", block <= 5.0);
  Target("Undo of that InsertData", blockUndo, "ms", copy, "64 MiB copy", "<= 5 ms", blockUndo <= 5.0);
  const double resident = double(loaded) / double(MiB);
  const double bound = (1.1 * n + 64.0 * MiB) / double(MiB);
  char boundText[64];
  std::snprintf(boundText, sizeof boundText, "<= 1.1 N + 64 MiB = %.1f MiB", bound);
  Target("resident memory after loading N = 256 MiB", resident, "MiB", n / double(MiB), "N", boundText,
         resident <= bound);
  std::printf("  (resident before loading: %.1f MiB)\n", double(before) / double(MiB));
  Target("undo storage after inserting 1 MiB", double(samples.blockUndoBytes), "bytes", 34.0, "step header",
         "<= 34 bytes (header only)", samples.blockUndoBytes >= 0 && samples.blockUndoBytes <= 34);
  return failed ? 1 : 0;
}
