// SPDX-License-Identifier: GPL-3.0-or-later
// The search engine. The result is that of a plain left-to-right scan that
// tries every start position in turn; the work is done by a vector scan for
// positions whose first and last bytes can be (or fold to) the pattern's
// first and last bytes, each candidate then verified through the table.
// Checking both ends skips runs of one repeated byte at memory speed, where
// memmem slows down; on processors that have it the scan is AVX2, chosen
// when the program runs. A scan that keeps failing late on periodic data falls
// back to a linear KMP pass, so no input makes the search quadratic.
#include "hexedit/model/search.h"

#include "base/exceptions.h"
#include "hexedit/model/codepages.h"

#include <algorithm>
#include <optional>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TARVEL_X86_VECTORS 1
#endif

namespace {

THexTable IdentityTable() {
  THexTable t{};
  for (int v = 0; v < 256; ++v)
    t[v] = std::uint8_t(v);
  return t;
}

// The data byte values that fold to one pattern byte; vector-scanned when few.
struct TByteSet {
  static constexpr int MaxVector = 4;
  int count = 0;
  std::uint8_t values[256] = {};
  bool member[256] = {};
};

// The next start in [s, s1) whose first byte is one of first[] and whose
// byte lastOff further on is one of last[] (each list N long, repeated
// values allowed), or s1. Reads no byte at or past s1 + lastOff.
struct TAnchors {
  const std::uint8_t *data;
  qint64 lastOff;
  const std::uint8_t *first, *last;
};
using TCandidateScan = qint64 (*)(const TAnchors &, qint64 s, qint64 s1);

template <int N> bool InSet(const std::uint8_t *set, std::uint8_t v) {
  bool in = false;
  for (int j = 0; j < N; ++j)
    in = in || set[j] == v;
  return in;
}

template <int N> qint64 NextCandidatePlain(const TAnchors &a, qint64 s, qint64 s1) {
  for (; s < s1; ++s)
    if (InSet<N>(a.first, a.data[s]) && InSet<N>(a.last, a.data[s + a.lastOff]))
      return s;
  return s1;
}

#if TARVEL_X86_VECTORS
// 64 starts a round: the two anchors' bytes are compared 32 at a time and
// one test says whether any of the 64 starts is a candidate, so the scan
// keeps up with the memory on data that rarely holds the anchors.
// The starts among the 32 at p that are candidates, as 0xFF bytes.
template <int N>
__attribute__((target("avx2"))) inline __m256i HitsAvx2(const std::uint8_t *p, qint64 lastOff, const __m256i *f,
                                                        const __m256i *l) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
  const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + lastOff));
  __m256i ex = _mm256_cmpeq_epi8(x, f[0]), ey = _mm256_cmpeq_epi8(y, l[0]);
  for (int j = 1; j < N; ++j) {
    ex = _mm256_or_si256(ex, _mm256_cmpeq_epi8(x, f[j]));
    ey = _mm256_or_si256(ey, _mm256_cmpeq_epi8(y, l[j]));
  }
  return _mm256_and_si256(ex, ey);
}

template <int N> __attribute__((target("avx2"))) qint64 NextCandidateAvx2(const TAnchors &a, qint64 s, qint64 s1) {
  __m256i f[N], l[N];
  for (int j = 0; j < N; ++j) {
    f[j] = _mm256_set1_epi8(char(a.first[j]));
    l[j] = _mm256_set1_epi8(char(a.last[j]));
  }
  // Four vectors a round while far from the end: one test for 128 starts.
  for (; s + 128 <= s1; s += 128) {
    const __m256i h0 = HitsAvx2<N>(a.data + s, a.lastOff, f, l);
    const __m256i h1 = HitsAvx2<N>(a.data + s + 32, a.lastOff, f, l);
    const __m256i h2 = HitsAvx2<N>(a.data + s + 64, a.lastOff, f, l);
    const __m256i h3 = HitsAvx2<N>(a.data + s + 96, a.lastOff, f, l);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3));
    if (_mm256_testz_si256(any, any))
      continue;
    break;
  }
  for (; s + 64 <= s1; s += 64) {
    const __m256i h0 = HitsAvx2<N>(a.data + s, a.lastOff, f, l);
    const __m256i h1 = HitsAvx2<N>(a.data + s + 32, a.lastOff, f, l);
    const __m256i any = _mm256_or_si256(h0, h1);
    if (_mm256_testz_si256(any, any))
      continue;
    const auto m0 = unsigned(_mm256_movemask_epi8(h0));
    if (m0)
      return s + __builtin_ctz(m0);
    return s + 32 + __builtin_ctz(unsigned(_mm256_movemask_epi8(h1)));
  }
  for (; s + 32 <= s1; s += 32)
    if (const auto m = unsigned(_mm256_movemask_epi8(HitsAvx2<N>(a.data + s, a.lastOff, f, l))))
      return s + __builtin_ctz(m);
  return NextCandidatePlain<N>(a, s, s1);
}

