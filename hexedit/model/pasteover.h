// SPDX-License-Identifier: GPL-3.0-or-later
// Paste over: bytes written over the data from the caret or the selection
// start, never changing its size. A module has a fixed layout: an insert
// would shift every structure behind the caret.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class THexEditorCore;

struct TPasteOverResult {
  // Bytes written over the data, and bytes past its end that were left out.
  qint32 Written = 0;
  qint32 Cut = 0;
};

// Writes bytes over the core's data from the selection start, or from the
// caret without a selection; the selection's length does not limit them.
// What would reach past the end of the data is cut, whole units only are
// written, and the data size never changes. The write is one undo step
// "Paste over"; afterwards the written bytes are selected with the caret on
// the last of them. A read-only view or an empty paste changes nothing.
TPasteOverResult PasteOver(THexEditorCore &core, const QByteArray &bytes);
