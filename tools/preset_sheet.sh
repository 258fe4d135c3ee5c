#!/usr/bin/env bash
# The shipped presets side by side: the built-in scene through the plug-in
# once per preset in presets/ (alphabetical order), each at two seconds, in one
# row over black. The shader clock follows the host time (FX_DEMO_CLOCK), so
# the same build gives the same sheet every time.
#
# Usage: tools/preset_sheet.sh [OUTPUT.png] [WxH]   (default out/presets.png, 320x180)
set -euo pipefail
cd "$(dirname "$0")/.."
output="${1:-out/presets.png}"
size="${2:-320x180}"
fxrender=build/tools/fxrender

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pictures=()
for preset in presets/*.json; do
  name="$(basename "$preset" .json)"
  echo "preset_sheet: ${name}"
  FX_DEMO_CLOCK=1 "$fxrender" --size "$size" --fps 15 --seconds 2 --preset "$preset" \
    --out "$work/${name}_%04d.png" > /dev/null
  ffmpeg -loglevel error -y -i "$work/${name}_0029.png" \
    -filter_complex "format=rgba,pad=iw+4:ih:0:0:black" "$work/${name}.png"
  pictures+=("$work/${name}.png")
done
tools/sheet_row.sh "$output" "${pictures[@]}"
echo "Preset sheet: $(pwd)/$output"
