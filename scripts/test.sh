#!/usr/bin/env bash
# Sets everything up, builds and runs the whole test suite: the Linux build, then the Windows
# build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 900)
# KELDAN.EXE and its tests under Wine.
bash scripts/test-windows.sh
