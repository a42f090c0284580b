// SPDX-License-Identifier: GPL-3.0-or-later
// Search throughput on 256 MiB, against glibc memmem on the same buffer and
// memchr of an absent byte (the memory's speed) in the same run. Each buffer
// holds one planted needle near its end: every search must find it at its
// known position, or report not-found where the needle does not match (the
// exact search for a needle planted in another case). Prints one TARGET line
// per figure after the benchmark table.
#include "benchutil.h"
#include "hexedit/model/search.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t DataSize = size_t(256) << 20;
// Where each buffer's needle is planted: even, so that it keeps the phase of
// the periodic data.
constexpr qint64 Planted = qint64(DataSize) - 4096;
constexpr qint64 NotFound = -1;

// A text that random data does not hold, in any case.
constexpr const char *Needle = "Tarvel?!";
// What is planted in the random data: the needle in other case, found only
// when the case is ignored.
constexpr const char *PlantedNeedle = "tARVEL?!";

// Eight random bytes (none zero, so that the needle is a C string) that the
// random data does not hold: the benchmark checks that against memmem.
const char *RandomNeedle() {
  static const std::string needle = [] {
    std::mt19937_64 rng(2911);
    std::string n;
    while (n.size() < 8)
      if (const auto b = char(rng() & 0xFF); b != 0)
        n += b;
    return n;
  }();
  return needle.c_str();
}

void Plant(std::vector<std::uint8_t> &d, const char *needle) {
  std::memcpy(d.data() + Planted, needle, std::strlen(needle));
}

const std::vector<std::uint8_t> &RandomData() {
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d(DataSize);
    std::mt19937_64 rng(7);
    for (size_t i = 0; i < d.size(); i += 8) {
      const std::uint64_t v = rng();
      std::memcpy(d.data() + i, &v, 8);
    }
    // No zero byte, so that memchr of one scans this same memory; no
    // needle holds one.
    for (std::uint8_t &b : d)
      b = b == 0 ? 1 : b;
    Plant(d, PlantedNeedle);
    return d;
  }();
  return data;
}

const std::vector<std::uint8_t> &RepetitiveData() {
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d(DataSize, 'a');
    Plant(d, "aaab");
    return d;
  }();
  return data;
}

constexpr const char *PeriodicNeedle = "ababababababababababababababababababababababababababababababbbab";

// "abab..." against a 64-byte pattern of the same period that fails near its
// end: every other position is a candidate, so the linear fallback runs.
const std::vector<std::uint8_t> &PeriodicData() {
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d(DataSize);
    for (size_t i = 0; i < d.size(); ++i)
      d[i] = "ab"[i & 1];
    Plant(d, PeriodicNeedle);
    return d;
  }();
  return data;
}

struct TPrepared {
  THexSearchTables tables;
  QByteArray pattern;
};

TPrepared Prepare(THexTranslationKind kind, const char *text, bool ignoreCase) {
  THexTranslator t;
  t.SetTranslation(kind);
  TPrepared p;
  p.pattern = PrepareSearchData(t, text, ignoreCase, true, p.tables);
  return p;
}

std::span<const std::uint8_t> Span(const QByteArray &a) {
  return {reinterpret_cast<const std::uint8_t *>(a.constData()), size_t(a.size())};
}

void Memmem(benchmark::State &state, const std::vector<std::uint8_t> &data, const char *needle, qint64 expected) {
  for (auto _ : state) {
    const void *hit = memmem(data.data(), data.size(), needle, std::strlen(needle));
    benchmark::DoNotOptimize(hit);
    const qint64 at = hit ? static_cast<const std::uint8_t *>(hit) - data.data() : NotFound;
    if (at != expected) {
      state.SkipWithError(("memmem found " + std::to_string(at) + ", not " + std::to_string(expected)).c_str());
      break;
    }
  }
  state.SetBytesProcessed(qint64(state.iterations()) * qint64(data.size()));
}

void Find(benchmark::State &state, const std::vector<std::uint8_t> &data, THexTranslationKind kind, const char *needle,
          bool ignoreCase, bool progress, qint64 expected) {
  const TPrepared p = Prepare(kind, needle, ignoreCase);
  int calls = 0;
  THexFindProgress onProgress;
  if (progress)
    onProgress = [&](int) { return ++calls, false; };
  for (auto _ : state) {
    const qint32 hit = HexFind(data, Span(p.pattern), 0, qint64(data.size()) - 1, p.tables.For(ignoreCase), onProgress);
    benchmark::DoNotOptimize(hit);
    if (hit != expected) {
      state.SkipWithError(("found " + std::to_string(hit) + ", not " + std::to_string(expected)).c_str());
      break;
    }
  }
  state.SetBytesProcessed(qint64(state.iterations()) * qint64(data.size()));
}

// The memory's own speed: memchr of a byte the buffer does not hold reads
// every byte once with the C library's widest scan, over the very memory
// the random finds scan.
void BM_memchr_absent(benchmark::State &state) {
  const std::vector<std::uint8_t> &data = RandomData();
  for (auto _ : state) {
    const void *hit = std::memchr(data.data(), 0, data.size());
    benchmark::DoNotOptimize(hit);
    if (hit) {
      state.SkipWithError("memchr found a byte the data does not hold");
      break;
    }
  }
  state.SetBytesProcessed(qint64(state.iterations()) * qint64(data.size()));
}

