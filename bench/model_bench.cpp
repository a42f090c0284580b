// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the hex editor model on large data: loading, typing at the
// start of a large buffer in insert mode, inserting a large block, and the
// memory a loaded file costs. Each case checks the bytes it produced before
// its figure counts; each figure is printed as a TARGET line with its ratio
// to a baseline measured in the same run.
#include "base/bytestream.h"
#include "benchutil.h"
#include "hexedit/model/hexeditorcore.h"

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
// The size of the test file and of the buffers loaded from memory for typing; EqualsFile and
// CoreEqualsFile accept only data of exactly this size.
constexpr qint64 LoadSize = 256 * MiB;
// The size of the buffer the 1 MiB block goes into, and of the copy that serves as its baseline.
constexpr qint64 MidSize = 64 * MiB;
constexpr int Keystrokes = 1000;
constexpr std::uint8_t Filler = 0x5A; // of the buffers loaded from memory

// Samples collected by the cases, in milliseconds.
struct TSamples {
  // Each series is filled by one case; main pairs each measured series with the baseline series it
  // is compared against.
  TSeries load, plainRead, keyInsert, keyUndo, tailMove, blockInsert, blockUndo, copy64;
  // The undo storage's size right after the block insert, taken in the last round; -1 until
  // BM_BlockInsert has run.
  qint64 blockUndoBytes = -1;
} samples;

// Set by main before any case runs; it lies in main's temporary directory, so it exists until main
// returns.
QString testFile;

// The test file's byte at position i: no two MiB and no two 256-byte runs
// alike, so a shifted or truncated load shows.
std::uint8_t FileByte(qint64 i) { return std::uint8_t(i ^ (i >> 8) ^ (i >> 16) ^ (i >> 24)); }

// Writes the file's bytes for positions from to from + count - 1, so a chunk made at offset at can
// be compared with the file at that same offset.
void FillLikeFile(char *out, qint64 from, qint64 count) {
  for (qint64 k = 0; k < count; ++k)
    out[k] = char(FileByte(from + k));
}

// Writes LoadSize / MiB = 256 chunks of 1 MiB each, every one regenerated for its own offset.
void MakeTestFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    std::abort();
  std::vector<char> chunk(MiB);
  for (qint64 at = 0; at < LoadSize; at += MiB) {
    FillLikeFile(chunk.data(), at, MiB);
    f.write(chunk.data(), qint64(chunk.size()));
  }
}

// Checking the size first also covers a short read: a read that stopped early has done < LoadSize
// and fails here, before memcmp can reach bytes that were never read.
bool EqualsFile(const char *data, qint64 size) {
  if (size != LoadSize)
    return false;
  std::vector<char> chunk(MiB);
  for (qint64 at = 0; at < size; at += MiB) {
    FillLikeFile(chunk.data(), at, MiB);
    if (std::memcmp(data + at, chunk.data(), size_t(MiB)) != 0)
      return false;
  }
  return true;
}

// Reads the core back through ReadData 1 MiB at a time and compares each piece with regenerated
// file bytes, so no second 256 MiB copy is needed; LoadSize is 2^28, so the qint32 offsets fit.
bool CoreEqualsFile(const THexEditorCore &core) {
  if (core.DataSize() != LoadSize)
    return false;
  std::vector<char> data(MiB), chunk(MiB);
  for (qint64 at = 0; at < LoadSize; at += MiB) {
    core.ReadData(data.data(), qint32(at), qint32(MiB));
    FillLikeFile(chunk.data(), at, MiB);
    if (data != chunk)
      return false;
  }
  return true;
}

// True when the bytes from position on are all value.
bool BytesAre(const THexEditorCore &core, qint32 position, qint32 count, std::uint8_t value) {
  // The end is summed in 64 bits, so a position near the qint32 limit cannot wrap around and pass;
  // a range past the data gives false.
  if (position < 0 || position + qint64(count) > core.DataSize())
    return false;
  // The buffer starts as the complement of value, so bytes that ReadData leaves unwritten can
  // never pass as value; for 0x5A the fill is 0xA5.
  std::vector<std::uint8_t> bytes(size_t(count), std::uint8_t(~value));
  core.ReadData(bytes.data(), position, count);
  return std::all_of(bytes.begin(), bytes.end(), [&](std::uint8_t b) { return b == value; });
}

