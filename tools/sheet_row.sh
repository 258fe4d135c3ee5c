#!/usr/bin/env bash
# One picture from several of the plug-in's frames side by side, flattened
# over black (the frames are premultiplied with alpha). Used by the sheet
# scripts.
#
# Usage: tools/sheet_row.sh OUTPUT.png INPUT.png...
set -euo pipefail
output="$1"
shift
inputs=()
for input in "$@"; do inputs+=(-i "$input"); done
mkdir -p "$(dirname "$output")"
ffmpeg -loglevel error -y "${inputs[@]}" -filter_complex \
  "hstack=inputs=$#,format=rgba,split[a][b];[b]drawbox=c=black:t=fill[bg];[bg][a]overlay,format=rgb24" \
  "$output"
