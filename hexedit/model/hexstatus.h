// SPDX-License-Identifier: GPL-3.0-or-later
// What a status bar shows about a hex editor: caret, selection, mode, size
// and whether the data was changed. A snapshot is cheap to take and to
// compare, so a display can skip all text work when nothing it shows moved.
#pragma once

#include <QString>

class THexEditorCore;

struct THexStatus {
  qint64 Caret = 0;                   // the caret's position; the data size on the append position
  qint64 SelFirst = -1, SelLast = -1; // -1 without a selection
  bool Insert = false;
  qint64 Size = 0;
  bool Modified = false;

  [[nodiscard]] bool operator==(const THexStatus &) const = default;
};

[[nodiscard]] THexStatus HexStatusOf(const THexEditorCore &editor) noexcept;

struct THexStatusTexts {
  QString Offset, Selection, Mode, Size, Modified;
};

// "Offset 0x1F0 (496)", "Selected 0x10..0x1F (16 bytes)" (empty without a
// selection), "INS" or "OVR", "Size 0x200 (512)", "Modified" or empty.
[[nodiscard]] THexStatusTexts HexStatusTexts(const THexStatus &status);
