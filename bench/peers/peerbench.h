// SPDX-License-Identifier: GPL-3.0-or-later
// The side-by-side benchmark shared by Tarvel's program and the other
// editors' programs: the generated data, the workloads, their timing and the
// checks of every result. Each program only adapts one editor's data model
// to TPeer and calls Run; so every editor does the same work on the same
// bytes and is checked the same way. Plain C++ and Google Benchmark only:
// the programs link Qt 6, Qt 5 or GTK 4.
//
// Output, one line per workload: "RESULT <key> <ms>", "RESULT <key> n/a", or
// "RESULT <key> over <seconds>" for a workload stopped at the cap (--cap,
// seconds of CPU time; that ends the program, and the workloads after it
// report n/a). A failed check ends the program with status 1 before any
// figure is shown.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace peerbench {

inline constexpr std::int64_t MiB = 1 << 20;
inline constexpr std::int64_t LoadSize = 256 * MiB;
inline constexpr std::int64_t EditSize = 64 * MiB;
inline constexpr std::int64_t BlockSize = MiB;
inline constexpr int ScatteredCount = 1000;
inline constexpr std::int64_t ChunkSize = MiB;

// Absent from the data, exactly and ignoring case: the text never holds a
// digit, and the one place that holds this word with a digit (the marker
// below) holds another digit.
inline constexpr char AbsentPattern[] = "QuIxOtE7";
inline constexpr int PatternLength = 8;
// Planted once, near the end of the file: a find that stops early misses it.
inline constexpr char Marker[] = "qUiXoTe8";
inline constexpr std::int64_t MarkerAt = LoadSize - 64;

// ---------------------------------------------------------------- the data

inline std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// What a disk image holds: random-looking blocks, empty blocks and text.
enum class TBlockKind { Random, Zero, Text };
inline constexpr std::int64_t GenBlock = 4096;

inline TBlockKind KindOfBlock(std::int64_t block) {
  const auto k = Mix(std::uint64_t(block) ^ 0x7A72'7665'6C00ull) % 8;
  return k < 4 ? TBlockKind::Random : k < 6 ? TBlockKind::Zero : TBlockKind::Text;
}

inline void FillBlock(std::uint8_t *out, std::int64_t block) {
  std::uint64_t h = Mix(std::uint64_t(block) ^ 0x7A72'7665'6C00ull);
  switch (KindOfBlock(block)) {
  case TBlockKind::Random:
    for (std::int64_t i = 0; i < GenBlock; i += 8) {
      h = Mix(h);
      std::memcpy(out + i, &h, 8);
    }
    break;
  case TBlockKind::Zero:
    std::memset(out, 0, GenBlock);
    break;
  case TBlockKind::Text: {
    static const char *const words[] = {"sector", "head",    "spare",    "reallocated", "seek",      "error",
                                        "rate",   "quixote", "quixotic", "module",      "service",   "area",
                                        "the",    "of",      "drive",    "log",         "attribute", "value",
                                        "worst",  "raw",     "power",    "cycle",       "pending",   "offline"};
    std::int64_t i = 0;
    bool sentenceStart = true;
    while (i < GenBlock) {
      h = Mix(h);
      const char *w = words[h % (sizeof words / sizeof *words)];
      for (std::int64_t k = 0; w[k] && i < GenBlock; ++k, ++i)
        out[i] = std::uint8_t(k == 0 && sentenceStart ? w[k] - 'a' + 'A' : w[k]);
      sentenceStart = (h >> 32) % 7 == 0;
      if (sentenceStart && i < GenBlock)
        out[i++] = '.';
      if (i < GenBlock)
        out[i++] = (h >> 40) % 11 == 0 ? '\n' : ' ';
    }
    break;
  }
  }
}

// Bytes [offset, offset + count) of the generated file.
inline void FillRange(std::uint8_t *out, std::int64_t offset, std::int64_t count) {
  std::uint8_t block[GenBlock];
  std::int64_t done = 0;
  while (done < count) {
    const std::int64_t at = offset + done;
    const std::int64_t b = at / GenBlock, inBlock = at % GenBlock;
    const std::int64_t n = std::min(GenBlock - inBlock, count - done);
    if (inBlock == 0 && n == GenBlock) {
      FillBlock(out + done, b);
    } else {
      FillBlock(block, b);
      std::memcpy(out + done, block + inBlock, size_t(n));
    }
    done += n;
  }
  // The marker, where the range covers it.
  for (std::int64_t k = 0; k < PatternLength; ++k)
    if (MarkerAt + k >= offset && MarkerAt + k < offset + count)
      out[MarkerAt + k - offset] = std::uint8_t(Marker[k]);
}