using Kind = THexTranslationKind;

// The random data holds the needle only in other case, and no BCD text of it.
void BM_memmem_random(benchmark::State &s) { Memmem(s, RandomData(), Needle, NotFound); }
void BM_find_exact_random(benchmark::State &s) { Find(s, RandomData(), Kind::tkAsIs, Needle, false, false, NotFound); }
void BM_find_random_bytes(benchmark::State &s) {
  const std::vector<std::uint8_t> &data = RandomData();
  if (memmem(data.data(), data.size(), RandomNeedle(), 8) != nullptr) {
    s.SkipWithError("the random needle occurs in the random data");
    return;
  }
  Find(s, data, Kind::tkAsIs, RandomNeedle(), false, false, NotFound);
}
void BM_find_exact_random_progress(benchmark::State &s) {
  Find(s, RandomData(), Kind::tkAsIs, Needle, false, true, NotFound);
}
void BM_find_nocase_asis_random(benchmark::State &s) {
  Find(s, RandomData(), Kind::tkAsIs, Needle, true, false, Planted);
}
void BM_find_nocase_bcd_random(benchmark::State &s) {
  Find(s, RandomData(), Kind::tkBCD, Needle, true, false, NotFound);
}
void BM_memmem_repetitive(benchmark::State &s) { Memmem(s, RepetitiveData(), "aaab", Planted); }
void BM_find_exact_repetitive(benchmark::State &s) {
  Find(s, RepetitiveData(), Kind::tkAsIs, "aaab", false, false, Planted);
}
void BM_find_nocase_repetitive(benchmark::State &s) {
  Find(s, RepetitiveData(), Kind::tkAsIs, "AAAB", true, false, Planted);
}
void BM_memmem_periodic(benchmark::State &s) { Memmem(s, PeriodicData(), PeriodicNeedle, Planted); }
void BM_find_nocase_periodic(benchmark::State &s) {
  Find(s, PeriodicData(), Kind::tkAsIs, PeriodicNeedle, true, false, Planted);
}

#define SEARCH_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
SEARCH_BENCH(BM_memchr_absent);
SEARCH_BENCH(BM_memmem_random);
SEARCH_BENCH(BM_find_exact_random);
SEARCH_BENCH(BM_find_random_bytes);
SEARCH_BENCH(BM_find_exact_random_progress);
SEARCH_BENCH(BM_find_nocase_asis_random);
SEARCH_BENCH(BM_find_nocase_bcd_random);
SEARCH_BENCH(BM_memmem_repetitive);
SEARCH_BENCH(BM_find_exact_repetitive);
SEARCH_BENCH(BM_find_nocase_repetitive);
SEARCH_BENCH(BM_memmem_periodic);
SEARCH_BENCH(BM_find_nocase_periodic);

// Keeps the median throughput of every benchmark for the TARGET lines.
class TRecorder : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> mbPerSecond;
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.aggregate_name != "median" || run.error_occurred)
        continue;
      // Processor time: a busy machine that takes the processor away in
      // the middle of a pass slows neither side of a ratio.
      const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      mbPerSecond[run.run_name.function_name] = double(DataSize) / seconds / 1e6;
    }
  }
};

} // namespace

int main(int argc, char **argv) {
  TRecorder recorder;
  benchutil::TInterleaved interleaved(argc, argv);
  benchutil::RunCases(interleaved.count, interleaved.args.data(), &recorder);

  struct TTarget {
    const char *name, *figure, *baseline;
    double bound;
    const char *baselineName = "memmem";
  };
  const TTarget targets[] = {
      {"search_exact", "BM_find_exact_random", "BM_memmem_random", 0.5},
      // An absent 8-byte pattern of random bytes against the memory's speed.
      {"search_exact_memchr", "BM_find_random_bytes", "BM_memchr_absent", 0.8, "memchr"},
      {"search_nocase_asis", "BM_find_nocase_asis_random", "BM_memmem_random", 0.2},
      {"search_nocase_bcd", "BM_find_nocase_bcd_random", "BM_memmem_random", 0.2},
      {"search_repetitive_exact", "BM_find_exact_repetitive", "BM_memmem_repetitive", 0.1},
      {"search_repetitive_nocase", "BM_find_nocase_repetitive", "BM_memmem_repetitive", 0.1},
      // Not a target of its own: shows the worst case stays linear.
      {"search_periodic_nocase", "BM_find_nocase_periodic", "BM_memmem_periodic", 0.1},
  };
  std::printf("\n");
  for (const TTarget &t : targets) {
    const auto figure = recorder.mbPerSecond.find(t.figure);
    const auto baseline = recorder.mbPerSecond.find(t.baseline);
    if (figure == recorder.mbPerSecond.end() || baseline == recorder.mbPerSecond.end()) {
      const char *which = figure == recorder.mbPerSecond.end() ? t.figure : t.baseline;
      benchutil::Miss(t.name, std::string(which) + " filtered out or failed its check");
      continue;
    }
    const double ratio = figure->second / baseline->second;
    const bool ok = ratio >= t.bound;
    benchutil::failed = benchutil::failed || !ok;
    std::printf("TARGET %s: %.0f MB/s, %.2f x %s, target >= %.1f x %s: %s\n", t.name, figure->second, ratio,
                t.baselineName, t.bound, t.baselineName, ok ? "ok" : "MISS");
  }
  return benchutil::failed ? 1 : 0;
}
