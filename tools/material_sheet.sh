#!/usr/bin/env bash
# The debris materials side by side, to choose one: the built-in scene through
# the plug-in once per material, with Debris at 1, and one picture with one
# column per material (left to right: Fragment, Solid, Leaf Paper, Water,
# Viscous, Gas Fire, Light, Sparks, Sand Dust, Digital) showing the frames at
# one and at two seconds, over black. The shader clock follows the host time
# (FX_DEMO_CLOCK), so the same build gives the same sheet every time.
#
# Usage: tools/material_sheet.sh [OUTPUT.png] [WxH]   (default out/materials.png, 320x180)
set -euo pipefail
cd "$(dirname "$0")/.."
output="${1:-out/materials.png}"
size="${2:-320x180}"
fxrender=build/tools/fxrender
fps=15
materials=("Fragment" "Solid" "Leaf Paper" "Water" "Viscous" "Gas Fire" "Light" "Sparks"
           "Sand Dust" "Digital")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
columns=()
for index in "${!materials[@]}"; do
  material="${materials[$index]}"
  echo "material_sheet: ${material}"
  FX_DEMO_CLOCK=1 "$fxrender" --size "$size" --fps "$fps" --seconds 2 --set Material="$material" \
    --set Debris=1 --out "$work/m${index}_%04d.png" > /dev/null
  # Frames 15 and 30 are the scene at one and at two seconds (numbered from 0).
  column="$work/column${index}.png"
  ffmpeg -loglevel error -y -i "$work/m${index}_0014.png" -i "$work/m${index}_0029.png" \
    -filter_complex "[0][1]vstack=inputs=2,format=rgba,pad=iw+4:ih:0:0:black" "$column"
  columns+=("$column")
done
tools/sheet_row.sh "$output" "${columns[@]}"
echo "Material sheet: $(pwd)/$output"