template <int N> qint64 NextCandidateSse2(const TAnchors &a, qint64 s, qint64 s1) {
  __m128i f[N], l[N];
  for (int j = 0; j < N; ++j) {
    f[j] = _mm_set1_epi8(char(a.first[j]));
    l[j] = _mm_set1_epi8(char(a.last[j]));
  }
  for (; s + 16 <= s1; s += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a.data + s));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a.data + s + a.lastOff));
    __m128i ex = _mm_cmpeq_epi8(x, f[0]), ey = _mm_cmpeq_epi8(y, l[0]);
    for (int j = 1; j < N; ++j) {
      ex = _mm_or_si128(ex, _mm_cmpeq_epi8(x, f[j]));
      ey = _mm_or_si128(ey, _mm_cmpeq_epi8(y, l[j]));
    }
    if (const auto m = unsigned(_mm_movemask_epi8(_mm_and_si128(ex, ey))))
      return s + __builtin_ctz(m);
  }
  return NextCandidatePlain<N>(a, s, s1);
}
#endif

// The widest scan this processor runs, for sets of n values (1 to 4).
TCandidateScan CandidateScan(int n) {
#if TARVEL_X86_VECTORS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    constexpr TCandidateScan scans[] = {NextCandidateAvx2<1>, NextCandidateAvx2<2>, NextCandidateAvx2<3>,
                                        NextCandidateAvx2<4>};
    return scans[n - 1];
  }
  constexpr TCandidateScan scans[] = {NextCandidateSse2<1>, NextCandidateSse2<2>, NextCandidateSse2<3>,
                                      NextCandidateSse2<4>};
  return scans[n - 1];
#else
  constexpr TCandidateScan scans[] = {NextCandidatePlain<1>, NextCandidatePlain<2>, NextCandidatePlain<3>,
                                      NextCandidatePlain<4>};
  return scans[n - 1];
#endif
}

class TMatcher {
public:
  TMatcher(const std::uint8_t *data, std::span<const std::uint8_t> pattern, const THexTable &table)
      : data_(data), pat_(pattern.data()), m_(qint64(pattern.size())), table_(table) {
    // A pattern byte no data byte folds to can never match.
    bool reached[256] = {};
    for (int v = 0; v < 256; ++v)
      reached[table[v]] = true;
    for (qint64 i = 0; i < m_ && !impossible_; ++i)
      impossible_ = !reached[pat_[i]];
    if (!impossible_) {
      Fill(first_, pat_[0]);
      Fill(last_, pat_[m_ - 1]);
      useKmp_ = first_.count > TByteSet::MaxVector || last_.count > TByteSet::MaxVector;
    }
  }

  // Leftmost match start in [s0, s1); the caller guarantees that a match
  // starting before s1 ends inside the data window.
  qint64 Search(qint64 s0, qint64 s1) {
    if (impossible_ || s0 >= s1)
      return -1;
    if (!useKmp_) {
      const qint64 r = SearchAnchored(s0, s1);
      if (r != Switched)
        return r;
      s0 = switchedAt_;
    }
    return SearchKmp(s0, s1);
  }

private:
  static constexpr qint64 Switched = -2;

  void Fill(TByteSet &set, std::uint8_t target) const {
    for (int v = 0; v < 256; ++v)
      if (table_[v] == target) {
        set.values[set.count++] = std::uint8_t(v);
        set.member[v] = true;
      }
  }

  // Compares the bytes between the two anchors; counts the work so that a
  // scan which verifies too much can give way to the linear one.
  bool Verify(qint64 s) {
    const std::uint8_t *p = data_ + s;
    qint64 i = 1;
    while (i < m_ - 1 && table_[p[i]] == pat_[i])
      ++i;
    verifyWork_ += i;
    return i >= m_ - 1;
  }

  bool OverBudget(qint64 scanned) const { return verifyWork_ > 4 * scanned + 4096; }

