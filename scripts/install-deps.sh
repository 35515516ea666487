#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12, and any packages named
# as arguments (the screenshot script's).
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-translations-l10n libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxtst-dev libxdamage-dev
  fonts-liberation xdg-utils zip locales-all e2fsprogs
  python3 python3-dbfread python3-dbf pgdbf libdbd-xbase-perl
  poppler-utils cups printer-driver-cups-pdf
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y --no-install-recommends "${missing[@]}" || {
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}
