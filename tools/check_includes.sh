#!/usr/bin/env bash
# Fails when a source file reaches past its layer's walls by its include path:
# - a relative include ("../x.h", "a/../b.h") in engine/, app/, tools/ or bench/:
#   each layer's target names the folders it may see, and "../" walks around them;
# - an engine header in app/ other than the C interface (vokc.h) and the names
#   of the table files (table_files.h): the program talks to the engine only
#   through libVokC.so.
# Usage: check_includes.sh [source folder]   (the repository by default)
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root" || exit 2

status=0
sources=(--include='*.h' --include='*.hpp' --include='*.c' --include='*.cc' --include='*.cpp'
         --include='*.inc')

relative=$(grep -rnE "${sources[@]}" '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]*\.\./' \
           engine app tools bench)
if [[ -n $relative ]]; then
  echo "Relative includes (name the header from a folder the target sees instead):"
  echo "$relative"
  status=1
fi

allowed_engine_headers=(vokc.h table_files.h)
engine_headers=$(cd engine && ls -- *.h)
for header in $engine_headers; do
  if [[ " ${allowed_engine_headers[*]} " == *" $header "* ]]; then
    continue
  fi
  found=$(grep -rnE "${sources[@]}" \
          "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]${header//./\\.}[\">]" app)
  if [[ -n $found ]]; then
    echo "Engine internals included by the program (use vokc.h):"
    echo "$found"
    status=1
  fi
done

if [[ $status -eq 0 ]]; then
  echo "Includes hold the layer walls."
fi
exit $status
