// SPDX-License-Identifier: GPL-3.0-or-later
// The look the main window's pages share: fonts by pixel size and the
// settings both hex editors are designed with.
#pragma once

#include <QFont>
#include <QString>

class THexEditorEx;

[[nodiscard]] QFont PixelFont(const QString &family, int pixels, QFont::StyleHint hint);

// Rows of 16 single bytes, ASCII, hex offsets, hex text on the clipboard,
// no drag and drop, the fonts, the print layout and the colours.
void ConfigureHexEditor(THexEditorEx &editor);
