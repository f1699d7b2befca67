#!/usr/bin/env bash
# Renders the program's icon, data/icons/org.vadrel.Vadrel.svg, to the PNG
# sizes that are installed beside it (kept in the repository so that the
# build needs no SVG renderer). Run after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is needed (Debian package librsvg2-bin)" >&2; exit 1; }
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" org.vadrel.Vadrel.svg -o "$size.png"
done
