#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Corvane.
# Idempotent: packages already present are left alone. Runs as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-odbc
  libgl-dev libxkbcommon-dev
  libxlsxwriter-dev zlib1g-dev libsqlite3-dev libmariadb-dev
  libgtest-dev libgmock-dev
  unixodbc unixodbc-dev tdsodbc freetds-bin
  mariadb-server mariadb-client
  fonts-noto-cjk fonts-wqy-microhei
  qt6-translations-l10n
  poppler-utils unzip xdg-utils python3
  mdbtools-dev mdbtools
)
if [ "${1:-}" = "--run-only" ]; then
  packages=(qt6-base-dev libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-odbc libxlsxwriter-dev libsqlite3-dev libmariadb-dev
            build-essential cmake ninja-build pkg-config libgl-dev libxkbcommon-dev zlib1g-dev
            unixodbc-dev tdsodbc libgtest-dev libgmock-dev fonts-noto-cjk xdg-utils qt6-translations-l10n python3
            mdbtools-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