inline std::vector<std::uint8_t> Generate(std::int64_t size) {
  std::vector<std::uint8_t> v(static_cast<size_t>(size));
  FillRange(v.data(), 0, size);
  return v;
}

// The scattered positions and values: the same sequence for every editor.
struct TScatter {
  std::int64_t Position;
  std::uint8_t Value;
};

// One-byte inserts into size bytes: insert i goes to [0, size + i].
inline std::vector<TScatter> ScatteredInserts(std::int64_t size) {
  std::vector<TScatter> v;
  std::uint64_t h = 0x1257;
  for (int i = 0; i < ScatteredCount; ++i) {
    h = Mix(h);
    v.push_back({std::int64_t(h % std::uint64_t(size + i + 1)), std::uint8_t(h >> 56)});
  }
  return v;
}

// One-byte overwrites in size bytes.
inline std::vector<TScatter> ScatteredEdits(std::int64_t size) {
  std::vector<TScatter> v;
  std::uint64_t h = 0xED17;
  for (int i = 0; i < ScatteredCount; ++i) {
    h = Mix(h);
    v.push_back({std::int64_t(h % std::uint64_t(size)), std::uint8_t(h >> 56)});
  }
  return v;
}

// Where each insert's byte ends up: its position, moved up by every later
// insert at or before it.
inline std::vector<std::int64_t> FinalPlaces(const std::vector<TScatter> &inserts) {
  const size_t n = inserts.size();
  std::vector<std::int64_t> final(n);
  for (size_t i = 0; i < n; ++i) {
    std::int64_t p = inserts[i].Position;
    for (size_t j = i + 1; j < n; ++j)
      if (inserts[j].Position <= p)
        ++p;
    final[i] = p;
  }
  return final;
}

// The data after the inserts, worked out without inserting.
inline std::vector<std::uint8_t> AfterInserts(const std::vector<std::uint8_t> &data,
                                              const std::vector<TScatter> &inserts) {
  const auto final = FinalPlaces(inserts);
  std::vector<std::uint8_t> out(data.size() + inserts.size());
  std::vector<bool> taken(out.size(), false);
  for (size_t i = 0; i < inserts.size(); ++i) {
    out[size_t(final[i])] = inserts[i].Value;
    taken[size_t(final[i])] = true;
  }
  size_t from = 0;
  for (size_t k = 0; k < out.size(); ++k)
    if (!taken[k])
      out[k] = data[from++];
  return out;
}

// ---------------------------------------------------------------- the editor

// One editor's data model. Positions and sizes in bytes.
class TPeer {
public:
  virtual ~TPeer() = default;
  // Loads the file into a new model, replacing any.
  virtual void Load(const std::string &path) = 0;
  // A new model holding these bytes, with no undo history (not timed).
  virtual void Reset(const std::vector<std::uint8_t> &data) = 0;
  virtual std::int64_t Size() = 0;
  virtual void Read(std::uint8_t *dest, std::int64_t offset, std::int64_t count) = 0;
  // Writes the whole data to a new file, the editor's way of saving.
  virtual void Save(const std::string &path) = 0;
  // First position of the pattern, -1 when absent.
  virtual std::int64_t Find(const char *pattern, int length) = 0;
  virtual bool HasFindIgnoreCase() const { return true; }
  virtual std::int64_t FindIgnoreCase(const char *pattern, int length) = 0;
  // Edits as the user makes them: with undo where the model has it.
  virtual void Insert(std::int64_t offset, const std::uint8_t *data, std::int64_t count) = 0;
  virtual void Overwrite(std::int64_t offset, std::uint8_t value) = 0;
  virtual bool HasUndo() const { return true; }
  virtual void Undo() = 0;
  virtual void Close() = 0;
};

// ---------------------------------------------------------------- checks