  qint64 SearchAnchored(qint64 s0, qint64 s1) {
    // Both lists as long as the longer one: the shorter repeats its first
    // value, which compares the same.
    const int n = std::max(first_.count, last_.count);
    std::uint8_t first[TByteSet::MaxVector], last[TByteSet::MaxVector];
    for (int j = 0; j < n; ++j) {
      first[j] = first_.values[j < first_.count ? j : 0];
      last[j] = last_.values[j < last_.count ? j : 0];
    }
    const TAnchors anchors{data_, m_ - 1, first, last};
    const TCandidateScan next = CandidateScan(n);
    for (qint64 s = s0; s < s1;) {
      const qint64 c = next(anchors, s, s1);
      scanned_ += c - s;
      if (c >= s1)
        break;
      if (Verify(c))
        return c;
      s = c + 1;
      ++scanned_;
      if (OverBudget(scanned_)) {
        switchedAt_ = s;
        useKmp_ = true;
        return Switched;
      }
    }
    return -1;
  }

  // Knuth-Morris-Pratt over the folded data: linear whatever the input.
  qint64 SearchKmp(qint64 s0, qint64 s1) {
    if (fail_.empty()) {
      fail_.assign(size_t(m_), 0);
      qint64 k = 0;
      for (qint64 i = 1; i < m_; ++i) {
        while (k > 0 && pat_[i] != pat_[k])
          k = fail_[size_t(k - 1)];
        if (pat_[i] == pat_[k])
          ++k;
        fail_[size_t(i)] = k;
      }
    }
    qint64 q = 0;
    const qint64 textEnd = s1 - 1 + m_;
    for (qint64 t = s0; t < textEnd; ++t) {
      const std::uint8_t c = table_[data_[t]];
      while (q > 0 && pat_[q] != c)
        q = fail_[size_t(q - 1)];
      if (pat_[q] == c && ++q == m_)
        return t - m_ + 1;
      // Too few bytes left for a match starting before s1.
      if (q == 0 && t >= s1 - 1)
        break;
    }
    return -1;
  }

  const std::uint8_t *data_;
  const std::uint8_t *pat_;
  qint64 m_;
  const THexTable &table_;
  bool impossible_ = false;
  bool useKmp_ = false;
  TByteSet first_, last_;
  qint64 verifyWork_ = 0, scanned_ = 0, switchedAt_ = 0;
  std::vector<qint64> fail_;
};

// The search over data in pieces: each piece is scanned in place for the
// matches that lie wholly inside it; the few starts whose match would cross
// into the next piece are scanned in a copy of the bytes around the seam.
class TPieceSearch {
public:
  TPieceSearch(const THexPieceSource &pieces, std::span<const std::uint8_t> pattern, const THexTable &table)
      : pieces_(pieces), pattern_(pattern), m_(qint64(pattern.size())), table_(table) {}

  // Leftmost match start in [s0, s1); the caller guarantees that a match
  // starting before s1 ends inside the data.
  qint64 Search(qint64 s0, qint64 s1) {
    qint64 at = s0;
    while (at < s1) {
      const THexDataPiece piece = pieces_(at);
      const qint64 pieceEnd = piece.Start + qint64(piece.Bytes.size());
      const qint64 inside = std::min(s1, pieceEnd - m_ + 1);
      if (at < inside) {
        // One piece searched in several calls keeps its matcher, and with it
        // the matcher's choice of scan.
        if (!inPiece_ || pieceData_ != piece.Bytes.data()) {
          inPiece_.emplace(piece.Bytes.data(), pattern_, table_);
          pieceData_ = piece.Bytes.data();
        }
        const qint64 r = inPiece_->Search(at - piece.Start, inside - piece.Start);
        if (r >= 0)
          return piece.Start + r;
        at = inside;
        continue;
      }
      // Across the seam: starts [at, to) need the bytes up to to + m - 1.
      // Never fewer starts than the pattern is long, so the copy stays
      // within twice the bytes it moves the search on.
      const qint64 to = std::min(s1, at + std::max<qint64>(m_, SeamStarts));
      Gather(at, to - at + m_ - 1);
      TMatcher matcher(seam_.data(), pattern_, table_);
      const qint64 r = matcher.Search(0, to - at);
      if (r >= 0)
        return at + r;
      at = to;
    }
    return -1;
  }

private:
  static constexpr qint64 SeamStarts = 4096;

  void Gather(qint64 from, qint64 count) {
    seam_.resize(size_t(count));
    for (qint64 done = 0; done < count;) {
      const THexDataPiece piece = pieces_(from + done);
      const qint64 offset = from + done - piece.Start;
      const qint64 n = std::min(count - done, qint64(piece.Bytes.size()) - offset);
      std::copy_n(piece.Bytes.data() + offset, n, seam_.data() + done);
      done += n;
    }
  }

