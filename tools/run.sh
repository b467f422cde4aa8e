#!/usr/bin/env bash
# Builds the library, its tables and the program (no tests: tools/test.sh
# builds those), then starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
# A new build folder is made for Ninja; an existing one keeps its generator.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target VokC vok_tables vokapp
exec build/bin/vokapp "$@"
