#!/usr/bin/env bash
# KELDAN.EXE as the release build makes it never reads KELDAN_TOOLS_DIR: the program runs as
# administrator, and any process of the user can set that variable. Under Wine (code page 936), in
# a small demo workspace, KELDAN-RELEASE.EXE (the test build's program with the release build's
# tool store) runs a SETUPLDR build with KELDAN_TOOLS_DIR naming a folder whose IMAGEX and CACLS
# rows would leave a marker file: none of them runs, the program's own tools do (under Wine its own
# cacls.exe finds no access-control lists, so the build closes at the access-rights repair), and
# the workspace is back as before but for the UEFI files the first build places for good.
#
#   release_tools_e2e.sh WINE_RUN PREFIX KELDAN_RELEASE_EXE WINE_FORWARD_EXE
if [ $# -ne 4 ]; then
  echo "usage: $0 WINE_RUN PREFIX KELDAN_RELEASE_EXE WINE_FORWARD_EXE" >&2
  exit 2
fi
forward=$4
source "$(dirname "$0")/e2e_common.sh" "$1" "$2" "$3"
[ -f "$forward" ] || { echo "release_tools_e2e: $forward is missing" >&2; exit 1; }

# Every program row of the catalogue, in the tools folder: the forwarder to a Linux program that
# only leaves the marker.
mkdir -p "$work/tools" "$work/linux"
for row in CACLS CDIMAGE CDIMAGEX64 MAGEX60 MAGEX60X64 MAGEX62 MAGEXX64 MKISOFS; do
  cp "$forward" "$work/tools/$row"
done
for tool in cacls cdimage cdimagex64 magex60 magex60x64 magex62 magexx64 mkisofs imagex oscdimg; do
  printf '#!/bin/sh\necho %s >> "%s"\n' "$tool" "$work/marker" > "$work/linux/$tool"
  chmod +x "$work/linux/$tool"
done
export KELDAN_TOOLS_DIR KELDAN_LINUX_TOOLS=$work/linux
KELDAN_TOOLS_DIR=$(win "$work/tools")

make_workspace
before=$(tree_listing "$ws")
run_keldan "$work/build.out" --target setupldr --answers y,y
[ ! -e "$work/marker" ] || fail "a tool of KELDAN_TOOLS_DIR ran: $(tr '\n' ' ' < "$work/marker")"
t=$(win "$ws")
runs=$(events | jq -r 'select(.event == "run") | .command')
grep -qF "$t\\QIMPETEMP\\" <<< "$runs" || fail "no tool of the program's own ran: $runs"
expect_eq "exit code (the program's own tools cannot finish the build under Wine)" 1 "$code"
expect_workspace "the closed build changed the workspace" "$before" "$uefi_placement"

if [ "$failures" -ne 0 ]; then
  echo "release_tools_e2e: $failures check(s) failed; what KELDAN-RELEASE.EXE printed:" >&2
  cat "$work/build.out" "$work/tools.log" >&2
  exit 1
fi
echo "release_tools_e2e: all checks passed"