  const THexPieceSource &pieces_;
  std::span<const std::uint8_t> pattern_;
  qint64 m_;
  const THexTable &table_;
  std::vector<std::uint8_t> seam_;
  std::optional<TMatcher> inPiece_;
  const std::uint8_t *pieceData_ = nullptr;
};

// Whether a display character has a place in the data code page.
bool HasDataByte(THexTranslationKind kind, std::uint8_t c) {
  return (kind != THexTranslationKind::tkDos8 && kind != THexTranslationKind::tkASCII) || codepages::AnsiToOem(c) >= 0;
}

} // namespace

THexSearchTables::THexSearchTables() : Identity(IdentityTable()) {}

QByteArray PrepareSearchData(const THexTranslator &translator, QByteArrayView text, bool ignoreCase, bool isText,
                             THexSearchTables &tables) {
  if (text.isEmpty())
    return {};
  const THexTranslationKind kind = translator.Translation();
  const bool translated = kind != THexTranslationKind::tkAsIs;

  QByteArray bytes = text.toByteArray();
  auto *b = reinterpret_cast<std::uint8_t *>(bytes.data());
  if (ignoreCase)
    for (qsizetype i = 0; i < bytes.size(); ++i)
      b[i] = codepages::AnsiLower(b[i]);
  if (isText && translated)
    TranslateFromAnsi(kind, b, b, bytes.size());
  if (isText && translator.UnicodeChars())
    bytes = translator.WidenText(bytes);

  for (int v = 0; v < 256; ++v) {
    const auto data = std::uint8_t(v);
    tables.Identity[v] = data;
    // A byte without a display character (an OEM graphic the display page
    // lacks) folds to itself rather than to the stand-in '?', so it neither
    // matches a '?' nor stops matching itself.
    if (translated && !HasDisplayChar(kind, data)) {
      tables.Folding[v] = data;
      continue;
    }
    std::uint8_t folded = data;
    if (translated)
      TranslateToAnsi(kind, &folded, &folded, 1);
    folded = codepages::AnsiLower(folded);
    if (translated && !HasDataByte(kind, folded)) {
      tables.Folding[v] = data;
      continue;
    }
    if (translated)
      TranslateFromAnsi(kind, &folded, &folded, 1);
    tables.Folding[v] = folded;
  }
  return bytes;
}

bool HexFindWindowFits(qint64 dataSize, qint64 count, qint64 start, qint64 end) noexcept {
  if (count < 1)
    return false;
  if (end >= dataSize)
    end = dataSize - 1;
  return start + count <= end + 1;
}

qint32 HexFind(std::span<const std::uint8_t> data, std::span<const std::uint8_t> pattern, qint64 start, qint64 end,
               const THexTable &table, const THexFindProgress &progress) {
  return HexFind(
      qint64(data.size()),
      [data](qint64) {
        return THexDataPiece{0, data};
      },
      pattern, start, end, table, progress);
}

qint32 HexFind(qint64 size, const THexPieceSource &pieces, std::span<const std::uint8_t> pattern, qint64 start,
               qint64 end, const THexTable &table, const THexFindProgress &progress) {
  const auto m = qint64(pattern.size());
  if (!HexFindWindowFits(size, m, start, end))
    return -1;
  if (start < 0)
    throw EHexEditor(QStringLiteral("Data position/length out of data bounds"));
  end = std::min(end, size - 1);
  const qint64 startLimit = end - m + 2; // match starts lie in [start, startLimit)

  TPieceSearch matcher(pieces, pattern, table);
  if (!progress)
    return qint32(matcher.Search(start, startLimit));

  // A report each time the scan passes a 500th of the data. The blocks
  // searched are never shorter than the pattern, so the overlap each block
  // rereads stays below the block itself; a long pattern's block passes
  // several report points at once.
  const qint64 step = std::max(size / 500, qint64(1));
  const qint64 block = std::max(step, m);
  for (qint64 bs = start; bs <= end;) {
    const qint64 be = std::min(bs + block, end + 1);
    const qint64 r = matcher.Search(bs, std::min(be, startLimit));
    if (r >= 0)
      return qint32(r);
    for (qint64 at = (bs / step + 1) * step; at <= be; at += step)
      if (progress(int((at * 200 + size) / (2 * size))))
        return -1;
    bs = be;
  }
  return -1;
}
