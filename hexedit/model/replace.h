// SPDX-License-Identifier: GPL-3.0-or-later
// Replace in the hex editor's data: the core's search finds, the core's own
// edits replace, so that each replacement is an undo step like any other
// edit. The dialog that asks for the texts knows nothing of how.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class THexEditorCore;

// Raises the error a search for bytes that do not fill whole units of the
// core's BytesPerUnit gets.
void CheckSearchUnits(const THexEditorCore &core, const QByteArray &pattern);

// Replaces pattern with replacement in the core's data and returns how many
// were replaced: the first match at or after the caret, or with all every
// match from the start of the data on. Both are search bytes as
// PrepareSearchData makes them (which also builds the tables ignoreCase
// compares through); an empty replacement deletes the match, an empty
// pattern matches nothing. The search goes on behind each replacement, so a
// replacement that contains the pattern is not replaced again. Each
// replacement is one undo step. Pattern or replacement that do not fill
// whole units raise before anything changes.
qint32 Replace(THexEditorCore &core, const QByteArray &pattern, const QByteArray &replacement, bool all,
               bool ignoreCase = false);
