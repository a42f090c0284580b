// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as a user types them into a small field: decimal ("496"), or hex
// as "0x1F0", "1F0h" or "$1F0", each with an optional sign. The go-to field
// and the data inspector read the same forms, so one way of writing a number
// works in both.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

struct TNumberText {
  enum class TStatus { Ok, Malformed, TooLarge };
  TStatus Status = TStatus::Malformed;
  // A '+' or '-' was written in front.
  bool HasSign = false;
  bool Negative = false;
  std::uint64_t Magnitude = 0;

  [[nodiscard]] bool Ok() const noexcept { return Status == TStatus::Ok; }
};

// Blanks around the text are ignored; a bare run of hex digits without one
// of the hex marks ("1F0") is no number, so decimal is never mistaken for hex.
[[nodiscard]] TNumberText ParseNumberText(QStringView text);

// "0x1F0", "-0x5": how messages show a number in hex.
[[nodiscard]] QString HexNumberText(qint64 value);
