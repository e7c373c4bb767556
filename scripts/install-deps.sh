#!/usr/bin/env bash
# Installs the Debian 12 packages Kalvion needs to build, test and run; skips what is there.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6sql6-sqlite qt6-svg-dev libgl-dev
  qt6-translations-l10n
  libsqlite3-dev libsodium-dev libbenchmark-dev libicu-dev
  libpq-dev postgresql-15 util-linux
  libcups2-dev cups cups-client printer-driver-cups-pdf
  fonts-liberation2 poppler-utils xvfb xauth
  dpkg-dev file binutils lintian
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