// Reading the same file into a plain buffer: the baseline of loading.
void BM_PlainRead(benchmark::State &state) {
  // The timed span covers allocation, open, the read loop and close; the check runs after the
  // sample is taken.
  for (auto _ : state) {
    const auto start = Clock::now();
    char *buffer = static_cast<char *>(std::malloc(size_t(LoadSize)));
    const int fd = ::open(testFile.toLocal8Bit().constData(), O_RDONLY);
    qint64 done = 0;
    while (done < LoadSize) {
      // read may return fewer bytes than asked for, so the loop continues from done; 0 (end of
      // file) or -1 ends it with done short of LoadSize, and EqualsFile then fails the case.
      const ssize_t n = ::read(fd, buffer + done, size_t(LoadSize - done));
      if (n <= 0)
        break;
      done += n;
    }
    ::close(fd);
    // Keeps the compiler from treating the filled buffer as unused.
    benchmark::DoNotOptimize(buffer);
    samples.plainRead.Add(Ms(Clock::now() - start));
    state.PauseTiming();
    samples.plainRead.Check(state, EqualsFile(buffer, done), "the plain read did not give the file");
    std::free(buffer);
    state.ResumeTiming();
  }
}

void BM_LoadFromFile(benchmark::State &state) {
  THexEditorCore core;
  for (auto _ : state) {
    state.PauseTiming();
    // Empties the core outside the timed span, so each load's sample holds LoadFromFile alone and
    // not the release of the previous round's 256 MiB.
    core.NewEmptyData();
    state.ResumeTiming();
    const auto start = Clock::now();
    core.LoadFromFile(testFile);
    samples.load.Add(Ms(Clock::now() - start));
    state.PauseTiming();
    samples.load.Check(state, CoreEqualsFile(core), "the loaded data is not the file");
    state.ResumeTiming();
  }
}

// Gives a core LoadSize or MidSize bytes, all Filler, without reading any file.
void LoadFromMemory(THexEditorCore &core, qint64 size) { LoadFromBytes(core, QByteArray(size, char(Filler))); }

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
      // Each key is a one-byte insert at position 0, which pushes all earlier keys one place up.
      core->InsertData(&key, 1, 0);
      samples.keyInsert.Add(Ms(Clock::now() - start));
    }
    state.PauseTiming();
    // After 1000 inserts the size is LoadSize + 1000, bytes 0 to 999 hold the key, the next 4096
    // are still Filler, and there is one undo step per key.
    samples.keyInsert.Check(state,
                            core->DataSize() == LoadSize + Keystrokes && BytesAre(*core, 0, Keystrokes, key) &&
                                BytesAre(*core, Keystrokes, 4096, Filler) &&
                                core->UndoStorage().StepCount() == Keystrokes,
                            "the inserted bytes or their undo steps are not there");
    state.ResumeTiming();
    for (int i = 0; i < Keystrokes; ++i) {
      const auto start = Clock::now();
      core->Undo();
      samples.keyUndo.Add(Ms(Clock::now() - start));
    }
    state.PauseTiming();
    // Every step undone: the size is back to LoadSize, the start is Filler again, and no steps
    // remain.
    samples.keyUndo.Check(
        state, core->DataSize() == LoadSize && BytesAre(*core, 0, 4096, Filler) && core->UndoStorage().StepCount() == 0,
        "undo did not restore the data");
    // Freed while paused, so releasing the buffer does not count toward the case's time.
    core.reset();
    state.ResumeTiming();
  }
}

