#!/usr/bin/env bash
# Builds the project file parser's fuzz target with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz-project, and
# runs it for a while (default 30 seconds; the first argument overrides it).
# Any crash, sanitizer report or broken round trip fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
CC=clang CXX=clang++ cmake -S app/batch/fuzz -B build-fuzz-project >/dev/null
cmake --build build-fuzz-project -j4
corpus="build-fuzz-project/corpus"
mkdir -p "$corpus"
cp -n app/batch/fuzz/seeds/* "$corpus"/ 2>/dev/null || true
build-fuzz-project/project_file_fuzz -max_total_time="$seconds" -max_len=16384 -timeout=20 \
  -rss_limit_mb=2048 -artifact_prefix="build-fuzz-project/" -print_final_stats=1 "$corpus"
