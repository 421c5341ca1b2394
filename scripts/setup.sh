#!/usr/bin/env bash
# Installs what the build needs (Debian, as root) and builds keldan into build/: everything, or
# only the targets named on the command line (the demo needs just the program).
# Run by demo.sh and test.sh; does nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config ninja-build
  zlib1g-dev libwim-dev wimtools nettle-dev libisofs-dev libacl1-dev xorriso genisoimage p7zip-full
  libgtest-dev libgmock-dev
  qt6-base-dev fonts-wqy-microhei xvfb xauth
  nasm gcc-mingw-w64-i686 g++-mingw-w64-i686 libz-mingw-w64-dev
  g++-mingw-w64-x86-64-posix wine wine32:i386 wine64 locales
  qemu-system-x86 libhivex-bin
  attr file strace jq
  nlohmann-json3-dev libcli11-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # 32-bit Wine (wine32:i386) needs the i386 architecture.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then dpkg --add-architecture i386; fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
