#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
set -euo pipefail
packages=(
  g++ cmake make pkg-config gettext
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libcurl4-openssl-dev
  zlib1g-dev sdcv
  libicu-dev
  libespeak-ng-dev espeak-ng-data
  python3 python3-pyftpdlib
  xvfb xclip x11-utils xauth openbox
  fonts-dejavu-core
  desktop-file-utils appstream shared-mime-info libxml2-utils man-db groff-base
  dpkg-dev file
  librsvg2-bin x11-apps imagemagick
  dict-freedict-eng-deu dict-freedict-fra-eng dict-freedict-eng-ces dict-freedict-pol-eng dict-freedict-eng-ell
  wamerican-insane myspell-et
  hunspell-ru hunspell-de-de hunspell-pl hunspell-cs hunspell-el
  wordnet-base
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
