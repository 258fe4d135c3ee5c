#!/usr/bin/env bash
# Builds the plug-in and its tests in Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/, then runs the unit, GL,
# randomized-host and pointer-taking-host tests there. Leak detection stays
# on; the suppressions name only the Mesa and EGL frames that keep their
# allocations until exit.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tools/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DFX_SANITIZE=ON \
  -DFX_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build-asan -j"$(nproc)" --output-on-failure -R '^(unit|gl|random_host|pointer_taking_host)$'
