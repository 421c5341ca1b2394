#!/usr/bin/env bash
# Builds KELDAN.EXE (build-win/, 32-bit), checks that it imports only system DLLs, then builds the
# Windows tests and runs them under Wine (ctest; one fresh prefix per run, code page 936). The
# tests run in the 32-bit build where this machine can run 32-bit programs, else in the 64-bit
# test build of the same sources (build-win64/).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh keldan
bash tests/windows/check_imports.sh i686-w64-mingw32-objdump build-win/KELDAN.EXE build-win/boot/tq8udtool.exe
echo "KELDAN.EXE: $(stat -c %s build-win/KELDAN.EXE) bytes"

if /usr/lib/wine/wine --version > /dev/null 2>&1; then
  arch=i686 dir=build-win
else
  echo "test-windows: this machine cannot run 32-bit programs; the Wine tests use the 64-bit build"
  arch=x86_64 dir=build-win64
fi
KELDAN_WIN_ARCH=$arch bash scripts/build-windows.sh
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 900
