#!/usr/bin/env bash
# Builds the library, its tables and the program, then starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/bin/vokapp ]; then
  exec build/bin/vokapp "$@"
else
  echo "Built build/bin/libVokC.so and its tables; the program vokapp is not part of this build yet."
fi
