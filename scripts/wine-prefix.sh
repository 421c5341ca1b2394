#!/usr/bin/env bash
# The Wine prefix of one test run: `start` makes it afresh (the private zh_CN.UTF-8 locale for
# ANSI code page 936, wineboot, no stub cacls) and leaves a persistent wineserver running, so that
# each program starts in well under a second; `stop` ends that wineserver.
#
#   wine-prefix.sh start|stop PREFIX
set -euo pipefail
action=$1
prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh" "$prefix"
case "$action" in
  start)
    "$KELDAN_WINE_SERVER" -k 2> /dev/null || true
    rm -rf "$prefix" "$prefix.locale"
    mkdir -p "$prefix.locale" "$(dirname "$prefix")"
    # localedef warns about the locale's few non-ASCII punctuation rules; the result is usable.
    localedef -i zh_CN -f UTF-8 "$prefix.locale/zh_CN.UTF-8" 2> /dev/null ||
      [ -f "$prefix.locale/zh_CN.UTF-8/LC_CTYPE" ]
    mkdir -p "$prefix"
    # The persistent server first, its output away from the caller's pipes (ctest waits for them).
    "$KELDAN_WINE_SERVER" -p < /dev/null > /dev/null 2>&1
    "$KELDAN_WINE_LOADER" wineboot --init < /dev/null > /dev/null 2>&1
    # Wine's cacls.exe prints nothing and succeeds, so the program would take a silent stub for
    # the system's tool; without it the program uses its own (the CACLS row), as on a Windows
    # that has none.
    rm -f "$prefix/drive_c/windows/system32/cacls.exe" "$prefix/drive_c/windows/syswow64/cacls.exe"
    touch "$prefix/.keldan-ready"  # the registry files appear only when the server saves them
    ;;
  stop)
    "$KELDAN_WINE_SERVER" -k 2> /dev/null || true
    ;;
  *)
    echo "usage: wine-prefix.sh start|stop PREFIX" >&2
    exit 2
    ;;
esac
