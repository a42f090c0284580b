// SPDX-License-Identifier: GPL-3.0-or-later
// Per-byte change marks: one bit per data position, set when the byte was
// overwritten. The list may be shorter than the data; missing bits read as
// unchanged, so loading or inserting never has to touch it.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <vector>

class THexChangeMarks {
public:
  [[nodiscard]] qint32 Length() const noexcept { return length_; }
  [[nodiscard]] bool Get(qint32 position) const noexcept {
    return position >= 0 && position < length_ && (words_[Word(position)] & Bit(position)) != 0;
  }
  // Setting a bit grows the list; clearing one beyond its end does nothing.
  void Set(qint32 position, bool value);
  // Cuts the list back to length (never grows it).
  void CutBack(qint32 length);
  void Clear() noexcept {
    words_.clear();
    length_ = 0;
  }

private:
  static constexpr size_t Word(qint32 p) noexcept { return static_cast<size_t>(p) >> 6; }
  static constexpr std::uint64_t Bit(qint32 p) noexcept { return std::uint64_t(1) << (p & 63); }

  std::vector<std::uint64_t> words_;
  qint32 length_ = 0;
};
