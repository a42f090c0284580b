// SPDX-License-Identifier: GPL-3.0-or-later
// Paste over through the core's own replace, so that it is an undo step
// like any other edit.
#include "hexedit/model/pasteover.h"

#include "hexedit/model/hexeditorcore.h"

#include <algorithm>

TPasteOverResult PasteOver(THexEditorCore &core, const QByteArray &bytes) {
  if (core.ReadOnlyView() || bytes.isEmpty())
    return {};
  const qint32 unit = std::max(1, core.BytesPerUnit());
  // The caret may stand on the append position behind the last byte.
  qint32 start = core.HasSelection() ? core.Selection().First : std::clamp(core.Caret().Position, 0, core.DataSize());
  start -= start % unit;
  const qint32 offered = qint32(std::min<qsizetype>(bytes.size(), core.DataSize()));
  qint32 count = std::min(offered, core.DataSize() - start);
  count -= count % unit;
  const TPasteOverResult result{count, qint32(bytes.size()) - count};
  if (count == 0)
    return result;
  const bool inCharField = core.PositionInCharField();
  core.ReplaceRange(bytes.constData(), start, count, count, QStringLiteral("Paste over"), true);
  const qint32 last = start + count - 1;
  core.MoveCaret(THexCaret{last, inCharField, false});
  core.SelectRange(last, start);
  return result;
}
