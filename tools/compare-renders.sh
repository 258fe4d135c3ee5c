#!/usr/bin/env bash
# Renders the built-in scene with two builds and compares the frames byte for
# byte: 60 frames at 640 x 360 under FX_DEMO_CLOCK, so both runs see the same
# clock. Each argument is a directory holding (at most two levels down) an
# fxrender program and the Dar_Izizovavizez plug-in built with it, e.g. a
# build tree or a kept copy of an older build.
#
#   tools/compare-renders.sh /work/baseline build
#
# Exits 0 when every frame is identical; otherwise names the frames that
# differ and keeps the renders.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 BUILD_A BUILD_B" >&2
  exit 2
fi

frames=60
size=640x360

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
render "$1" a
render "$2" b

different=0
count=0
for a in "$work"/a/frame.*.png; do
  b="$work/b/$(basename "$a")"
  count=$((count + 1))
  if [[ ! -f $b ]] || ! cmp -s "$a" "$b"; then
    echo "differs: $(basename "$a")"
    different=$((different + 1))
  fi
done
if [[ $count -ne $frames || $(find "$work/b" -name 'frame.*.png' | wc -l) -ne $frames ]]; then
  echo "expected $frames frames from each build; renders kept in $work" >&2
  exit 1
fi
if [[ $different -ne 0 ]]; then
  echo "$different of $frames frames differ; renders kept in $work"
  exit 1
fi
rm -rf "$work"
echo "all $frames frames identical"
