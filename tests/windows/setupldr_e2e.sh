#!/usr/bin/env bash
# KELDAN.EXE --headless --target setupldr under Wine (code page 936) in a small demo workspace:
# the whole SETUPLDR build with the program's own oscdimg.exe, and our Linux imagex (wimlib) and
# cacls in place of Wine's stub wimgapi.dll and its missing access-control lists (wine_forward.cpp,
# through KELDAN_TOOLS_DIR, which this test build honours). The prefix is a 64-bit Windows, so the
# build takes the X64 rows: the stand-ins stand only there. Checks the exit code, the questions
# with their Chinese texts, the capture command lines, that the stand-ins ran, Mini_DirER.ISO as
# xorriso reads it (label, files, BIOS and UEFI boot entries), its 03PE.WIM as wimlib reads it
# ("QIM03PE", bootable) and the workspace afterwards: only the build's lasting changes.
#
#   setupldr_e2e.sh WINE_RUN PREFIX KELDAN_EXE WINE_FORWARD_EXE LINUX_IMAGEX LINUX_CACLS
if [ $# -ne 6 ]; then
  echo "usage: $0 WINE_RUN PREFIX KELDAN_EXE WINE_FORWARD_EXE LINUX_IMAGEX LINUX_CACLS" >&2
  exit 2
fi
forward=$4 linux_imagex=$5 linux_cacls=$6
source "$(dirname "$0")/e2e_common.sh" "$1" "$2" "$3"
for program in "$forward" "$linux_imagex" "$linux_cacls"; do
  [ -f "$program" ] || { echo "setupldr_e2e: $program is missing" >&2; exit 1; }
done

# The forwarder under the row names of a 64-bit Windows, and the Linux tools it runs, each noting
# that it ran.
mkdir -p "$work/tools" "$work/linux"
for row in MAGEX60X64 MAGEXX64 CACLS; do cp "$forward" "$work/tools/$row"; done
for tool in imagex cacls; do
  real=$linux_imagex
  [ "$tool" = cacls ] && real=$linux_cacls
  printf '#!/bin/sh
echo %s >> "%s"
exec "%s" "$@"
' "$tool" "$work/ran" "$real" > "$work/linux/$tool"
  chmod +x "$work/linux/$tool"
done
export KELDAN_TOOLS_DIR KELDAN_LINUX_TOOLS=$work/linux
KELDAN_TOOLS_DIR=$(win "$work/tools")

make_workspace
before=$(tree_listing "$ws")
run_keldan "$work/build.out" --target setupldr --answers y,y
expect_eq "exit code of the SETUPLDR build" 0 "$code"
t=$(win "$ws")
expect_eq "the end names the image" "$t\\Mini_DirER.ISO" \
  "$(events | jq -r 'select(.event == "end") | .outputs[0].path')"
expect_eq "the questions (the presets answer the rest)" \
  '{"event":"question","caption":"问题","text":"NT6XCORE被过度精简！是否继续？","style":"0x2124","answer":"yes"}
{"event":"question","caption":"问题","text":"03PECORE被过度精简！是否继续？","style":"0x2124","answer":"yes"}' \
  "$(events | jq -c 'select(.event == "question")')"
expect_eq "messages" "" "$(events | jq -c 'select(.event == "message")')"
expect_eq "the capture command lines" \
  "\"$t\\QIMPETEMP\\imagex.exe\" /capture \"$t\\03PECORE\" \"$t\\MYCD\\AXPE\\03PE.WIM\" \"QIM03PE\" /boot /compress maximum
\"$t\\QIMPETEMP\\imagex.exe\" /capture \"$t\\NT6XCORE\" \"$t\\MYCD\\AXPE\\NT6X\\NT6X.WIM\" \"QIMNT6XPE\" /boot /compress maximum" \
  "$(events | jq -r 'select(.event == "run") | .command' | grep -F ' /capture ')"

expect_eq "the stand-ins of KELDAN_TOOLS_DIR ran" "cacls imagex" \
  "$(sort -u "$work/ran" 2> /dev/null | tr '\n' ' ' | sed 's/ $//')"

iso=$ws/Mini_DirER.ISO
if [ ! -f "$iso" ]; then
  fail "no Mini_DirER.ISO"
else
  expect_eq "volume label" "Volume Id    : Mini DirER" \
    "$(xorriso -indev "$iso" -pvd_info 2> /dev/null | grep '^Volume Id')"
  files=$(xorriso -indev "$iso" -find / -type f 2> /dev/null)
  for present in /AXPE/03PE.WIM /AXPE/GRLDR.QIM /AXPE/NT6X/NT6X.WIM /AXPE/SETUPLDR.BIN; do
    grep -qxF "'$present'" <<< "$files" || fail "the image lacks $present"
  done
  for absent in /AXPE/grldr /AXPE/BOOTMGR /AXPE/BCD; do
    if grep -qixF "'$absent'" <<< "$files"; then fail "the image holds $absent"; fi
  done
  expect_eq "boot entries (platform, no emulation)" "BIOS none
UEFI none" "$(xorriso -indev "$iso" -report_el_torito plain 2> /dev/null |
    awk '/^El Torito boot img :/ {print $7, $9}')"
  xorriso -osirrox on -indev "$iso" -extract /AXPE/03PE.WIM "$work/03PE.WIM" > /dev/null 2>&1 ||
    fail "cannot extract 03PE.WIM"
  info=$(wimlib-imagex info "$work/03PE.WIM" 2>&1) || fail "wimlib cannot read 03PE.WIM: $info"
  expect_eq "image name in 03PE.WIM" "Name:                   QIM03PE" "$(grep '^Name:' <<< "$info")"
  expect_eq "boot index of 03PE.WIM" "Boot Index:     1" "$(grep '^Boot Index:' <<< "$info")"
fi

# The workspace: the captures, the image and the UEFI files placed at the start of the build are
# the lasting changes; everything parked is back.
expect_workspace "the build changed the workspace" "$before" \
  "$uefi_placement|^added (MYCD/AXPE/03PE\\.WIM|MYCD/AXPE/NT6X/NT6X\\.WIM|Mini_DirER\\.ISO)$"

if [ "$failures" -ne 0 ]; then
  echo "setupldr_e2e: $failures check(s) failed; what KELDAN.EXE printed:" >&2
  cat "$work/build.out" "$work/tools.log" >&2
  exit 1
fi
echo "setupldr_e2e: all checks passed"
