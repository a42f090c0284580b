// SPDX-License-Identifier: GPL-3.0-or-later
// Per-byte change marks.
#include "hexedit/model/changemarks.h"

void THexChangeMarks::Set(qint32 position, bool value) {
  if (position < 0)
    return;
  if (position >= length_) {
    if (!value)
      return;
    length_ = position + 1;
    words_.resize(Word(position) + 1, 0);
  }
  if (value)
    words_[Word(position)] |= Bit(position);
  else
    words_[Word(position)] &= ~Bit(position);
}

void THexChangeMarks::CutBack(qint32 length) {
  if (length < 0)
    length = 0;
  if (length >= length_)
    return;
  length_ = length;
  words_.resize((static_cast<size_t>(length) + 63) >> 6);
  // Bits behind the new end must read as clear if the list grows again.
  if (length & 63)
    words_.back() &= (std::uint64_t(1) << (length & 63)) - 1;
}
