// SPDX-License-Identifier: GPL-3.0-or-later
// The twenty bookmark icons of the hex editor's gutter: one 200 x 10 strip
// of 10 x 10 tiles (bookmarks 0..9 set in the hex field, then the same set in
// the character field), whose top-left pixel colour is transparent.
#pragma once

#include <QImage>

class QPainter;

class THexBookmarkIcons {
public:
  static constexpr int IconSize = 10;
  static constexpr int IconCount = 20;

  // Starts with the built-in set.
  THexBookmarkIcons();

  // The "BOOKMARKICONS" image from the resources.
  [[nodiscard]] static QImage BuiltInBitmap();

  // A null image brings back the built-in set; any size but 200 x 10 raises
  // EHexEditor and keeps the current icons.
  void SetBitmap(const QImage &bitmap);
  [[nodiscard]] const QImage &Bitmap() const noexcept { return bitmap_; }
  // Whether the bitmap needs storing: only a replaced one does.
  [[nodiscard]] bool IsBuiltIn() const;

  // Icon index (0..19) as drawn, with its transparent pixels cleared.
  [[nodiscard]] QImage Icon(int index) const;
  // Draws an icon with its top-left corner at (x, y); other indexes draw nothing.
  void Draw(QPainter &painter, int x, int y, int index) const;

private:
  QImage bitmap_;
  QImage icons_; // bitmap_ with the transparent colour made transparent
};
