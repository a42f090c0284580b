// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz harnesses share: a check that stops the run with the failed
// condition (libFuzzer then saves the input as a reproducer), and a reader
// that takes the fuzz input apart field by field.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                          \
  do {                                                                                                                 \
    if (!(condition)) {                                                                                                \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                               \
      std::abort();                                                                                                    \
    }                                                                                                                  \
  } while (0)

namespace fuzz {

// Reads from the front of the input; past its end every read gives zeros.
class TInput {
public:
  TInput(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
  [[nodiscard]] bool Empty() const noexcept { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t Word() { return std::uint16_t(Byte() | (Byte() << 8)); }
  // A number in [0, bound).
  int Below(int bound) { return bound <= 1 ? 0 : int(Word() % unsigned(bound)); }
  // Up to count bytes from the input.
  std::size_t Take(std::size_t count, const std::uint8_t *&out) {
    out = data_ + std::min(at_, size_);
    const std::size_t n = std::min(count, size_ - std::min(at_, size_));
    at_ += n;
    return n;
  }
  // Everything not read yet.
  std::size_t Rest(const std::uint8_t *&out) { return Take(size_, out); }

private:
  const std::uint8_t *data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

} // namespace fuzz
