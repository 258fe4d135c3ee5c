#!/usr/bin/env bash
# Builds the libFuzzer target on plugMain with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (only the fuzzer and the plug-in
# code it links), then fuzzes from the committed seeds for a bounded time
# (default 120 s; FX_FUZZ_SECONDS to change it). New inputs go to
# build-fuzz/corpus/, a crash's input to build-fuzz/ (crash-*), so the seeds in
# the repository stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
# clang-14 only recommends the runtimes the sanitizers link
# (libclang_rt.asan-x86_64.a and the others): libclang-rt-14-dev holds them.
tools/install-deps.sh clang-14 libfuzzer-14-dev libclang-rt-14-dev
seconds=${FX_FUZZ_SECONDS:-120}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link $sanitizers" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DFX_BUILD_TESTS=OFF -DFX_BUILD_FUZZER=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fx_plugin_fuzzer
mkdir -p build-fuzz/corpus
# Mesa keeps caches for the life of the process; leaks are looked for by the
# sanitizer test run instead.
ASAN_OPTIONS=detect_leaks=0 build-fuzz/tests/fuzz/fx_plugin_fuzzer \
  -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus tests/fuzz/corpus
