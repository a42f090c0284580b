// SPDX-License-Identifier: GPL-3.0-or-later
// The text formats of the stored window placement and the pure rules around
// them: parsing the four-number values, the resolution-named value names, the
// show commands and fitting a window onto the screens.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

namespace placement {

// Windows' show command numbers, which the stored "ShowCmd" keeps.
enum TShowCmd : int {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_MINIMIZE = 6,
  SW_SHOWMINNOACTIVE = 7,
  SW_RESTORE = 9,
};

// Placement flags: the minimized position is to be set; the window goes
// back to maximized when it is restored from minimized.
constexpr int WPF_SETMINPOSITION = 1;
constexpr int WPF_RESTORETOMAXIMIZED = 2;

// A window rectangle as Windows keeps it: right and bottom lie one past the
// last pixel.
struct TRectL {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const TRectL &, const TRectL &) = default;
};

struct TWindowPlacement {
  int flags = 0;
  int showCmd = SW_SHOWNORMAL;
  int minX = -1, minY = -1; // -1: never set
  int maxX = -1, maxY = -1;
  TRectL normalPosition;
};

enum class TShowState { Default, Normal, Minimized, Maximized };

// What a stored show command means; unknown numbers keep the default.
[[nodiscard]] TShowState ShowState(int showCmd);

// "%d,%d,%d,%d".
[[nodiscard]] QString FormatFourInts(int a, int b, int c, int d);

// Up to four numbers separated by commas or blanks; a missing or bad number
// is empty.
[[nodiscard]] std::array<std::optional<int>, 4> ParseFourInts(const QString &text);

// A value name followed by the screen resolution, e.g. "NormPos(1920x1080)".
[[nodiscard]] QString ResolutionName(const QString &name, QSize screen);

// Where a window whose stored normal rectangle is `normal` (its client
// area; any numbers, including ones whose differences overflow) goes, with a
// frame of `frame` around it, so that the frame and its title bar are on the
// screens' available areas. A frame that lies wholly on them stays where it
// is; one that does not is moved into the available area of the screen that
// holds its largest part (else the nearest screen). Either way the frame is
// no larger than that screen's available area. Returns the client
// rectangle; no screens leave the rectangle alone, as far as it is a
// rectangle a window can have.
[[nodiscard]] QRect FitOnScreen(const TRectL &normal, const QMargins &frame, const QList<QRect> &screens);

} // namespace placement
