#!/usr/bin/env bash
# Installs the Debian packages the build, the preview renderer and the tests
# need, when any is missing, together with any packages named as arguments
# (the Windows build names its own). Run as root, or as a user who may sudo.
set -euo pipefail

packages=(
  cmake g++ make binutils pkg-config
  libglew-dev libegl-dev libegl1-mesa-dev libgl1-mesa-dri libgl-dev
  libgtest-dev libpng-dev
  glslang-tools ffmpeg
  libglfw3-dev libimgui-dev nlohmann-json3-dev xvfb xauth xdotool
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

run_as_root=()
if [ "$(id -u)" -ne 0 ]; then run_as_root=(sudo); fi
echo "Installing: ${missing[*]}"
"${run_as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${run_as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
