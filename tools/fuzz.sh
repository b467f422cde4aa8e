#!/usr/bin/env bash
# Builds the RTF fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz, and runs each for a while
# (default 30 seconds; the first argument overrides it). Any crash, leak,
# sanitizer report or broken invariant fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVOK_FUZZ=ON -DVOK_SANITIZE=ON \
  -DVOK_BUILD_APP=OFF -DVOK_BUILD_BENCH=OFF -DVOK_BUILD_TABLES=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target rtf_tree_fuzz rtf_filter_fuzz
for target in rtf_tree_fuzz rtf_filter_fuzz; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "Fuzzing $target for ${seconds}s"
  "build-fuzz/bin/$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 \
    -rss_limit_mb=2048 -dict=engine/fuzz/rtf.dict -artifact_prefix="build-fuzz/$target-" \
    -print_final_stats=1 "$corpus" engine/tests/data/rtf
done
