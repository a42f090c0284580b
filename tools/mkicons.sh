#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon, resources/icons/tarvel.svg, to the PNG sizes
# the package installs under hicolor (resources/icons/tarvel-SIZE.png). The
# PNGs are kept in the repository so that a build needs no SVG renderer; run
# this again after changing the SVG. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
icons=$(cd "$(dirname "$0")/../resources/icons" && pwd)
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$icons/tarvel.svg" -o "$icons/tarvel-$size.png"
done
