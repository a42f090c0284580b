// SPDX-License-Identifier: GPL-3.0-or-later
// What every benchmark program shares: timing, medians, the checks of each
// case's result and the TARGET lines that scripts/bench collects. A target
// whose samples are missing (filtered out, errored, failed its check) is
// printed as a MISS line, never left out and never an ok at 0 ms.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace benchutil {

using Clock = std::chrono::steady_clock;
inline constexpr qint64 MiB = 1 << 20;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs a then b in even rounds and b then a in odd ones, so that neither
// always meets what the other leaves behind (write-back still under way, a
// warm cache).
template <class TFirst, class TSecond> void InTurn(int &round, const TFirst &a, const TSecond &b) {
  if (round++ % 2 == 0) {
    a();
    b();
  } else {
    b();
    a();
  }
}

inline double Median(std::vector<double> v) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The samples of one case, in milliseconds, or why it has none that count.
struct TSeries {
  std::vector<double> Samples;
  std::string Error;

  void Add(double ms) { Samples.push_back(ms); }
  // A wrong result voids the whole case: its figures would time other work.
  bool Check(benchmark::State &state, bool ok, const std::string &what) {
    if (!ok && Error.empty()) {
      Error = what;
      state.SkipWithError(Error.c_str());
    }
    return ok;
  }
  [[nodiscard]] double Median() const { return benchutil::Median(Samples); }
  [[nodiscard]] std::string Missing() const {
    if (!Error.empty())
      return "wrong result: " + Error;
    if (Samples.empty())
      return "no samples: filtered out or not run";
    return {};
  }
};

// The start of every program's main(): runs the cases the command line
// selects (all by default), reported to reporter when one is given. The
// program then prints its TARGET lines from what the cases recorded.
// argv with the repetitions of every case run in random turn, so that a
// stretch of the run where the machine is slower weighs on all cases; keeps
// the strings it points to.
struct TInterleaved {
  TInterleaved(int argc, char **argv) : args(argv, argv + argc) {
    args.insert(args.begin() + 1, flag);
    count = int(args.size());
  }
  char flag[44] = "--benchmark_enable_random_interleaving=true";
  std::vector<char *> args;
  int count = 0;
};

inline void RunCases(int &argc, char **argv, benchmark::BenchmarkReporter *reporter = nullptr) {
  benchmark::Initialize(&argc, argv);
  if (reporter)
    benchmark::RunSpecifiedBenchmarks(reporter);
  else
    benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// Set by any missed target; the program's exit status.
inline bool failed = false;

inline void Miss(const char *name, const std::string &why) {
  failed = true;
  std::printf("TARGET %s: no figure (%s): MISS\n", name, why.c_str());
}

// True when every series has figures; otherwise prints the target's MISS line.
inline bool Have(const char *name, std::initializer_list<const TSeries *> series) {
  for (const TSeries *s : series) {
    const std::string why = s->Missing();
    if (!why.empty()) {
      Miss(name, why);
      return false;
    }
  }
  return true;
}

// One line per target: figure, ratio to the baseline, the bound and the verdict.
inline void Target(const char *name, double figure, const char *unit, double baseline, const char *baselineName,
                   const std::string &bound, bool ok) {
  failed = failed || !ok;
  std::printf("TARGET %s: %.4g %s, %.3g x %s, target %s: %s\n", name, figure, unit,
              baseline > 0 ? figure / baseline : 0.0, baselineName, bound.c_str(), ok ? "ok" : "MISS");
}

} // namespace benchutil
