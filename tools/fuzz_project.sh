#!/usr/bin/env bash
# Builds the batch layer's fuzz targets (the project file parser and the
# outputs ledger's reader) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz-project, and runs each for a
# while (default 30 seconds; the first argument overrides it). Any crash,
# sanitizer report or broken round trip fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
CC=clang CXX=clang++ cmake -S app/batch/fuzz -B build-fuzz-project >/dev/null
cmake --build build-fuzz-project -j4
run() {
  local target="$1" seeds="$2" corpus="build-fuzz-project/corpus/$1"
  mkdir -p "$corpus"
  cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  echo "Fuzzing $target for ${seconds}s"
  "build-fuzz-project/$target" -max_total_time="$seconds" -max_len=16384 -timeout=20 \
    -rss_limit_mb=2048 -artifact_prefix="build-fuzz-project/$target-" -print_final_stats=1 \
    "$corpus"
}
run project_file_fuzz app/batch/fuzz/seeds
run ledger_records_fuzz app/batch/fuzz/ledger_seeds
