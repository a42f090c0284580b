// SPDX-License-Identifier: GPL-3.0-or-later
// The stored placement's text formats and the pure placement rules.
#include "placement/placementvalues.h"

#include <QRegion>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace placement {

TShowState ShowState(int showCmd) {
  switch (showCmd) {
  case SW_SHOWNORMAL:
  case 5: // SW_SHOW
  case SW_RESTORE:
    return TShowState::Normal;
  case SW_SHOWMINIMIZED:
  case SW_MINIMIZE:
  case SW_SHOWMINNOACTIVE:
    return TShowState::Minimized;
  case SW_SHOWMAXIMIZED:
    return TShowState::Maximized;
  default:
    return TShowState::Default;
  }
}

QString FormatFourInts(int a, int b, int c, int d) { return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d); }

std::array<std::optional<int>, 4> ParseFourInts(const QString &text) {
  // A run of separators counts as one, so "1, 2" holds two numbers.
  static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
  const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
  std::array<std::optional<int>, 4> numbers;
  for (qsizetype i = 0; i < parts.size() && i < 4; ++i) {
    bool ok = false;
    const int value = parts[i].toInt(&ok);
    if (ok)
      numbers[std::size_t(i)] = value;
  }
  return numbers;
}

QString ResolutionName(const QString &name, QSize screen) {
  return QStringLiteral("%1(%2x%3)").arg(name).arg(screen.width()).arg(screen.height());
}

namespace {

// A rectangle in 64 bits, right and bottom one past the last pixel: stored
// numbers far outside any screen neither overflow nor lose their order.
struct TRect64 {
  qint64 left = 0;
  qint64 top = 0;
  qint64 right = 0;
  qint64 bottom = 0;
  [[nodiscard]] qint64 Width() const { return right - left; }
  [[nodiscard]] qint64 Height() const { return bottom - top; }
};

TRect64 Of(const QRect &r) { return {r.left(), r.top(), qint64(r.left()) + r.width(), qint64(r.top()) + r.height()}; }

qint64 Overlap(const TRect64 &a, const TRect64 &b) {
  const qint64 w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const qint64 h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  // No screen is 2^31 pixels wide, so holding each factor there changes no
  // comparison and keeps the product in range.
  return w > 0 && h > 0 ? std::min(w, qint64(1) << 31) * std::min(h, qint64(1) << 31) : 0;
}

// How far apart two rectangles are; 0 when they touch or overlap.
double Gap(const TRect64 &a, const TRect64 &b) {
  const double dx = double(std::max<qint64>({0, b.left - a.right, a.left - b.right}));
  const double dy = double(std::max<qint64>({0, b.top - a.bottom, a.top - b.bottom}));
  return dx * dx + dy * dy;
}

// True when every pixel of the frame is on one of the areas.
bool Covered(const TRect64 &frame, const QList<QRect> &areas) {
  TRect64 bounds = Of(areas.front());
  for (const QRect &area : areas) {
    const TRect64 a = Of(area);
    bounds = {std::min(bounds.left, a.left), std::min(bounds.top, a.top), std::max(bounds.right, a.right),
              std::max(bounds.bottom, a.bottom)};
  }
  if (frame.left < bounds.left || frame.top < bounds.top || frame.right > bounds.right || frame.bottom > bounds.bottom)
    return false;
  // Inside the screens' bounds, so within int.
  QRegion rest(int(frame.left), int(frame.top), int(frame.Width()), int(frame.Height()));
  for (const QRect &area : areas)
    rest -= area;
  return rest.isEmpty();
}

qint64 Clamp(qint64 value, qint64 low, qint64 high) { return high < low ? low : std::clamp(value, low, high); }

// Held to what a window can take.
int Coordinate(qint64 value) { return int(std::clamp<qint64>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); }

} // namespace

QRect FitOnScreen(const TRectL &normal, const QMargins &frame, const QList<QRect> &screens) {
  const qint64 width = std::max<qint64>(1, qint64(normal.right) - normal.left);
  const qint64 height = std::max<qint64>(1, qint64(normal.bottom) - normal.top);
  TRect64 f{qint64(normal.left) - frame.left(), qint64(normal.top) - frame.top(),
            qint64(normal.left) + width + frame.right(), qint64(normal.top) + height + frame.bottom()};
  if (!screens.isEmpty()) {
    // The screen the window lands on: the one holding most of its frame,
    // else the nearest.
    const QRect *landing = &screens.front();
    qint64 most = 0;
    for (const QRect &screen : screens) {
      const qint64 overlap = Overlap(f, Of(screen));
      if (overlap > most) {
        most = overlap;
        landing = &screen;
      }
    }
    if (most == 0)
      for (const QRect &screen : screens)
        if (Gap(f, Of(screen)) < Gap(f, Of(*landing)))
          landing = &screen;
    const TRect64 area = Of(*landing);
    f.right = f.left + std::min(f.Width(), area.Width());
    f.bottom = f.top + std::min(f.Height(), area.Height());
    if (!Covered(f, screens)) {
      const qint64 w = f.Width();
      const qint64 h = f.Height();
      f.left = Clamp(f.left, area.left, area.right - w);
      f.top = Clamp(f.top, area.top, area.bottom - h);
      f.right = f.left + w;
      f.bottom = f.top + h;
    }
  }
  const qint64 clientWidth = std::max<qint64>(1, f.Width() - frame.left() - frame.right());
  const qint64 clientHeight = std::max<qint64>(1, f.Height() - frame.top() - frame.bottom());
  return {Coordinate(f.left + frame.left()), Coordinate(f.top + frame.top()),
          int(std::min<qint64>(clientWidth, QWIDGETSIZE_MAX)), int(std::min<qint64>(clientHeight, QWIDGETSIZE_MAX))};
}

} // namespace placement
