// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's bookmark icons.
#include "hexedit/view/bookmarkicons.h"

#include "base/exceptions.h"

#include <QPainter>

// The resources live in a static library: their registration must be
// referenced, or the linker leaves it out.
static void InitHexEditResources() { Q_INIT_RESOURCE(hexedit); }

// An empty image selects the built-in bitmap, so a new object starts with valid icons.
THexBookmarkIcons::THexBookmarkIcons() { SetBitmap(QImage()); }

QImage THexBookmarkIcons::BuiltInBitmap() {
  // Loaded once, on first use; the resources are registered right before the load.
  static const QImage builtIn = [] {
    InitHexEditResources();
    return QImage(QStringLiteral(":/hexedit/BOOKMARKICONS"));
  }();
  return builtIn;
}

void THexBookmarkIcons::SetBitmap(const QImage &bitmap) {
  const QImage source = bitmap.isNull() ? BuiltInBitmap() : bitmap;
  // Any other size throws before any member changes, so the previous icons stay in use.
  if (source.width() != IconSize * IconCount || source.height() != IconSize)
    throw EHexEditor(QStringLiteral("Invalid bookmark bitmap (must be 10 x 200 px)"));
  QImage icons = source.convertToFormat(QImage::Format_ARGB32);
  // The colour of the top-left pixel is the transparency key: every pixel of exactly that colour
  // becomes fully transparent.
  const QRgb transparent = icons.pixel(0, 0);
  for (int y = 0; y < icons.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(icons.scanLine(y));
    for (int x = 0; x < icons.width(); ++x)
      if (line[x] == transparent)
        line[x] = qRgba(0, 0, 0, 0);
  }
  // bitmap_ keeps the unkeyed source so IsBuiltIn can compare it with the resource. icons_ holds
  // the keyed copy that is used for drawing.
  bitmap_ = source;
  icons_ = std::move(icons);
}

bool THexBookmarkIcons::IsBuiltIn() const {
  // Both images are converted to one format first, so equal pixels compare equal whatever format
  // each was stored in.
  return bitmap_.convertToFormat(QImage::Format_ARGB32) == BuiltInBitmap().convertToFormat(QImage::Format_ARGB32);
}

QImage THexBookmarkIcons::Icon(int index) const {
  if (index < 0 || index >= IconCount)
    return {};
  // Icon n is the IconSize square at x = n * IconSize; an index out of range gives a null image.
  return icons_.copy(index * IconSize, 0, IconSize, IconSize);
}

void THexBookmarkIcons::Draw(QPainter &painter, int x, int y, int index) const {
  if (index < 0 || index >= IconCount)
    return;
  // An index out of range draws nothing.
  painter.drawImage(QPoint(x, y), icons_, QRect(index * IconSize, 0, IconSize, IconSize));
}
