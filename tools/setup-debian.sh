#!/usr/bin/env bash
# Installs the Debian packages the unit and its tests are built from (only those missing).
set -euo pipefail
if [ $# -gt 0 ]; then
  echo "setup-debian.sh: $1: no such option (it takes no arguments)" >&2
  echo "usage: tools/setup-debian.sh" >&2
  exit 2
fi
packages=(build-essential cmake libsundials-dev liblapack-dev libblas-dev uthash-dev
          googletest libgtest-dev libbenchmark-dev locales)
packages+=(libcminpack-dev)  # MINPACK, the reference of the nonlinear solver's tests
packages+=(libmatio-dev)     # the reference reader and writer of the matrix-file tests
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
# A locale with a decimal comma, for the tests that check the unit ignores the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null || true
  fi
fi
