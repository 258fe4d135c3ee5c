#!/usr/bin/env bash
# Builds the plug-in, the preview renderer and the tests, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
ctest --test-dir build --output-on-failure
