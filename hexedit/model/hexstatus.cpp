// SPDX-License-Identifier: GPL-3.0-or-later
// Status texts of a hex editor.
#include "hexedit/model/hexstatus.h"

#include "hexedit/model/hexeditorcore.h"
#include "hexedit/model/numbertext.h"

#include <algorithm>

THexStatus HexStatusOf(const THexEditorCore &editor) noexcept {
  THexStatus s;
  s.Size = editor.DataSize();
  // A caret outside 0..Size is shown at the nearer end: a caret of 600 with a size of 512 shows as
  // 512.
  s.Caret = std::clamp<qint64>(editor.Caret().Position, 0, s.Size);
  s.SelFirst = editor.Selection().First;
  s.SelLast = editor.Selection().Last;
  s.Insert = editor.InsertMode();
  s.Modified = editor.DataModified();
  return s;
}

namespace {

// Hex first, decimal in brackets: 496 gives "0x1F0 (496)".
QString Both(qint64 value) { return QStringLiteral("%1 (%2)").arg(HexNumberText(value)).arg(value); }

} // namespace

THexStatusTexts HexStatusTexts(const THexStatus &status) {
  THexStatusTexts t;
  t.Offset = QStringLiteral("Offset ") + Both(status.Caret);
  // A SelFirst of -1 means no selection and leaves Selection empty.
  if (status.SelFirst >= 0) {
    // Both ends count, so 0x10..0x1F is 16 bytes.
    const qint64 length = status.SelLast - status.SelFirst + 1;
    // A single byte shows one offset and the word "byte", as in "Selected 0x10 (1 byte)".
    const QString range = length == 1
                              ? HexNumberText(status.SelFirst)
                              : HexNumberText(status.SelFirst) + QStringLiteral("..") + HexNumberText(status.SelLast);
    t.Selection = QStringLiteral("Selected %1 (%2 %3)")
                      .arg(range)
                      .arg(length)
                      .arg(length == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
  }
  t.Mode = status.Insert ? QStringLiteral("INS") : QStringLiteral("OVR");
  t.Size = QStringLiteral("Size ") + Both(status.Size);
  // Modified stays empty for unchanged data.
  if (status.Modified)
    t.Modified = QStringLiteral("Modified");
  return t;
}