[[noreturn]] inline void Fail(const std::string &what) {
  std::fprintf(stderr, "CHECK FAILED: %s\n", what.c_str());
  std::fflush(stdout);
  std::exit(1);
}

inline void Check(bool ok, const std::string &what) {
  if (!ok)
    Fail(what);
}

// The model holds exactly these bytes, read back in chunks.
inline void CheckContents(TPeer &peer, std::int64_t size,
                          const std::function<void(std::uint8_t *, std::int64_t, std::int64_t)> &expected,
                          const std::string &what) {
  Check(peer.Size() == size, what + ": size " + std::to_string(peer.Size()) + ", expected " + std::to_string(size));
  std::vector<std::uint8_t> got(static_cast<size_t>(ChunkSize)), want(static_cast<size_t>(ChunkSize));
  for (std::int64_t at = 0; at < size; at += ChunkSize) {
    const std::int64_t n = std::min(ChunkSize, size - at);
    peer.Read(got.data(), at, n);
    expected(want.data(), at, n);
    if (std::memcmp(got.data(), want.data(), size_t(n)) != 0)
      Fail(what + ": bytes differ in the chunk at " + std::to_string(at));
  }
}

inline void CheckContents(TPeer &peer, const std::vector<std::uint8_t> &data, const std::string &what) {
  CheckContents(
      peer, std::int64_t(data.size()),
      [&](std::uint8_t *out, std::int64_t at, std::int64_t n) { std::memcpy(out, data.data() + at, size_t(n)); }, what);
}

// The model's size is right and the bytes around each place are: a whole
// read-back can take minutes on a model that reads byte by byte.
inline void CheckAround(TPeer &peer, const std::vector<std::uint8_t> &data, const std::vector<std::int64_t> &places,
                        const std::string &what) {
  constexpr std::int64_t Reach = 16;
  Check(peer.Size() == std::int64_t(data.size()), what + ": size " + std::to_string(peer.Size()));
  std::uint8_t got[2 * Reach + 1];
  for (const std::int64_t p : places) {
    const std::int64_t from = std::max<std::int64_t>(0, p - Reach);
    const std::int64_t to = std::min<std::int64_t>(std::int64_t(data.size()), p + Reach + 1);
    peer.Read(got, from, to - from);
    if (std::memcmp(got, data.data() + from, size_t(to - from)) != 0)
      Fail(what + ": bytes differ around " + std::to_string(p));
  }
}

inline bool FoldEqual(const std::uint8_t *a, const char *b, int n) {
  for (int i = 0; i < n; ++i) {
    const auto fa = std::uint8_t(a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i]);
    const auto fb = std::uint8_t(b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i]);
    if (fa != fb)
      return false;
  }
  return true;
}

// ---------------------------------------------------------------- the run

// The process's CPU time, all threads: on a machine shared with other work
// the wall clock measures the neighbours as much as the editor.
inline double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One repetition of each workload: its CPU time in milliseconds, or NotAvailable
// when the editor lacks the operation. Every result is checked first.
inline constexpr double NotAvailable = -1;

class TRun {
public:
  TRun(TPeer &peer, std::string path) : peer_(peer), path_(std::move(path)) {}

  double LoadFile() {
    peer_.Close();
    loaded_ = false;
    const double ms = Time([&] { peer_.Load(path_); });
    loaded_ = true;
    CheckContents(peer_, LoadSize, FillRange, "load");
    return ms;
  }

  double FindAbsent() {
    EnsureLoaded();
    // The marker near the end is found where it is: the find scans it all.
    const std::int64_t marker = peer_.Find(Marker, PatternLength);
    Check(marker == MarkerAt, "find of the marker: " + std::to_string(marker));
    std::int64_t found = 0;
    const double ms = Time([&] { found = peer_.Find(AbsentPattern, PatternLength); });
    Check(found == -1, "find of the absent pattern: " + std::to_string(found));
    return ms;
  }

  double FindAbsentIgnoreCase() {
    if (!peer_.HasFindIgnoreCase())
      return NotAvailable;
    EnsureLoaded();
    // The marker in other case is found at the marker, so case is ignored
    // all the way to the end.
    const std::int64_t marker = peer_.FindIgnoreCase("QUIXOTE8", PatternLength);
    Check(marker == MarkerAt, "ignore-case find of the marker: " + std::to_string(marker));
    std::int64_t found = 0;
    const double ms = Time([&] { found = peer_.FindIgnoreCase(AbsentPattern, PatternLength); });
    Check(found == -1, "ignore-case find of the absent pattern: " + std::to_string(found));
    return ms;
  }

