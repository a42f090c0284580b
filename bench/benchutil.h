// What every benchmark program shares: timing, medians and the TARGET line
// that scripts/bench collects.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace benchutil {

using Clock = std::chrono::steady_clock;
inline constexpr qint64 MiB = 1 << 20;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double Median(std::vector<double> v) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Set by any missed target; the program's exit status.
inline bool failed = false;

// One line per target: figure, ratio to the baseline, the bound and the verdict.
inline void Target(const char *name, double figure, const char *unit, double baseline, const char *baselineName,
                   const std::string &bound, bool ok) {
  failed = failed || !ok;
  std::printf("TARGET %s: %.4g %s, %.3g x %s, target %s: %s\n", name, figure, unit,
              baseline > 0 ? figure / baseline : 0.0, baselineName, bound.c_str(), ok ? "ok" : "MISS");
}

} // namespace benchutil
