// SPDX-License-Identifier: GPL-3.0-or-later
// Replace over the core's public search and editing calls.
#include "hexedit/model/replace.h"

#include "base/exceptions.h"
#include "hexedit/model/hexeditorcore.h"

#include <algorithm>

namespace {

// A unit of 1 or less accepts any length; with a unit of 2, a 3-byte array fails and a 4-byte one
// passes.
bool WholeUnits(const QByteArray &bytes, int unit) { return unit <= 1 || bytes.size() % unit == 0; }

} // namespace

void CheckSearchUnits(const THexEditorCore &core, const QByteArray &pattern) {
  if (!WholeUnits(pattern, core.BytesPerUnit()))
    throw EHexEditor(QStringLiteral("Size of data to search for must be a multiple of Bytes per unit"));
}

qint32 Replace(THexEditorCore &core, const QByteArray &pattern, const QByteArray &replacement, bool all,
               bool ignoreCase) {
  // Computed before the unit checks, but nothing is changed until both have passed; a negative
  // caret position is taken as 0.
  qint32 start = all ? 0 : std::max(0, core.CaretPosition());
  CheckSearchUnits(core, pattern);
  if (!WholeUnits(replacement, core.BytesPerUnit()))
    throw EHexEditor(QStringLiteral("Size of replacement data must be a multiple of Bytes per unit"));
  // The search needs at least a byte.
  if (pattern.isEmpty())
    return 0;
  qint32 count = 0;
  for (;;) {
    // The window runs to the last byte of the data as it is now, so it shrinks or grows with each
    // replacement; a negative result means no match.
    const qint32 position =
        core.Find(pattern.constData(), qint32(pattern.size()), start, core.DataSize() - 1, ignoreCase);
    if (position < 0)
      break;
    ++count;
    // The match is selected first because ReplaceSelected and DeleteSelected act on the selection;
    // its end is inclusive, so a 2-byte match at 10 selects 10..11.
    core.SetSelectionStart(position);
    core.SetSelectionEnd(position + qint32(pattern.size()) - 1);
    if (!replacement.isEmpty())
      core.ReplaceSelected(replacement.constData(), qint32(replacement.size()), QString(), false);
    else
      core.DeleteSelected();
    // For example, pattern "AB" at 10 replaced by "ABAB" resumes at 14, past the inserted copy; a
    // deletion resumes at 10, where the following bytes now lie.
    start = position + qint32(replacement.size());
    if (!all)
      break;
  }
  return count;
}
