#!/usr/bin/env bash
# Renders the application icon into the PNG sizes and the Windows .ico that are committed
# beside it. Run after changing an SVG; the build itself only uses the results.
# Needs the Debian packages librsvg2-bin (rsvg-convert) and icoutils (icotool).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
mkdir -p png
for rozmiar in 16 24 32 48 64 128 256; do
    # Below 32 pixels the full drawing turns to mush: a simplified one keeps its shapes.
    zrodlo=teczkomat.svg
    if ((rozmiar < 32)); then zrodlo=teczkomat-maly.svg; fi
    rsvg-convert -w "$rozmiar" -h "$rozmiar" "$zrodlo" -o "png/teczkomat-$rozmiar.png"
done
# 256 is stored as PNG inside the .ico (as Windows expects for that size), the rest as bitmaps.
icotool -c -o teczkomat.ico \
    png/teczkomat-16.png png/teczkomat-24.png png/teczkomat-32.png png/teczkomat-48.png \
    png/teczkomat-64.png png/teczkomat-128.png -r png/teczkomat-256.png
