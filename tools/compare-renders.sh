#!/usr/bin/env bash
# Renders the built-in scene with two builds and compares the frames byte for
# byte: 120 frames at 640 x 360 under FX_DEMO_CLOCK by default, so both runs
# see the same clock. Each build argument is a directory holding (at most two
# levels down) an fxrender program and the Dar_Izizovavizez plug-in built with
# it, e.g. a build tree or a kept copy of an older build.
#
#   tools/compare-renders.sh [--frames N] [--size WxH] /work/baseline build
#
# Exits 0 when every frame is identical; otherwise names the frames that
# differ with the largest difference of any channel (0 to 255, measured with
# ffmpeg when it is installed) and keeps the renders.
set -euo pipefail

usage() {
  echo "usage: $0 [--frames N] [--size WxH] BUILD_A BUILD_B" >&2
  exit 2
}

frames=120
size=640x360
builds=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --frames)
      [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || usage
      frames=$2
      shift 2
      ;;
    --size)
      [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || usage
      size=$2
      shift 2
      ;;
    -*) usage ;;
    *)
      builds+=("$1")
      shift
      ;;
  esac
done
[[ ${#builds[@]} -eq 2 ]] || usage

find_one() {  # find_one DIR NAME-PATTERN
  local found
  found=$(find "$1" -maxdepth 2 -type f -name "$2" -print -quit)
  if [[ -z $found ]]; then
    echo "$0: no $2 under $1" >&2
    exit 2
  fi
  echo "$found"
}

work=$(mktemp -d)
render() {  # render DIR LABEL
  local program plugin
  program=$(find_one "$1" fxrender)
  plugin=$(find_one "$1" 'Dar_Izizovavizez.*')
  mkdir -p "$work/$2"
  FX_DEMO_CLOCK=1 "$program" --plugin "$plugin" --size "$size" --frames "$frames" \
    --out "$work/$2/frame.%04d.png" >/dev/null
}

# The largest difference of any channel of any pixel between two pictures,
# from their decoded RGBA bytes; "unknown" without ffmpeg.
largest_difference() {  # largest_difference A.png B.png
  if ! command -v ffmpeg >/dev/null; then
    echo unknown
    return
  fi
  local raw
  for raw in a b; do
    ffmpeg -v error -y -i "$([[ $raw == a ]] && echo "$1" || echo "$2")" \
      -f rawvideo -pix_fmt rgba "$work/$raw.rgba"
  done
  # cmp -l prints the offset and both bytes, in octal, of every differing byte.
  cmp -l "$work/a.rgba" "$work/b.rgba" | awk '
    function octal(text,   value, i) {
      value = 0
      for (i = 1; i <= length(text); i++) value = value * 8 + substr(text, i, 1)
      return value
    }
    { d = octal($2) - octal($3); if (d < 0) d = -d; if (d > largest) largest = d }
    END { print largest + 0 }'
  rm -f "$work/a.rgba" "$work/b.rgba"
}

render "${builds[0]}" a
render "${builds[1]}" b

different=0
count=0
largest=0
for a in "$work"/a/frame.*.png; do
  b="$work/b/$(basename "$a")"
  count=$((count + 1))
  if [[ ! -f $b ]]; then
    echo "differs: $(basename "$a") (missing from the second build)"
    different=$((different + 1))
  elif ! cmp -s "$a" "$b"; then
    # Files that differ only in their encoding hold the same picture.
    difference=$(largest_difference "$a" "$b")
    [[ $difference == 0 ]] && continue
    echo "differs: $(basename "$a") (largest channel difference $difference)"
    different=$((different + 1))
    if [[ $difference =~ ^[0-9]+$ && $difference -gt $largest ]]; then largest=$difference; fi
  fi
done
if [[ $count -ne $frames || $(find "$work/b" -name 'frame.*.png' | wc -l) -ne $frames ]]; then
  echo "expected $frames frames from each build; renders kept in $work" >&2
  exit 1
fi
if [[ $different -ne 0 ]]; then
  echo "$different of $frames frames differ (largest channel difference $largest of 255);" \
    "renders kept in $work"
  exit 1
fi
rm -rf "$work"
echo "all $frames frames identical"
