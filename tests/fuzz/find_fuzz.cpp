// SPDX-License-Identifier: GPL-3.0-or-later
// The find engine against a plain scan: the same first match (or none) for
// any data, pattern, window and comparison table, with and without the
// progress callback, whose percentages only grow and stay within 0..100.
#include "fuzzcheck.h"
#include "hexedit/model/codepages.h"
#include "hexedit/model/search.h"
#include "separatepieces.h"

#include <algorithm>
#include <vector>

namespace {

qint64 PlainFind(const std::vector<std::uint8_t> &data, const std::vector<std::uint8_t> &pattern, qint64 start,
                 qint64 end, const THexTable &table) {
  const auto size = qint64(data.size()), m = qint64(pattern.size());
  end = std::min(end, size - 1);
  for (qint64 p = std::max<qint64>(start, 0); p + m - 1 <= end; ++p) {
    qint64 i = 0;
    while (i < m && pattern[std::size_t(i)] == table[data[std::size_t(p + i)]])
      ++i;
    if (i == m)
      return p;
  }
  return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size) {
  fuzz::TInput in(bytes, size);
  const bool fold = in.Byte() & 1;
  // Small alphabets make matches and near-matches common.
  const int alphabet = 1 + in.Below(256);
  const auto m = std::size_t(1 + in.Below(12));
  const std::uint8_t *raw = nullptr;
  std::vector<std::uint8_t> pattern(m);
  for (auto &b : pattern)
    b = std::uint8_t(in.Byte() % alphabet);
  const qint64 start = in.Below(2000) - 2;
  const qint64 end = in.Below(3000) - 2;
  const std::size_t n = in.Rest(raw);
  std::vector<std::uint8_t> data(raw, raw + n);
  for (auto &b : data)
    b = std::uint8_t(b % alphabet);

  THexTable table{};
  for (int b = 0; b < 256; ++b)
    table[std::size_t(b)] = fold ? codepages::AnsiLower(std::uint8_t(b)) : std::uint8_t(b);
  if (fold)
    for (auto &b : pattern)
      b = codepages::AnsiLower(b);

  const qint64 expected = start < 0 ? -2 : PlainFind(data, pattern, start, end, table);
  int last = -1;
  bool ordered = true;
  const THexFindProgress progress = [&](int percent) {
    ordered = ordered && percent >= last && percent >= 0 && percent <= 100;
    last = percent;
    return false;
  };
  for (const THexFindProgress *callback : {static_cast<const THexFindProgress *>(nullptr), &progress}) {
    qint64 found;
    try {
      found = HexFind(data, pattern, start, end, table, callback ? *callback : THexFindProgress{});
    } catch (const std::exception &) {
      // Only a start before the data, in a window that could hold a match.
      FUZZ_CHECK(start < 0 && HexFindWindowFits(qint64(n), qint64(m), start, end));
      continue;
    }
    if (start < 0)
      FUZZ_CHECK(found == -1 && !HexFindWindowFits(qint64(n), qint64(m), start, end));
    else
      FUZZ_CHECK(found == expected);
  }
  FUZZ_CHECK(ordered);
  // The same data in pieces of a few bytes, some shorter than the pattern,
  // each in memory of its own with the pattern's last byte behind it: a
  // match across pieces is found as in one piece, and a read past a piece
  // neither completes a near-match nor goes unreported by the sanitizer.
  if (start >= 0) {
    std::vector<qint64> cuts{0};
    const qint64 longest = 1 + alphabet % 9;
    while (cuts.back() < qint64(n))
      cuts.push_back(std::min(qint64(n), cuts.back() + 1 + qint64(cuts.size()) % longest));
    const testpieces::TSeparatePieces pieces(data, cuts, pattern.back());
    last = -1;
    FUZZ_CHECK(HexFind(qint64(n), pieces.Source(), pattern, start, end, table, progress) == expected);
    FUZZ_CHECK(ordered);
  }
  return 0;
}
