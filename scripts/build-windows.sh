#!/usr/bin/env bash
# Builds KELDAN.EXE, the 32-bit Windows program, into build-win/ with the mingw-w64 cross
# compiler: first the two native helpers the build runs (keldan-pack, keldan-make-bcd) in build/,
# then everything of the Windows build (the program, its tests) in build-win/, or only the
# targets named on the command line.
#
#   bash scripts/build-windows.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

bash scripts/setup.sh keldan-pack keldan-make-bcd

launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-i686.cmake" \
  -DKELDAN_HOST_TOOLS="$repo/build" \
  "${launcher[@]}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-win --parallel "$(nproc)" "${targets[@]}"