  double InsertsThenFind() {
    const auto &data = EditData();
    const auto inserts = ScatteredInserts(EditSize);
    peer_.Reset(data);
    loaded_ = false;
    std::int64_t found = 0;
    const double ms = Time([&] {
      for (const TScatter &s : inserts)
        peer_.Insert(s.Position, &s.Value, 1);
      found = peer_.Find(AbsentPattern, PatternLength);
    });
    Check(found == -1, "find after the inserts: " + std::to_string(found));
    CheckAround(peer_, AfterInserts(data, inserts), FinalPlaces(inserts), "after the scattered inserts");
    return ms;
  }

  double BlockInsertUndo() {
    if (!peer_.HasUndo())
      return NotAvailable;
    const auto &data = EditData();
    std::vector<std::uint8_t> block(static_cast<size_t>(BlockSize));
    for (size_t i = 0; i < block.size(); ++i)
      block[i] = std::uint8_t(Mix(i) >> 56);
    const std::int64_t middle = EditSize / 2;
    peer_.Reset(data);
    loaded_ = false;
    const double insert = Time([&] { peer_.Insert(middle, block.data(), BlockSize); });
    // The block is in the middle, the tail behind it.
    Check(peer_.Size() == EditSize + BlockSize, "size after the block insert");
    std::vector<std::uint8_t> got(static_cast<size_t>(BlockSize + 1));
    peer_.Read(got.data(), middle, BlockSize + 1);
    Check(std::memcmp(got.data(), block.data(), block.size()) == 0 && got.back() == data[size_t(middle)],
          "bytes after the block insert");
    const double undo = Time([&] { peer_.Undo(); });
    CheckContents(peer_, data, "after undoing the block insert");
    return insert + undo;
  }

  double SaveAfterEdits() {
    const auto edits = ScatteredEdits(LoadSize);
    peer_.Close();
    peer_.Load(path_);
    for (const TScatter &e : edits)
      peer_.Overwrite(e.Position, e.Value);
    loaded_ = false;
    const std::string saved = path_ + ".saved";
    const double ms = Time([&] { peer_.Save(saved); });
    FILE *f = std::fopen(saved.c_str(), "rb");
    Check(f != nullptr, "saved file " + saved);
    std::vector<std::uint8_t> got(static_cast<size_t>(ChunkSize)), want(static_cast<size_t>(ChunkSize));
    for (std::int64_t at = 0; at < LoadSize; at += ChunkSize) {
      FillRange(want.data(), at, ChunkSize);
      for (const TScatter &e : edits)
        if (e.Position >= at && e.Position < at + ChunkSize)
          want[size_t(e.Position - at)] = e.Value;
      if (std::fread(got.data(), 1, got.size(), f) != got.size() || got != want)
        Fail("saved file after the edits differs in the chunk at " + std::to_string(at));
    }
    Check(std::fgetc(f) == EOF, "saved file is longer than the data");
    std::fclose(f);
    std::remove(saved.c_str());
    return ms;
  }

private:
  // Times f; returns milliseconds of CPU time.
  template <class F> static double Time(F &&f) {
    const double start = CpuMs();
    f();
    return CpuMs() - start;
  }

  void EnsureLoaded() {
    if (!loaded_) {
      peer_.Load(path_);
      loaded_ = true;
    }
  }

  const std::vector<std::uint8_t> &EditData() {
    if (editData_.empty())
      editData_ = Generate(EditSize);
    return editData_;
  }

  TPeer &peer_;
  std::string path_;
  bool loaded_ = false;
  std::vector<std::uint8_t> editData_;
};

