// SPDX-License-Identifier: GPL-3.0-or-later
// The bookmark icon strip: the built-in drawing, replacement, transparency.
#include "base/exceptions.h"
#include "hexedit/view/bookmarkicons.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The colours the built-in strip is checked against: red corners, yellow box, black tile.
const QRgb kRed = qRgb(255, 0, 0), kYellow = qRgb(255, 255, 0), kBlack = qRgb(0, 0, 0);

// The 6 x 8 box of an icon, as it would be seen without the tile around it.
QImage Box(const QImage &bitmap, int icon) {
  // Icon n fills columns n * 10..n * 10 + 9. Its box starts 1 px in for icons 0..9 and 3 px in for
  // 10..19, e.g. icon 13 at 133, rows 1..8. It is converted to RGB32 so that comparisons do not
  // depend on the image format.
  return bitmap.copy(icon * 10 + (icon < 10 ? 1 : 3), 1, 6, 8).convertToFormat(QImage::Format_RGB32);
}

TEST(BookmarkIcons, BuiltInStripIsDrawnAsDescribed) {
  const QImage bitmap = THexBookmarkIcons::BuiltInBitmap().convertToFormat(QImage::Format_RGB32);
  // Twenty tiles of 10 x 10 pixels side by side.
  ASSERT_EQ(bitmap.size(), QSize(200, 10));
  for (int icon = 0; icon < 20; ++icon) {
    const int left = icon * 10, boxLeft = left + (icon < 10 ? 1 : 3);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        // Only the four corner pixels of a tile are red; everything outside the 6 x 8 box is
        // black.
        const bool corner = (x == 0 || x == 9) && (y == 0 || y == 9);
        const bool inBox = left + x >= boxLeft && left + x < boxLeft + 6 && y >= 1 && y < 9;
        const QRgb pixel = bitmap.pixel(left + x, y);
        if (corner)
          EXPECT_EQ(pixel, kRed) << icon << ":" << x << "," << y;
        else if (!inBox)
          EXPECT_EQ(pixel, kBlack) << icon << ":" << x << "," << y;
        else
          EXPECT_TRUE(pixel == kYellow || pixel == kBlack) << icon << ":" << x << "," << y;
      }
    // The box frame stays yellow so the digit stands on it.
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(bitmap.pixel(boxLeft + x, 1), kYellow);
      EXPECT_EQ(bitmap.pixel(boxLeft + x, 8), kYellow);
    }
  }
  for (int n = 0; n < 10; ++n) {
    // Icons n and n + 10 share the same box drawing and differ only in its place within the tile;
    // the ten boxes all differ from one another.
    EXPECT_EQ(Box(bitmap, n), Box(bitmap, n + 10)) << n;
    for (int m = 0; m < n; ++m)
      EXPECT_NE(Box(bitmap, n), Box(bitmap, m)) << n << " vs " << m;
  }
}

TEST(BookmarkIcons, TopLeftColourIsTransparentWhenDrawn) {
  const THexBookmarkIcons icons;
  QImage canvas(30, 30, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    // Icon 13 drawn at (5, 5): its box starts at x = 5 + 3 = 8 and y = 5 + 1 = 6, as checked
    // below.
    icons.Draw(painter, 5, 5, 13);
    // Icon 20 draws nothing, so (0, 0) stays white.
    icons.Draw(painter, 0, 0, 20); // no such icon
  }
  EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 255, 255)); // red corner: transparent
  EXPECT_EQ(canvas.pixel(14, 14), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(6, 5), kBlack);  // tile
  EXPECT_EQ(canvas.pixel(8, 6), kYellow); // box, 3 from the left
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(icons.Icon(13).size(), QSize(10, 10));
  EXPECT_EQ(qAlpha(icons.Icon(13).pixel(0, 0)), 0);
  // A negative index yields a null image.
  EXPECT_TRUE(icons.Icon(-1).isNull());
}

TEST(BookmarkIcons, ReplacingTheStrip) {
  THexBookmarkIcons icons;
  EXPECT_TRUE(icons.IsBuiltIn());
  try {
    // A 10 x 200 image is the wrong way round and is refused, keeping the built-in strip.
    icons.SetBitmap(QImage(10, 200, QImage::Format_RGB32));
    FAIL() << "no error";
  } catch (const EHexEditor &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid bookmark bitmap (must be 10 x 200 px)"));
  }
  EXPECT_TRUE(icons.IsBuiltIn());

  QImage custom(200, 10, QImage::Format_RGB32);
  custom.fill(Qt::green);
  custom.setPixel(0, 0, qRgb(1, 2, 3));
  // Pixel 57 lies in icon 5 at x = 7. It has the same colour as (0, 0), so it turns transparent
  // too.
  custom.setPixel(57, 4, qRgb(1, 2, 3));
  icons.SetBitmap(custom);
  EXPECT_FALSE(icons.IsBuiltIn());
  EXPECT_EQ(qAlpha(icons.Icon(5).pixel(7, 4)), 0); // the top-left colour anywhere
  EXPECT_EQ(icons.Icon(5).pixel(6, 4), qRgb(0, 255, 0));

  // An empty image brings back the built-in strip.
  icons.SetBitmap(QImage());
  EXPECT_TRUE(icons.IsBuiltIn());
}

} // namespace
