#!/usr/bin/env bash
# Builds the engine's fuzz targets (the RTF converters, the table-file
# container with the character tables, the phrase tables and the phrase-table
# list) with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz, and runs each for a while (default 30 seconds; the first
# argument overrides it). Any crash, leak, sanitizer report or broken invariant
# fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
targets=(rtf_tree_fuzz rtf_filter_fuzz table_file_fuzz phrase_table_fuzz list_fuzz)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVOK_FUZZ=ON -DVOK_SANITIZE=ON \
  -DVOK_BUILD_APP=OFF -DVOK_BUILD_BENCH=OFF -DVOK_BUILD_TABLES=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  case "$target" in
    rtf_*) seeds=engine/tests/data/rtf options=(-max_len=65536 -dict=engine/fuzz/rtf.dict) ;;
    *) seeds="build-fuzz/fuzz-seeds/$target" options=(-max_len=16384 -len_control=0 -dict=engine/fuzz/table_file.dict) ;;
  esac
  echo "Fuzzing $target for ${seconds}s"
  "build-fuzz/bin/$target" -max_total_time="$seconds" "${options[@]}" -timeout=20 \
    -rss_limit_mb=2048 -artifact_prefix="build-fuzz/$target-" -print_final_stats=1 \
    "$corpus" "$seeds"
done
