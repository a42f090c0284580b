// SPDX-License-Identifier: GPL-3.0-or-later
// The search engine: search bytes, folding tables and Find, checked against
// a plain left-to-right scan in a seeded differential test.
#include "base/exceptions.h"
#include "hexedit/model/codepages.h"
#include "hexedit/model/search.h"
#include "separatepieces.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using Kind = THexTranslationKind;

namespace {

std::span<const std::uint8_t> Bytes(const QByteArray &a) {
  return {reinterpret_cast<const std::uint8_t *>(a.constData()), size_t(a.size())};
}

THexTranslator Translator(Kind kind, bool unicode = false, bool bigEndian = false) {
  THexTranslator t;
  t.SetUnicodeChars(unicode);
  t.SetUnicodeBigEndian(bigEndian);
  t.SetTranslation(kind);
  return t;
}

// The scan as the control has always defined it: compare byte by byte,
// restart one behind the last start after a partial match.
qint64 ReferenceFind(const QByteArray &data, const QByteArray &pattern, qint64 start, qint64 end,
                     const THexTable &table) {
  const qint64 count = pattern.size(), size = data.size();
  if (count < 1)
    return -1;
  if (end >= size)
    end = size - 1;
  if (start + count > end + 1)
    return -1;
  qint64 p = start, k = 0, r = start + 1;
  for (;;) {
    if (p > end)
      return -1;
    if (std::uint8_t(pattern[k]) == table[std::uint8_t(data[p])]) {
      if (k == count - 1)
        return p - count + 1;
      if (k == 0)
        r = p + 1;
      ++p;
      ++k;
    } else {
      p = r;
      k = 0;
      r = p + 1;
    }
  }
}

struct Search {
  THexSearchTables tables;
  QByteArray pattern;
  bool ignoreCase = false;
  Search(const THexTranslator &t, QByteArray text, bool ignore, bool isText = true)
      : pattern(PrepareSearchData(t, text, ignore, isText, tables)), ignoreCase(ignore) {}
  qint32 Find(const QByteArray &data, qint64 start = 0, qint64 end = 0x7FFFFFFF,
              const THexFindProgress &progress = {}) const {
    return HexFind(Bytes(data), Bytes(pattern), start, end, tables.For(ignoreCase), progress);
  }
};

} // namespace

// --------------------------------------------------------------- search bytes

TEST(PrepareSearchData, TextBecomesDataBytes) {
  struct Case {
    Kind kind;
    bool unicode, bigEndian, ignoreCase, isText;
    QByteArray text, bytes;
  };
  const Case cases[] = {
      {Kind::tkAsIs, false, false, false, true, "AbC", "AbC"},
      {Kind::tkAsIs, false, false, true, true, "AbC\xC4", "abc\xE4"},
      {Kind::tkBCD, false, false, false, true, "A", "\xC1"},
      {Kind::tkBCD, false, false, true, true, "A", "\x81"},
      {Kind::tkMac, false, false, false, true, "\xC4", "\x80"},
      {Kind::tkDos8, false, false, true, true, "\xC9t\xE9", "\x82t\x82"},
      {Kind::tkAsIs, true, false, false, true, "A", QByteArray("A\0", 2)},
      {Kind::tkAsIs, true, true, false, true, "A", QByteArray("\0A", 2)},
      {Kind::tkAsIs, true, false, true, true, "\x80", "\xAC\x20"},
      // Hex bytes are lowered as display characters but neither translated nor widened.
      {Kind::tkBCD, false, false, true, false, "\xC1\x41", "\xE1\x61"},
      {Kind::tkAsIs, true, false, false, false, "\x41", "\x41"},
  };
  for (const Case &c : cases) {
    THexSearchTables tables;
    EXPECT_EQ(PrepareSearchData(Translator(c.kind, c.unicode, c.bigEndian), c.text, c.ignoreCase, c.isText, tables),
              c.bytes)
        << c.text.toHex().constData() << " kind " << int(c.kind);
  }
}

