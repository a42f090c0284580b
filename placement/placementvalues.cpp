// The stored placement's text formats and the pure placement rules.
#include "placement/placementvalues.h"

#include <QRegularExpression>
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

// Squared distance between the centres of two rectangles.
qint64 CentreDistance(const QRect &a, const QRect &b) {
  const qint64 dx = qint64(a.center().x()) - b.center().x();
  const qint64 dy = qint64(a.center().y()) - b.center().y();
  return dx * dx + dy * dy;
}

int Clamp(int value, int low, int high) { return high < low ? low : std::clamp(value, low, high); }

} // namespace

QRect BringOnScreen(const QRect &window, const QList<QRect> &screens) {
  if (screens.isEmpty())
    return window;
  for (const QRect &screen : screens)
    if (screen.intersects(window))
      return window;
  const QRect *nearest = &screens.front();
  for (const QRect &screen : screens)
    if (CentreDistance(window, screen) < CentreDistance(window, *nearest))
      nearest = &screen;
  QRect moved = window;
  moved.moveLeft(Clamp(window.left(), nearest->left(), nearest->right() + 1 - moved.width()));
  moved.moveTop(Clamp(window.top(), nearest->top(), nearest->bottom() + 1 - moved.height()));
  return moved;
}

} // namespace placement
