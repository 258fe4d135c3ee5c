#!/usr/bin/env bash
# Cross-builds the Windows plug-in (Dar_Izizovavizez.dll), the preview renderer
# and the Windows-only tests with mingw-w64 into build-windows/, then runs them
# under Wine on a private Xvfb display: the tests, a listing of the plug-in's
# parameters, and a short render whose frames must show smoke over the
# built-in scene. GLEW and libpng are built from Debian's source packages and
# GoogleTest from /usr/src/googletest, once; later runs reuse them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/build-windows"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
deps="$out/deps"  # install prefix of the libraries we cross-build
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

tools/install-deps.sh g++-mingw-w64-x86-64 libz-mingw-w64-dev wine64 xvfb dpkg-dev

step() { echo "== windows, ${SECONDS} s: $*"; }

# --- Libraries cross-built from source, cached under build-windows/deps ---

# apt-get source needs deb-src entries: they are made from the machine's own
# Debian sources, in an apt state of our own so the system's is left alone.
apt="$out/apt"
apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts"
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root)
prepare_source_lists() {
  rm -rf "$apt"
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt/parts/$(basename "$file")"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && sed -n 's/^deb[[:space:]]/deb-src /p' "$file" >"$apt/parts/$(basename "$file").list"
  done
  apt-get -qq "${apt_options[@]}" update >/dev/null
}

# Unpacks a Debian source package into build-windows/sources and prints its
# folder. The release's own version is taken: a mirror need not keep the
# sources of every security update.
fetch_source() {
  local package=$1 release
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mkdir -p "$out/sources"
  (cd "$out/sources" && apt-get -qq "${apt_options[@]}" source "$package/$release" >/dev/null)
  find "$out/sources" -maxdepth 1 -type d -name "$package-*" | sort | tail -n 1
}

# cross_build NAME SOURCE_DIR [CMAKE_OPTION...]: builds and installs a CMake
# project for Windows into $deps; its output is shown only when it fails.
cross_build() {
  local name=$1 source=$2
  shift 2
  local work="$out/deps-build/$name"
  mkdir -p "$out/deps-build"
  if ! {
    cmake -S "$source" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$deps" -DCMAKE_INSTALL_PREFIX="$deps" -Wno-dev "$@" &&
      cmake --build "$work" -j2 && cmake --install "$work"
  } >"$work.log" 2>&1; then
    cat "$work.log" >&2
    echo "building $name for Windows failed" >&2
    return 1
  fi
  touch "$deps/.built-$name"
}

if [ ! -f "$deps/.built-glew" ] || [ ! -f "$deps/.built-libpng" ]; then
  prepare_source_lists
fi
if [ ! -f "$deps/.built-glew" ]; then
  step "building GLEW (static) from Debian's source package"
  glew=$(fetch_source glew)
  cross_build glew "$glew/build/cmake" -DBUILD_SHARED_LIBS=OFF -DBUILD_UTILS=OFF
fi
if [ ! -f "$deps/.built-libpng" ]; then
  step "building libpng (static) from Debian's source package"
  libpng=$(fetch_source libpng1.6)
  cross_build libpng "$libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF
fi
if [ ! -f "$deps/.built-googletest" ]; then
  step "building GoogleTest from /usr/src/googletest"
  cross_build googletest /usr/src/googletest -DBUILD_GMOCK=OFF
fi
# nlohmann/json is header-only: Debian's headers serve every target.
if [ ! -f "$deps/include/nlohmann/json.hpp" ]; then
  mkdir -p "$deps/include"
  cp -r /usr/include/nlohmann "$deps/include/"
fi

# --- The plug-in, the preview renderer and the Windows-only tests ---

step "building the DLL, fxrender.exe and the tests"
build="$out/build"
# Programs and the DLL share one folder, as on a user's machine: fxrender
# finds the plug-in beside itself.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$deps" -DGLEW_USE_STATIC_LIBS=ON -DFX_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$build/bin" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" >/dev/null
cmake --build "$build" -j2
dll="$build/bin/Dar_Izizovavizez.dll"

# --- Running under Wine ---

rgba_values() { ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgba - | od -An -v -tu1 -w4; }

