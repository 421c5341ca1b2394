#!/usr/bin/env bash
# Runs a Windows program under Wine in a test prefix: the emulator of the Windows builds' tests.
#
#   wine-run.sh PREFIX PROGRAM [ARG...]
#
# The prefix's ANSI code page is 936: Wine takes it from the locale, a private zh_CN.UTF-8 made
# with localedef beside the prefix (PREFIX.locale), so the machine needs no system locale.
# scripts/wine-prefix.sh makes the prefix and keeps a wineserver running; a missing prefix is
# made here first. Where the kernel cannot run 32-bit programs (no IA-32 emulation) the 32-bit
# Wine cannot start and the 64-bit loader runs the program (a 64-bit test build).
set -euo pipefail
prefix=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$prefix/.keldan-ready" ]; then
  bash "$here/wine-prefix.sh" start "$prefix" >&2
fi
source "$here/wine-env.sh" "$prefix"
exec "$KELDAN_WINE_LOADER" "$@"
