// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor core's typing: what a typed hex digit or character does to
// the data, and the caret's step to the neighbouring cell.
#include "hexedit/model/hexeditorcore.h"

#include <algorithm>
#include <array>

namespace {

int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9')
    return c - u'0';
  if (c >= u'a' && c <= u'f')
    return c - u'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c - u'A' + 10;
  return -1;
}

} // namespace

void THexEditorCore::TypeKey(char16_t key) {
  if (ReadOnlyView())
    return;
  // Control codes and the like are no input. Codes past the display page
  // (Unicode mode) have no byte of their own to be masked.
  if (key < 256 && Translator().IsMasked(std::uint8_t(key)))
    return;
  const qint32 p = CaretCellPosition();
  if (p >= DataSize() && !InsertMode())
    return;
  const auto operation = Operation();
  if (caret_.InCharField)
    TypeInCharField(key, p);
  else
    TypeInHexField(key, p);
}

void THexEditorCore::TypeInCharField(char16_t key, qint32 p) {
  std::uint8_t b = 0;
  if (key < 256) {
    b = Translator().CharToDataByte(std::uint8_t(key));
    if (Translator().IsMasked(b)) {
      if (OnInvalidKey)
        OnInvalidKey();
      return;
    }
  } else if (!UnicodeChars()) {
    // Without Unicode mode a character has to become one byte.
    if (OnInvalidKey)
      OnInvalidKey();
    return;
  }
  const bool insert = InsertMode();
  if (!insert)
    DropSelection(true);
  const qint32 unit = BytesPerUnit();
  std::array<std::uint8_t, 8> bytes{}; // the unit, padded with zeros
  if (UnicodeChars())
    Translator().UnitToBytes(key, bytes.data());
  else
    bytes[0] = b;

  if (!insert) {
    if (UnicodeChars())
      ChangeUnitInPlace(p, {bytes[0], bytes[1]});
    else
      ChangeByteInPlace(p, bytes[0]);
  } else if (!HasSelection()) {
    if (p == DataSize())
      AppendData(bytes.data(), unit);
    else if (p % unit != 0)
      ChangeByteInPlace(p, bytes[0]);
    else
      InsertData(bytes.data(), unit, p);
  } else {
    ReplaceSelected(bytes.data(), unit);
  }
  SetSelecting(false);
  StepAfterTyping();
}

void THexEditorCore::TypeInHexField(char16_t key, qint32 p) {
  const int d = HexDigitValue(key);
  if (d < 0) {
    if (OnInvalidKey)
      OnInvalidKey();
    return;
  }
  const bool insert = InsertMode();
  if (!insert)
    DropSelection(true);
  const qint32 unit = BytesPerUnit();
  // A unit starts at its first digit, counted from the row's start as the
  // grid shows units.
  const qint32 digitInRow = 2 * (p % bytesPerRow_) + (caret_.SecondDigit ? 1 : 0);
  if (!insert || (digitInRow % (2 * unit) != 0 && !HasSelection())) {
    if (p >= DataSize())
      return; // the caret stays
    const std::uint8_t old = ByteAt(p);
    // The digit goes into the nibble the caret's column shows.
    const bool highNibble = caret_.SecondDigit == SwapNibbles();
    ChangeByteInPlace(p, highNibble ? std::uint8_t(d << 4 | (old & 0x0F)) : std::uint8_t((old & 0xF0) | d));
  } else {
    // A new unit holding only the typed digit, as the first digit shown.
    std::array<std::uint8_t, 8> bytes{};
    bytes[0] = SwapNibbles() ? std::uint8_t(d) : std::uint8_t(d << 4);
    if (DataSize() == 0)
      AppendData(bytes.data(), unit);
    else if (HasSelection())
      ReplaceSelected(bytes.data(), unit);
    else
      InsertData(bytes.data(), unit, p);
  }
  SetSelecting(false);
  StepAfterTyping();
}

void THexEditorCore::ChangeByteInPlace(qint32 p, std::uint8_t value) {
  if (value == ByteAt(p))
    return;
  RecordUndo(undorecord::ukChange, p, 1, 0);
  if (!InsertMode())
    SetByteModified(p, true);
  SetByteAt(p, value); // repaints the row and fires OnChange
}

void THexEditorCore::ChangeUnitInPlace(qint32 p, const std::uint8_t (&bytes)[2]) {
  // Both bytes must exist: writing the pair over the last byte alone would
  // run past the data.
  if (p < 0 || qint64(p) + 2 > DataSize())
    return;
  const std::uint8_t old[2] = {ByteAt(p), ByteAt(p + 1)};
  if (old[0] == bytes[0] && old[1] == bytes[1])
    return;
  RecordUndo(undorecord::ukChange, p, 2, 0);
  if (!InsertMode()) {
    SetByteModified(p, old[0] != bytes[0]);
    SetByteModified(p + 1, old[1] != bytes[1]);
  }
  WriteData(bytes, p, 2); // repaints the row and fires OnChange
}

void THexEditorCore::StepAfterTyping() {
  if (view_->StepAfterTyping())
    return;
  // As the Right key without Shift: the selection goes.
  CaretCellPosition();
  if (const std::optional<THexCaret> caret = CaretBeside(true)) {
    DropSelection(true);
    MoveCaret(*caret);
  }
}

std::optional<THexCaret> THexEditorCore::CaretBeside(bool right) const {
  const qint32 p = caret_.Position;
  const bool selecting = IsSelecting();
  const bool inChar = caret_.InCharField;
  const qint32 unit = BytesPerUnit();
  const qint32 step = selecting || (UnicodeChars() && inChar) ? unit : 1;
  const qint32 last = InsertMode() ? DataSize() : DataSize() - 1;
  const auto clampRight = [&](qint64 target) { return target >= DataSize() ? qint64(last) : target; };

  if (inChar || selecting) {
    qint64 target = right ? qint64(p) + step : qint64(p) - step;
    if (!inChar)
      target = hexlayout::FloorToUnit(target, unit);
    target = right ? clampRight(target) : std::max<qint64>(0, target);
    if (target < 0)
      return std::nullopt; // no data to move on
    return Normalized(THexCaret{qint32(target), inChar, false});
  }
  const bool secondDigit = caret_.SecondDigit;
  if (!right) {
    if (secondDigit)
      return THexCaret{p, false, false};
    if (p <= 0)
      return std::nullopt;
    return THexCaret{p - 1, false, true};
  }
  if (!secondDigit && p != DataSize())
    return THexCaret{p, false, true};
  const qint64 target = qint64(p) + 1;
  if (target > DataSize() || (target == DataSize() && !InsertMode()))
    return std::nullopt;
  return THexCaret{qint32(target), false, false};
}