# Figures of an effect frame against the same frame of the plain scene (both
# straight RGBA): pixels, figure pixels (opaque in the scene), figure pixels
# still opaque in the effect's frame, and smoke pixels: visible, saturated,
# and of a hue the scene does not have there (or where the scene is empty).
# A dimmed copy of the scene keeps its hue and the light outline is pale, so
# only puffs count as smoke.
frame_figures() {
  paste -d' ' <(rgba_values "$1") <(rgba_values "$2") | awk '
    function abs(v) { return v < 0 ? -v : v }
    {
      r0 = $1; g0 = $2; b0 = $3; a0 = $4; r = $5; g = $6; b = $7; a = $8
      if (a0 >= 250) { scene++; if (a >= 128) kept++ }
      high = r > g ? (r > b ? r : b) : (g > b ? g : b)
      low = r < g ? (r < b ? r : b) : (g < b ? g : b)
      if (a < 64 || high < 40 || (high - low) < 0.4 * high) next
      if (a0 < 8) { smoke++; next }
      sum0 = r0 + g0 + b0; sum = r + g + b
      if (sum0 > 0 && abs(r0 / sum0 - r / sum) + abs(g0 / sum0 - g / sum) + abs(b0 / sum0 - b / sum) > 0.25) smoke++
    }
    END { print NR, scene + 0, kept + 0, smoke + 0 }'
}

# A private X display for Wine's OpenGL (GLX on Mesa's llvmpipe), and a
# throw-away Wine prefix; both go away however this script ends.
run_dir=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -d "$run_dir/prefix" ]; then
    WINEPREFIX="$run_dir/prefix" "$wineserver" -k 2>/dev/null || true
    WINEPREFIX="$run_dir/prefix" "$wineserver" -w 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$run_dir"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the descriptor.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$run_dir/display" 2>"$run_dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$run_dir/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$run_dir/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$run_dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$run_dir/display")"
export WINEPREFIX="$run_dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Repeatable renders: the shader clock follows the host's time.
export FX_DEMO_CLOCK=1

step "preparing a Wine prefix on display $DISPLAY"
timeout 300 "$wine" wineboot --init >/dev/null 2>&1

step "running the Windows tests"
timeout 600 ctest --test-dir "$build" --output-on-failure

step "listing the plug-in"
listing=$(timeout 120 "$wine" "$build/bin/fxrender.exe" --list | tr -d '\r')
echo "$listing"
expected_names="Amount Size Rise Spread Outline Life Keep Motion_Sens Motion_Decay Volume_3D Mix \
Studio_3D Debris Collide Ground Material Edge_Smooth Inertia Scope Mask_Source Luma_Key Render_Scale"
names=$(echo "$listing" | awk '/^Parameters \(/ {table = 1; getline; next} table && NF {print $2}' |
  tr '\n' ' ' | sed 's/ $//')
grep -q '^Parameters (22):$' <<<"$listing" || { echo "listing does not announce 22 parameters" >&2; exit 1; }
[ "$names" = "$expected_names" ] || { echo "parameters listed: $names" >&2; exit 1; }

step "rendering the built-in scene through the DLL"
frames="$run_dir/frames"
mkdir -p "$frames"
render=(--size 192x108 --fps 10 --frames 20)
timeout 300 "$wine" "$build/bin/fxrender.exe" "${render[@]}" --out "$frames/smoke_%02d.png"
timeout 300 "$wine" "$build/bin/fxrender.exe" "${render[@]}" --bypass --out "$frames/scene_%02d.png"
for frame in $(seq -f %02g 0 19); do
  [ -s "$frames/smoke_$frame.png" ] || { echo "frame $frame was not written" >&2; exit 1; }
done
read -r pixels scene kept smoke < <(frame_figures "$frames/scene_19.png" "$frames/smoke_19.png")
echo "last frame: $pixels pixels, $scene of the figure, $kept of them still shown, $smoke of smoke"
# The figure covers some 4% of the picture and the smoke some 1%; with no
# puffs (Amount 0) no pixel counts as smoke.
if ((scene * 100 < pixels || kept * 100 < scene * 95 || smoke * 400 < pixels)); then
  echo "the render does not show smoke over the scene" >&2
  exit 1
fi

step "done: $(basename "$dll"), $(stat -c %s "$dll") bytes, exports and imports:"
x86_64-w64-mingw32-objdump -p "$dll" |
  awk '/^\[Ordinal\/Name Pointer\] Table/ {table = 1; next} table && /^\t\[/ {print "  export " $NF; next}
       {table = 0} /DLL Name:/ {print "  import " $3}'
