// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the "Go to offset" field turned into a data position: an
// absolute offset in any of the number forms, a step from the caret ("+16",
// "-16") or "end". Headless; the dialog only collects the text.
#pragma once

#include <QString>
#include <QStringView>

struct TGotoOffset {
  qint64 Offset = -1;
  // Why the text was refused; empty when Offset holds the target.
  QString Error;

  [[nodiscard]] bool Ok() const noexcept { return Error.isEmpty(); }
};

// Targets from 0 to dataSize are accepted: dataSize is the end of the data,
// where the caret stands to append in insert mode.
[[nodiscard]] TGotoOffset ParseGotoOffset(QStringView text, qint64 caret, qint64 dataSize);
