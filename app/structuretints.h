// SPDX-License-Identifier: GPL-3.0-or-later
// The backgrounds the Hex page lays under the module's header, directory
// and attribute records: a faint hue mixed into the editor's background,
// never so strong that a text drawn on it falls below 4.5:1 contrast (or
// below what it had on the plain background, where that was less).
#pragma once

#include "module/modulemap.h"

#include <QColor>
#include <span>

// The contrast ratio of two colours, 1 to 21.
[[nodiscard]] double ContrastRatio(const QColor &a, const QColor &b);

// The tint of a region kind over background, for texts drawn on it; an
// invalid colour for TRegionTint::None.
[[nodiscard]] QColor StructureTint(module::TRegionTint tint, const QColor &background, std::span<const QColor> texts);
