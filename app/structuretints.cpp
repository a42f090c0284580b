// SPDX-License-Identifier: GPL-3.0-or-later
// Region tints and the contrast they keep.
#include "app/structuretints.h"

#include <algorithm>
#include <cmath>

namespace {

double Channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double Luminance(const QColor &color) {
  return 0.2126 * Channel(color.redF()) + 0.7152 * Channel(color.greenF()) + 0.0722 * Channel(color.blueF());
}

// Hues far from the change marks' pale yellow, and two for the records so
// that neighbours differ.
QColor Hue(module::TRegionTint tint) {
  switch (tint) {
  case module::TRegionTint::Header:
    return {0x4A, 0x90, 0xE2}; // blue
  case module::TRegionTint::Directory:
    return {0x3C, 0xB3, 0x71}; // green
  case module::TRegionTint::RecordEven:
    return {0x9B, 0x59, 0xD0}; // violet
  case module::TRegionTint::RecordOdd:
    return {0xE0, 0x5A, 0x8A}; // rose
  case module::TRegionTint::None:
    break;
  }
  return {};
}

// In whole 8-bit steps: the colour painted is the colour measured.
QColor Mix(const QColor &base, const QColor &hue, double amount) {
  const auto mix = [amount](int a, int b) { return qRound(a + (b - a) * amount); };
  return {mix(base.red(), hue.red()), mix(base.green(), hue.green()), mix(base.blue(), hue.blue())};
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor StructureTint(module::TRegionTint tint, const QColor &background, std::span<const QColor> texts) {
  if (tint == module::TRegionTint::None)
    return {};
  const QColor hue = Hue(tint);
  // Strongest first: a dark background takes more of the hue to show it.
  const double start = Luminance(background) < 0.2 ? 0.30 : 0.18;
  for (double amount = start; amount > 0.005; amount -= 0.01) {
    const QColor mixed = Mix(background, hue, amount);
    const bool readable = std::all_of(texts.begin(), texts.end(), [&](const QColor &text) {
      return ContrastRatio(text, mixed) >= std::min(4.5, ContrastRatio(text, background));
    });
    if (readable)
      return mixed;
  }
  return background;
}
