#!/usr/bin/env bash
# Builds the library, its tables, the program and the tests, and runs every test.
# The benchmarks are built only when asked (-DVOK_BUILD_BENCH=ON; .ci/run does).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
# A new build folder is made for Ninja; an existing one keeps its generator.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
