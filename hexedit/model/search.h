// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's search engine: turning search text into search bytes and
// finding them in data held in one or more contiguous pieces. It knows
// nothing of the control: the control passes its translation state, its
// buffer's pieces, the window and a progress callback.
#pragma once

#include "hexedit/model/translation.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <span>

// The two 256-byte tables a search compares data bytes through.
struct THexSearchTables {
  THexSearchTables();
  THexTable Identity{};
  // Each data byte's lower-case form in the data code page.
  THexTable Folding{};
  [[nodiscard]] const THexTable &For(bool ignoreCase) const noexcept { return ignoreCase ? Folding : Identity; }
};

// The search bytes for a text: display-page bytes (isText) or bytes already
// read from hex digits. Lower-cases for ignoreCase, translates text to the
// data code page and, in Unicode mode, widens it to 16-bit units. A non-empty
// text also rebuilds both tables for the current translation.
[[nodiscard]] QByteArray PrepareSearchData(const THexTranslator &translator, QByteArrayView text, bool ignoreCase,
                                           bool isText, THexSearchTables &tables);

// Called about 500 times per pass with the scan position in percent of the
// data size; returning true stops the search, which then reports no match.
using THexFindProgress = std::function<bool(int percent)>;

// Whether a search of count bytes can match at all in [start, end] of
// dataSize bytes (end clamped to the last byte); when it cannot, Find returns
// -1 at once, so the caller need not show a wait cursor.
[[nodiscard]] bool HexFindWindowFits(qint64 dataSize, qint64 count, qint64 start, qint64 end) noexcept;

// The first position p >= start where the pattern lies wholly inside
// [start, end] (end clamped to the data) and pattern[i] == table[data[p + i]]
// for every i; -1 when there is none. A start below 0 in a window that fits
// raises "Data position/length out of data bounds".
[[nodiscard]] qint32 HexFind(std::span<const std::uint8_t> data, std::span<const std::uint8_t> pattern, qint64 start,
                             qint64 end, const THexTable &table, const THexFindProgress &progress = {});

// One contiguous piece of the data: its first position and its bytes.
struct THexDataPiece {
  qint64 Start = 0;
  std::span<const std::uint8_t> Bytes;
};
// The piece holding a position below the data size.
using THexPieceSource = std::function<THexDataPiece(qint64 position)>;

// The same search over size bytes held in pieces; a match may cross pieces.
[[nodiscard]] qint32 HexFind(qint64 size, const THexPieceSource &pieces, std::span<const std::uint8_t> pattern,
                             qint64 start, qint64 end, const THexTable &table, const THexFindProgress &progress = {});
