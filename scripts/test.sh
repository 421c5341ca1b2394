#!/usr/bin/env bash
# Sets everything up and builds; checks the Debian package (builds it, installs it, runs the
# installed program, removes it again); runs the whole test suite: the Linux build, then the
# Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# The package is installed into the system for the check, so it needs root.
if [ "$(id -u)" -eq 0 ]; then
  (
    cd build
    rm -rf packages
    cpack -G DEB -B packages >/dev/null
    deb=$(ls packages/keldan_*.deb)
    dpkg -i "$deb" >/dev/null
    installed=$(/usr/bin/keldan --version)
    dpkg -r keldan >/dev/null
    expected="keldan $(dpkg-deb -f "$deb" Version)"
    echo "test: installed $deb; /usr/bin/keldan --version said: $installed"
    [ "$installed" = "$expected" ] || { echo "test: expected '$expected'" >&2; exit 1; }
  )
else
  echo "test: package check skipped (installing the package needs root)"
fi

(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 900)
# KELDAN.EXE and its tests under Wine.
bash scripts/test-windows.sh