TEST(PrepareSearchData, FoldingTableFollowsTheTranslation) {
  THexSearchTables tables;
  const THexTable before = tables.Folding;
  EXPECT_TRUE(PrepareSearchData(Translator(Kind::tkBCD), "", true, true, tables).isEmpty());
  EXPECT_EQ(tables.Folding, before); // an empty text leaves the tables alone

  (void)PrepareSearchData(Translator(Kind::tkAsIs), "x", true, true, tables);
  EXPECT_EQ(tables.Folding['A'], 'a');
  EXPECT_EQ(tables.Folding['a'], 'a');
  EXPECT_EQ(tables.Folding[0xC0], 0xE0);
  EXPECT_EQ(tables.Folding['@'], '@');
  for (int v = 0; v < 256; ++v)
    EXPECT_EQ(tables.Identity[v], v);

  (void)PrepareSearchData(Translator(Kind::tkBCD), "x", true, true, tables);
  EXPECT_EQ(tables.Folding[0xC1], 0x81); // EBCDIC A to a
  EXPECT_EQ(tables.Folding[0x81], 0x81);
  EXPECT_EQ(tables.Folding[0x41], 0xE1); // EBCDIC 0x41 is shown as a capital A with acute

  (void)PrepareSearchData(Translator(Kind::tkDos8), "x", true, true, tables);
  EXPECT_EQ(tables.Folding[0x8E], 0x84); // OEM Ä to ä
  // Graphics the display page lacks fold to themselves, not to '?'.
  EXPECT_EQ(tables.Folding[0xB0], 0xB0);
  EXPECT_EQ(tables.Folding[0xC4], 0xC4);
}

// --------------------------------------------------------------- Find

TEST(Find, CasesOfTheScan) {
  const THexTranslator asIs;
  EXPECT_EQ(Search(asIs, "abc", true).Find("xABCx"), 1);
  EXPECT_EQ(Search(asIs, "abc", false).Find("xABCx"), -1);
  EXPECT_EQ(Search(asIs, "ab", false).Find("aab"), 1);

  const Search bcd(Translator(Kind::tkBCD), "A", true);
  EXPECT_EQ(bcd.Find("\x40\xC1"), 1);
  EXPECT_EQ(bcd.Find("\x40\x81"), 1);
  EXPECT_EQ(Search(Translator(Kind::tkBCD), "A", false).Find("\x81\xC1"), 1);

  const QByteArray data = "0123456789";
  // A 3-byte search in [3, 5] can only match at 3.
  EXPECT_EQ(Search(asIs, "345", false).Find(data, 3, 5), 3);
  EXPECT_EQ(Search(asIs, "456", false).Find(data, 3, 5), -1);
  EXPECT_EQ(Search(asIs, "3456", false).Find(data, 3, 5), -1);
  EXPECT_EQ(Search(asIs, "9", false).Find(data, 0, 1000), 9); // end clamped to the data
  EXPECT_EQ(Search(asIs, "89", false).Find(data, 9, 1000), -1);
  EXPECT_EQ(Search(asIs, "", false).Find(data), -1);
  EXPECT_EQ(Search(asIs, "1", false).Find(QByteArray()), -1);
}

TEST(Find, StartBelowZeroIsOutOfBounds) {
  const Search s(THexTranslator(), "12", false);
  try {
    (void)s.Find("0123", -1, 3);
    ADD_FAILURE() << "no error";
  } catch (const EHexEditor &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Data position/length out of data bounds"));
  }
  // A window too small for the pattern answers before touching any data.
  EXPECT_EQ(s.Find("0123", -5, -5), -1);
}