// What an insert costs when it moves the whole tail: the baseline.
void BM_TailMove(benchmark::State &state) {
  // 16 spare bytes, so moving LoadSize bytes up by one stays inside the vector.
  std::vector<char> buffer(size_t(LoadSize + 16));
  char mark = 0;
  for (auto _ : state) {
    // The first and last bytes get values new to this round; after the move they must sit one
    // place higher, which shows the whole tail moved this time and not in an earlier round.
    buffer[0] = ++mark;
    buffer[size_t(LoadSize - 1)] = char(mark + 1);
    const auto start = Clock::now();
    std::memmove(buffer.data() + 1, buffer.data(), size_t(LoadSize));
    // Keeps the memmove from being dropped or moved past the clock read.
    benchmark::ClobberMemory();
    samples.tailMove.Add(Ms(Clock::now() - start));
    samples.tailMove.Check(state, buffer[1] == mark && buffer[size_t(LoadSize)] == char(mark + 1),
                           "the tail did not move");
  }
}

// 1 MiB inserted in the middle of 64 MiB just loaded, and its undo.
void BM_BlockInsert(benchmark::State &state) {
  // 0xC3 differs from Filler, so the block and its borders can be told apart.
  const std::vector<std::uint8_t> block(size_t(MiB), 0xC3);
  for (auto _ : state) {
    state.PauseTiming();
    auto core = std::make_unique<THexEditorCore>();
    LoadFromMemory(*core, MidSize);
    state.ResumeTiming();
    // 32 MiB, that is 33554432.
    const qint32 middle = qint32(MidSize / 2);
    auto start = Clock::now();
    core->InsertData(block.data(), qint32(block.size()), middle);
    samples.blockInsert.Add(Ms(Clock::now() - start));
    state.PauseTiming();
    // The block sits at middle, the 16 bytes on each side of it are still Filler, and the insert
    // made one undo step of nonzero size.
    samples.blockInsert.Check(state,
                              core->DataSize() == MidSize + MiB && BytesAre(*core, middle, qint32(MiB), 0xC3) &&
                                  BytesAre(*core, middle - 16, 16, Filler) &&
                                  BytesAre(*core, middle + qint32(MiB), 16, Filler) &&
                                  core->UndoStorage().StepCount() == 1 && core->UndoStorage().Size() > 0,
                              "the block or its undo step is not there");
    samples.blockUndoBytes = core->UndoStorage().Size();
    state.ResumeTiming();
    start = Clock::now();
    core->Undo();
    samples.blockUndo.Add(Ms(Clock::now() - start));
    state.PauseTiming();
    // The 32 bytes around middle, 16 on each side, are Filler again, so the block is gone with
    // nothing left between them.
    samples.blockUndo.Check(state,
                            core->DataSize() == MidSize && BytesAre(*core, middle - 16, 32, Filler) &&
                                core->UndoStorage().StepCount() == 0,
                            "undo did not remove the block");
    core.reset();
    state.ResumeTiming();
  }
}

// Copying the 64 MiB once: the baseline of the block insert.
void BM_Copy64(benchmark::State &state) {
  // The source is all 1 and the target all 0: a first byte of 1 shows the copy started, and a last
  // byte equal to this round's mark shows it finished in this round.
  std::vector<char> from(size_t(MidSize), 1), to(size_t(MidSize), 0);
  char mark = 0;
  for (auto _ : state) {
    from.back() = ++mark;
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
    samples.copy64.Add(Ms(Clock::now() - start));
    samples.copy64.Check(state, to.front() == 1 && to.back() == mark, "the copy is not complete");
  }
}

BENCHMARK(BM_PlainRead)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromFile)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TailMove)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokesAtStart)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy64)->Iterations(9)->Unit(benchmark::kMillisecond);
// Each case fixes its iteration count, so the medians rest on 7 reads and loads, 7 tail moves, 9
// copies and 9 block inserts, and on 1000 samples per keystroke round.
BENCHMARK(BM_BlockInsert)->Iterations(9)->Unit(benchmark::kMillisecond);