inline int WriteDataFile(const char *path) {
  FILE *f = std::fopen(path, "wb");
  if (!f)
    return 1;
  std::vector<std::uint8_t> chunk(static_cast<size_t>(ChunkSize));
  for (std::int64_t at = 0; at < LoadSize; at += ChunkSize) {
    FillRange(chunk.data(), at, ChunkSize);
    if (std::fwrite(chunk.data(), 1, chunk.size(), f) != chunk.size()) {
      std::fclose(f);
      return 1;
    }
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

// A workload whose one repetition takes longer than this is not repeated:
// some models take minutes where others take milliseconds.
inline constexpr double RepeatBelowMs = 20000;

// Stops the program when the running workload has used more than the cap of
// CPU time: some models take tens of minutes where others take milliseconds.
// It reports what has finished, the workload stopped and the ones not run.
class TWatchdog {
public:
  using TReport = std::function<void(const std::string &running)>;
  TWatchdog(double capSeconds, TReport report) : cap_(capSeconds), report_(std::move(report)) {
    thread_ = std::thread([this] { Watch(); });
  }
  ~TWatchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Start(const std::string &name) {
    std::lock_guard lock(mutex_);
    running_ = name;
    startMs_ = CpuMs();
  }
  void Stop() {
    std::lock_guard lock(mutex_);
    running_.clear();
  }

private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!done_) {
      wake_.wait_for(lock, std::chrono::milliseconds(500));
      if (!running_.empty() && CpuMs() - startMs_ > cap_ * 1000) {
        report_(running_);
        std::fflush(stdout);
        _exit(0);
      }
    }
  }

  double cap_;
  TReport report_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::string running_;
  double startMs_ = 0;
  std::thread thread_;
};

// Usage: <program> --generate FILE | <program> FILE [--repetitions N] [--cap SECONDS] [benchmark options]
inline int Run(TPeer &peer, int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--generate") == 0)
    return WriteDataFile(argv[2]);
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s --generate FILE | %s FILE [--repetitions N] [--cap SECONDS]\n", argv[0], argv[0]);
    return 2;
  }
  TRun run(peer, argv[1]);
  int repetitions = 3;
  double capSeconds = 300;
  std::vector<char *> args{argv[0]};
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc)
      repetitions = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--cap") == 0 && i + 1 < argc)
      capSeconds = std::max(1.0, std::atof(argv[++i]));
    else
      args.push_back(argv[i]);
  }
  using Case = double (TRun::*)();
  const std::pair<const char *, Case> cases[] = {
      {"load", &TRun::LoadFile},           {"find", &TRun::FindAbsent},       {"findi", &TRun::FindAbsentIgnoreCase},
      {"inserts", &TRun::InsertsThenFind}, {"block", &TRun::BlockInsertUndo}, {"save", &TRun::SaveAfterEdits},
  };
  // The median of the repetitions, per workload; absent when not run.
  std::map<std::string, double> results;
  std::mutex resultsMutex;
  const auto print = [&](const std::string &stopped) {
    std::lock_guard lock(resultsMutex);
    for (const auto &[name, method] : cases) {
      (void)method;
      const auto it = results.find(name);
      // Workloads this process did not run (another process runs each one)
      // are not reported at all.
      if (it == results.end() && name != stopped)
        continue;
      if (name == stopped)
        std::printf("RESULT %s over %.0f\n", name, capSeconds);
      else if (it->second == NotAvailable)
        std::printf("RESULT %s n/a\n", name);
      else
        std::printf("RESULT %s %.3f\n", name, it->second);
    }
  };
  TWatchdog watchdog(capSeconds, print);
  for (const auto &[name, method] : cases)
    benchmark::RegisterBenchmark(name,
                                 [&, key = std::string(name), m = method](benchmark::State &state) {
                                   for (auto _ : state) {
                                     std::vector<double> v;
                                     watchdog.Start(key);
                                     while (int(v.size()) < repetitions) {
                                       v.push_back((run.*m)());
                                       if (v.back() == NotAvailable || v.back() > RepeatBelowMs)
                                         break;
                                     }
                                     watchdog.Stop();
                                     std::sort(v.begin(), v.end());
                                     const double median = v[v.size() / 2];
                                     {
                                       std::lock_guard lock(resultsMutex);
                                       results[key] = median;
                                     }
                                     if (median == NotAvailable)
                                       state.SkipWithError("not available");
                                     else
                                       state.SetIterationTime(median / 1000.0);
                                   }
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  peer.Close();
  print({});
  return 0;
}

} // namespace peerbench
