#!/usr/bin/env bash
# Installs the Debian packages the build, the tables and the tests need, when missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  opencc libopencc-dev unicode-data bzip2 zlib1g-dev
  libchewing3-data ibus-table
  fonts-wqy-microhei fortunes-zh manpages-zh
  xvfb xauth
  libreoffice-writer libreoffice-calc libreoffice-impress libreoffice-dev
  postgresql-15 libqt6sql6-psql libqt6sql6-sqlite libsqlite3-dev libsodium-dev libpq-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