// The second field of statm is the resident page count; it is multiplied by the page size, and 0
// is returned when the file cannot be opened or parsed.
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
  // Taken before RunCases, in a process that has not yet touched the cases' buffers, so only this
  // one load adds to the figure.
  qint64 loaded = 0;
  bool loadedRight = false;
  {
    // The core lives in this scope only, so its memory is released before the cases run.
    THexEditorCore core;
    core.LoadFromFile(testFile);
    loaded = ResidentBytes();
    loadedRight = core.DataSize() == LoadSize;
    // Samples three bytes, the first, one past the middle and the last, against FileByte, so a
    // shifted or truncated load gives no figure.
    for (qint64 at : {qint64(0), LoadSize / 2 + 12345, LoadSize - 1})
      loadedRight = loadedRight && core.ByteAt(qint32(at)) == FileByte(at);
  }

  // Fills samples; every target below is judged from them.
  RunCases(argc, argv);

  const double n = double(LoadSize);
  std::printf("\n");
  if (Have("load_file_256MiB", {&samples.load, &samples.plainRead})) {
    const double load = samples.load.Median(), plain = samples.plainRead.Median();
    // A relative bound: the load may take at most 1.5 times the plain read of the same file in the
    // same run.
    Target("load_file_256MiB", load, "ms", plain, "plain read", "<= 1.5 x plain read", load <= 1.5 * plain);
  }
  // Single keystrokes are bound in absolute terms: a whole-tail move, the
  // cost without a gap, is shown beside them.
  if (Have("insert_byte_at_start_256MiB", {&samples.keyInsert, &samples.tailMove})) {
    const double key = samples.keyInsert.Median();
    Target("insert_byte_at_start_256MiB", key, "ms", samples.tailMove.Median(), "whole-tail move",
           "<= 1 ms (absolute), median of 1000", key <= 1.0);
    // The first insert is the slowest, so it is printed apart from the median.
    std::printf("  (slowest insert: %.3g ms: the first one moves the gap from the end to the start)\n",
                *std::max_element(samples.keyInsert.Samples.begin(), samples.keyInsert.Samples.end()));
  }
  if (Have("undo_byte_insert_256MiB", {&samples.keyUndo, &samples.tailMove})) {
    const double undo = samples.keyUndo.Median();
    Target("undo_byte_insert_256MiB", undo, "ms", samples.tailMove.Median(), "whole-tail move",
           "<= 1 ms (absolute), median of 1000", undo <= 1.0);
  }
  if (Have("insert_1MiB_in_64MiB", {&samples.blockInsert, &samples.copy64})) {
    const double block = samples.blockInsert.Median();
    Target("insert_1MiB_in_64MiB", block, "ms", samples.copy64.Median(), "64 MiB copy", "<= 5 ms (absolute)",
           block <= 5.0);
  }
  if (Have("undo_insert_1MiB", {&samples.blockUndo, &samples.copy64})) {
    const double blockUndo = samples.blockUndo.Median();
    Target("undo_insert_1MiB", blockUndo, "ms", samples.copy64.Median(), "64 MiB copy", "<= 5 ms (absolute)",
           blockUndo <= 5.0);
  }
  // A wrong load voids the memory figure, since it would measure other work.
  if (!loadedRight) {
    Miss("resident_memory_256MiB", "the loaded data is not the file");
  } else {
    // loaded is the whole process's resident size, which still includes what was resident before
    // loading; that figure is printed beside it.
    const double resident = double(loaded) / double(MiB);
    // For N = 256 MiB the bound is 1.1 × 256 + 64 = 345.6 MiB.
    const double bound = (1.1 * n + 64.0 * MiB) / double(MiB);
    char boundText[64];
    std::snprintf(boundText, sizeof boundText, "<= 1.1 N + 64 MiB = %.1f MiB", bound);
    Target("resident_memory_256MiB", resident, "MiB", n / double(MiB), "N", boundText, resident <= bound);
    std::printf("  (resident before loading: %.1f MiB)\n", double(before) / double(MiB));
  }
  // Only blockInsert is needed: a missing or failed insert means blockUndoBytes carries no figure,
  // so the target prints MISS and -1 is never judged.
  if (Have("undo_storage_1MiB_insert", {&samples.blockInsert}))
    Target("undo_storage_1MiB_insert", double(samples.blockUndoBytes), "bytes", 34.0, "step header",
           "<= 34 bytes (header only)", samples.blockUndoBytes > 0 && samples.blockUndoBytes <= 34);
  // Nonzero when any target printed MISS.
  return failed ? 1 : 0;
}
