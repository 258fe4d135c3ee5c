#!/usr/bin/env bash
# Builds the plug-in, the preview renderer and the tests, then runs every test;
# then the unit, GL and randomized tests again under the sanitizers; then
# fuzzes plugMain for two minutes (libFuzzer, clang, sanitizers); then
# cross-builds the Windows DLL and runs it and its tests under Wine. The tests
# run side by side, one per core (`taskset -c 0-7 tools/test.sh` keeps the
# whole run, builds too, to eight).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
ctest --test-dir build -j"$(nproc)" --output-on-failure
tools/sanitize-test.sh
tools/fuzz.sh
tools/windows-build-and-test.sh
