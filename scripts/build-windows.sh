#!/usr/bin/env bash
# Builds KELDAN.EXE, the 32-bit Windows program, into build-win/ with the mingw-w64 cross
# compiler: first the native helpers the build runs (keldan-pack, keldan-make-bcd) in build/; then
# the Windows build in build-win/ (everything, or only the targets named on the command line). Its
# catalogue's X64 rows are x86-64 builds of imagex.exe and oscdimg.exe, made with the x86-64 cross
# compiler in build-win/x64-tools/.
#
#   bash scripts/build-windows.sh [TARGET...]
#
# build-win/ is the release build: KELDAN.EXE there never reads KELDAN_TOOLS_DIR. The tests need
# that seam, so they run in a test build: KELDAN_WIN_TEST=1 makes the 32-bit one in
# build-win-test/, KELDAN_WIN_ARCH=x86_64 the 64-bit one in build-win64/ (always a test build; see
# scripts/test-windows.sh). The tests of a Windows build run under Wine (scripts/wine-run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

arch=${KELDAN_WIN_ARCH:-i686}
test_build=${KELDAN_WIN_TEST:-0}
case "$arch" in
  i686) dir=build-win ;;
  x86_64) dir=build-win64 test_build=1 ;;
  *) echo "build-windows: unknown KELDAN_WIN_ARCH '$arch' (i686 or x86_64)" >&2; exit 2 ;;
esac
seam=OFF
if [ "$test_build" = 1 ]; then
  seam=ON
  [ "$arch" = i686 ] && dir=build-win-test
fi

bash scripts/setup.sh keldan-pack keldan-make-bcd

launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-$arch.cmake" \
  -DKELDAN_HOST_TOOLS="$repo/build" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/scripts/wine-run.sh;$repo/$dir/wine/prefix" \
  -DKELDAN_TOOLS_DIR_OVERRIDE="$seam" "${launcher[@]}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
