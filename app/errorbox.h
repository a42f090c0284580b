// SPDX-License-Identifier: GPL-3.0-or-later
// Showing errors that reach the event loop. Handlers run through Guard so
// that no exception crosses Qt's own frames; the error box itself can be
// replaced (tests record the messages instead of showing a modal box).
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace errorbox {

using TSink = std::function<void(const QString &message)>;

// Replaces the presenter; an empty sink restores the message box.
void SetSink(TSink sink);
void Show(const QString &message);

// A plain message for an expected condition ("No match found."), through
// its own replaceable presenter.
void SetMessageSink(TSink sink);
void Inform(const QString &message);

// Runs handler; an exception it raises is shown and swallowed. Returns
// whether the handler finished without one.
bool Guard(const std::function<void()> &handler);

} // namespace errorbox
