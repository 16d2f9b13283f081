#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need.
# Packages already present are skipped; nothing is installed by hand.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config mold
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-webengine-dev
  libqt6opengl6-dev libgl1-mesa-dev
  libpq-dev postgresql postgresql-contrib
  libssl-dev
  libxcb-ewmh-dev libxslt1-dev
  xvfb xauth fonts-dejavu-core
  poppler-utils
)

# One dpkg-query call for the whole list: a package that is not installed
# (or unknown to dpkg) is missing.
declare -A installed=()
while read -r status name; do
  if [ "$status" = ii ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
