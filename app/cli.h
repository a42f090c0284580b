// SPDX-License-Identifier: GPL-3.0-or-later
// Tarvel's batch modes: attribute export, checksum check and fix, module
// comparison and reports, run from the command line without a window or a
// display.
#pragma once

#include <QStringList>
#include <optional>

namespace cli {

// Runs the batch mode the arguments ask for and returns its exit status;
// nothing when they ask for the window instead. Help, version and usage
// errors (the window's too: a mistyped option, Qt's own option without its
// value) are answered here as well, so that they need no display either.
[[nodiscard]] std::optional<int> RunBatch(const QStringList &arguments);

// The file the window is to open from arguments that RunBatch left to it;
// empty for none.
[[nodiscard]] QString WindowFile(const QStringList &arguments);

// True when the batch mode asked for lays out text (the report): that needs
// fonts, so it must run in a GUI application, on the offscreen platform.
[[nodiscard]] bool NeedsFonts(const QStringList &arguments);

} // namespace cli