TEST(Find, ProgressFollowsTheScanAboutFiveHundredTimes) {
  const QByteArray data(1 << 20, 'x');
  for (const bool ignoreCase : {false, true}) {
    const Search s(THexTranslator(), "needle", ignoreCase);
    std::vector<int> percents;
    EXPECT_EQ(s.Find(data, 0, data.size(),
                     [&](int percent) {
                       percents.push_back(percent);
                       return false;
                     }),
              -1);
    EXPECT_GE(percents.size(), 490u);
    EXPECT_LE(percents.size(), 510u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LE(percents.front(), 1);
    EXPECT_EQ(percents.back(), 100);

    // A window in the second half reports from 50 % on; no call once found.
    QByteArray withMatch = data;
    withMatch.replace(900000, 6, "NEEDLE");
    percents.clear();
    EXPECT_EQ(s.Find(withMatch, data.size() / 2, data.size(),
                     [&](int percent) {
                       percents.push_back(percent);
                       return false;
                     }),
              ignoreCase ? 900000 : -1);
    ASSERT_FALSE(percents.empty());
    EXPECT_GE(percents.front(), 50);
    EXPECT_LE(percents.back(), ignoreCase ? 86 : 100);
  }
}

TEST(Find, ProgressCanStopTheSearch) {
  QByteArray data(100000, 'x');
  data.replace(90000, 1, "y");
  const Search s(THexTranslator(), "y", false);
  int calls = 0;
  EXPECT_EQ(s.Find(data, 0, data.size(), [&](int) { return ++calls == 10; }), -1);
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(s.Find(data, 0, data.size(), [](int) { return false; }), 90000);
  // Small data reports per position; an impossible window reports nothing.
  calls = 0;
  EXPECT_EQ(s.Find("xxxx", 0, 3, [&](int) { return ++calls, false; }), -1);
  EXPECT_EQ(calls, 4);
  calls = 0;
  EXPECT_EQ(s.Find("xxxx", 3, 2, [&](int) { return ++calls, false; }), -1);
  EXPECT_EQ(calls, 0);
}

// Repetitive data that makes the anchored scan verify at every position
// gives way to the linear scan and still finds the right position.
TEST(Find, RepetitiveDataStaysLinearAndExact) {
  for (const bool ignoreCase : {false, true}) {
    QByteArray pattern(200, 'a');
    pattern[199] = 'b';
    QByteArray data(4 << 20, 'a');
    data[data.size() - 1] = 'b';
    const Search s(THexTranslator(), pattern, ignoreCase, false);
    EXPECT_EQ(s.Find(data), data.size() - 200);
    EXPECT_EQ(s.Find(data, 0, data.size() - 2), -1);
    // Periodic data with a late mismatch, also through the progress blocks.
    QByteArray periodic;
    for (int i = 0; i < 20000; ++i)
      periodic += "abcabcabd";
    const Search p(THexTranslator(), "abcabcabcabcabcabcabd", ignoreCase, false);
    const qint64 expected = ReferenceFind(periodic, p.pattern, 0, periodic.size(), p.tables.For(ignoreCase));
    EXPECT_EQ(p.Find(periodic), expected);
    EXPECT_EQ(p.Find(periodic, 0, periodic.size(), [](int) { return false; }), expected);
  }
}

// A match that ends on the first byte of the next piece is found there; the
// near-match before it, which the stale byte behind its piece would
// complete, is not. Every piece lies in memory of its own.
TEST(Find, MatchesEndOnTheFirstByteOfTheNextPiece) {
  struct Case {
    const char *name;
    QByteArray pattern;
    bool ignoreCase;
    std::vector<QByteArray> pieces;
    qint64 expected;
  };
  const Case cases[] = {
      {"last byte opens the next piece", "Tarvel?!", false, {"..Tarvel?", "x.Tarvel?", "!.."}, 11},
      {"only the stale byte would complete it", "Tarvel?!", false, {"..Tarvel?", "x.."}, -1},
      {"pieces of one byte", "Tarvel?!", false, {"T", "a", "r", "v", "e", "l", "?", "x", "Tarvel?", "!"}, 8},
      {"folded", "tarvel?!", true, {"..TARVEL?", "x.TaRvEl?", "!.."}, 11},
      {"one-byte pattern", "!", false, {"..", "x", "!"}, 3},
      {"two-byte pattern", "?!", false, {"..?", "x?", "!"}, 4},
      // Longer than a seam copy: the pieces' in-place scan ends at the seam.
      {"long pieces",
       "Tarvel?!",
       false,
       {QByteArray(5000, '.') + "Tarvel?", QByteArray(9000, 'x') + "Tarvel?", "!" + QByteArray(5000, '.')},
       5007 + 9000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray data;
    std::vector<qint64> cuts;
    for (const QByteArray &piece : c.pieces) {
      cuts.push_back(data.size());
      data += piece;
    }
    const Search s(THexTranslator(), c.pattern, c.ignoreCase, false);
    ASSERT_EQ(s.Find(data), c.expected); // the same bytes in one piece
    const testpieces::TSeparatePieces pieces(Bytes(data), cuts, std::uint8_t(s.pattern.back()));
    const auto size = qint64(data.size());
    EXPECT_EQ(HexFind(size, pieces.Source(), Bytes(s.pattern), 0, size - 1, s.tables.For(c.ignoreCase)), c.expected);
    EXPECT_EQ(HexFind(size, pieces.Source(), Bytes(s.pattern), 0, size - 1, s.tables.For(c.ignoreCase),
                      [](int) { return false; }),
              c.expected);
  }
}

// --------------------------------------------------------------- differential

TEST(Find, AgreesWithThePlainScan) {
  std::mt19937 rng(20240607);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const Kind kinds[] = {Kind::tkAsIs, Kind::tkDos8, Kind::tkASCII, Kind::tkMac, Kind::tkBCD, Kind::tkCustom};
  // Alphabets from which data and patterns are drawn: case pairs in the
  // display page, in EBCDIC, in Mac and OEM, and all bytes.
  const QByteArray alphabets[] = {
      "aAbB", "ab", "\xC1\x81\xC2\x82\x40", "\x80\x8A\x41\x61", "\x8E\x84\xB0?", "aAaAaAab",
  };
  int found = 0;
  for (int round = 0; round < 6000; ++round) {
    const Kind kind = kinds[pick(6)];
    const bool unicode = kind == Kind::tkAsIs && pick(6) == 0;
    const THexTranslator t = Translator(kind, unicode, pick(2) == 0);
    const bool ignoreCase = pick(2) == 0;
    const bool isText = pick(3) != 0;

    const int sizeClass = pick(10);
    const int dataSize = sizeClass < 6 ? pick(40) : sizeClass < 9 ? pick(600) : 3000 + pick(5000);
    const bool anyByte = pick(5) == 0;
    const QByteArray &alphabet = alphabets[pick(6)];
    QByteArray data(dataSize, '\0');
    for (auto &b : data)
      b = anyByte ? char(rng()) : alphabet[pick(int(alphabet.size()))];

    // The text: a slice of the data with its case mixed, or random bytes.
    QByteArray text;
    const int length = 1 + pick(pick(4) == 0 ? 40 : 6);
    if (dataSize > 0 && pick(3) != 0) {
      const int from = pick(dataSize);
      text = data.mid(from, length);
      if (isText) {
        QByteArray shown = text;
        TranslateToAnsi(kind, reinterpret_cast<const std::uint8_t *>(text.constData()),
                        reinterpret_cast<std::uint8_t *>(shown.data()), text.size());
        text = shown;
      }
      for (auto &c : text)
        if (pick(3) == 0)
          c = char(codepages::AnsiLower(std::uint8_t(c)));
    } else {
      for (int i = 0; i < length; ++i)
        text += anyByte ? char(rng()) : alphabet[pick(int(alphabet.size()))];
    }

    if (pick(8) == 0) {
      // Long periodic runs in mixed case, and a pattern of the same period
      // that fails late: the case where a scan that restarts behind each
      // start goes quadratic, and the linear fallback must take over.
      QByteArray unit;
      for (int i = 1 + pick(3); i > 0; --i)
        unit += "ab"[pick(2)];
      data = QByteArray(2000 + pick(6000), '\0');
      for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = pick(1500) == 0 ? "abc"[pick(3)] : unit[i % unit.size()];
      for (auto &b : data)
        b = pick(2) ? char(b & ~0x20) : b;
      text.clear();
      for (int i = 10 + pick(50); i > 0; --i)
        text += unit[text.size() % unit.size()];
      if (pick(4) != 0)
        text[text.size() - 1 - pick(3)] = "abc"[pick(3)];
    }
    const qint64 size = data.size();

    const Search s(t, text, ignoreCase, isText);
    qint64 start = 0, end = size - 1;
    switch (pick(5)) {
    case 0:
      break;
    case 1:
      end = size + pick(5); // beyond the data
      break;
    case 2:
      start = size > 0 ? pick(int(size)) : 0;
      end = start + s.pattern.size() - 1 + pick(3) - 1; // just big enough, or one off
      break;
    default:
      start = pick(4) == 0 ? 0 : size > 0 ? pick(int(size)) : 0;
      end = start + pick(int(size) + 2) - 1;
      break;
    }
    const qint64 expected = ReferenceFind(data, s.pattern, start, end, s.tables.For(ignoreCase));
    ASSERT_EQ(s.Find(data, start, end), expected)
        << "round " << round << " kind " << int(kind) << " ignore " << ignoreCase << " data "
        << data.left(64).toHex().constData() << " pattern " << s.pattern.toHex().constData() << " window " << start
        << ".." << end;
    if (round % 7 == 0) {
      ASSERT_EQ(s.Find(data, start, end, [](int) { return false; }), expected) << "with progress, round " << round;
    }
    // The same data held in pieces cut at random places, some shorter than
    // the pattern, each in memory of its own: a match may cross several of
    // them. The byte behind each piece is the pattern's last one, so a read
    // one past a piece would complete the near-matches that end pieces.
    std::mt19937 cutRng{unsigned(round)};
    std::vector<qint64> cuts{0};
    while (cuts.back() < size)
      cuts.push_back(std::min<qint64>(size, cuts.back() + 1 + qint64(cutRng() % (round % 2 ? 7 : 300))));
    const std::uint8_t stale = s.pattern.isEmpty() ? 0 : std::uint8_t(s.pattern.back());
    const testpieces::TSeparatePieces pieces(Bytes(data), cuts, stale);
    ASSERT_EQ(HexFind(size, pieces.Source(), Bytes(s.pattern), start, end, s.tables.For(ignoreCase),
                      round % 5 == 0 ? THexFindProgress([](int) { return false; }) : THexFindProgress()),
              expected)
        << "in " << cuts.size() - 1 << " pieces, round " << round;
    found += expected >= 0;
  }
  // The combinations must reach both outcomes often.
  EXPECT_GT(found, 1500);
  EXPECT_LT(found, 5000);
}
