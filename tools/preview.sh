#!/usr/bin/env bash
# Builds everything and renders four seconds of the built-in scene through the
# plug-in: out/preview.mp4 and a contact sheet, out/preview.png.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
mkdir -p out
build/tools/fxrender --size 640x360 --seconds 4 --out out/preview.mp4 \
  --contact-sheet out/preview.png
echo "Preview: $(pwd)/out/preview.mp4"
echo "Contact sheet: $(pwd)/out/preview.png"
