#!/bin/bash
# Refreshes the vendored OpenCC dictionaries (third_party/opencc-VERSION/) from
# the npm package "opencc", which ships them as text under data/dictionary/.
# Run by hand when moving to another version; the build itself reads only the
# vendored files and needs no network.
#
#   bash tools/refresh_opencc_data.sh [VERSION]      (default: the vendored one)
#
# A new version goes into a folder of its own; point VOK_OPENCC_TEXT_DIR in
# tools/CMakeLists.txt at it and update the README's table of data sources.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
version=${1:-1.4.2}
target=$here/third_party/opencc-$version
# The dictionaries the table generator reads (TWVariantsRev it makes itself,
# by reversing TWVariants).
files=(STCharacters STPhrases TSCharacters TSPhrases TWVariants
       TWVariantsRevPhrases TWPhrases TWPhrasesRev)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "opencc@$version" > /dev/null)
tar -xzf "$work/opencc-$version.tgz" -C "$work"
source=$work/package/data/dictionary
for name in "${files[@]}"; do
  [ -s "$source/$name.txt" ] || { echo "opencc $version lacks $name.txt" >&2; exit 1; }
done

mkdir -p "$target"
for name in "${files[@]}"; do cp "$source/$name.txt" "$target/"; done
cp "$work/package/LICENSE" "$target/LICENSE"
integrity=$(sha512sum "$work/opencc-$version.tgz" | cut -d' ' -f1)
cat > "$target/README.md" <<EOF
# OpenCC $version dictionaries

The text dictionaries of OpenCC $version (https://github.com/BYVoid/OpenCC),
taken unchanged from \`data/dictionary/\` of the npm package
\`opencc@$version\` by \`tools/refresh_opencc_data.sh\`.

Package tarball SHA-512: $integrity

Licence: Apache-2.0 (LICENSE beside this file). Copyright the OpenCC authors.

Only the files that the table generator reads are kept:
$(printf -- '- %s.txt\n' "${files[@]}")
EOF
echo "vendored opencc $version into $target"
