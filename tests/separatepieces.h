// SPDX-License-Identifier: GPL-3.0-or-later
// Data cut into pieces that each lie in an allocation of their own, for the
// search over pieces. Pieces cut out of one array would let a read past a
// piece see the true next byte and go unnoticed; here the allocation holds
// one stale byte behind each piece instead (chosen by the test to complete a
// near-match), and AddressSanitizer reports any read further on.
#pragma once

#include "hexedit/model/search.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace testpieces {

class TSeparatePieces {
public:
  // cuts: ascending piece starts beginning with 0; the last piece ends at
  // the data's end.
  TSeparatePieces(std::span<const std::uint8_t> data, std::vector<qint64> cuts, std::uint8_t stale)
      : cuts_(std::move(cuts)) {
    if (cuts_.empty() || cuts_.back() != qint64(data.size()))
      cuts_.push_back(qint64(data.size()));
    for (size_t i = 0; i + 1 < cuts_.size(); ++i) {
      const auto size = size_t(cuts_[i + 1] - cuts_[i]);
      auto piece = std::make_unique<std::uint8_t[]>(size + 1);
      std::copy_n(data.data() + cuts_[i], size, piece.get());
      piece[size] = stale;
      pieces_.push_back(std::move(piece));
    }
  }

  [[nodiscard]] THexPieceSource Source() const {
    return [this](qint64 position) {
      const auto after = std::upper_bound(cuts_.begin(), cuts_.end(), position);
      const auto i = size_t(after - cuts_.begin() - 1);
      return THexDataPiece{cuts_[i], {pieces_[i].get(), size_t(cuts_[i + 1] - cuts_[i])}};
    };
  }

private:
  std::vector<qint64> cuts_;
  std::vector<std::unique_ptr<std::uint8_t[]>> pieces_;
};

} // namespace testpieces
