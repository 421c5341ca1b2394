#!/usr/bin/env bash
# Makes a realistic keldan workspace in DIR: the 2003 PE and NT6 PE trees with their start-up
# scripts (CP936, reserved blocks and guard lines in place), the multi-core files, the UEFI boot
# files, the CD tree with its boot files, a SETTING.INI that answers every question of a
# SETUPLDR build, and stand-ins for the sibling programs MORVANT.EXE and OVN_UD.exe.
#
#   make-demo-workspace.sh [--small] DIR
#
# Full mode fills the cores past the over-trim thresholds (03PECORE >= 60 MiB, NT6XCORE >=
# 170 MiB; about 300 MB in all) with half-compressible data. --small makes a few MB (the
# thresholds are then not met). The data is deterministic: two runs give the same bytes.
# The program itself is not copied in; demo.sh does that.
set -euo pipefail

small=0
if [ "${1:-}" = "--small" ]; then small=1; shift; fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--small] DIR" >&2
  exit 2
fi
ws=$1
if [ -e "$ws" ] && [ -n "$(ls -A "$ws" 2>/dev/null)" ]; then
  echo "make-demo-workspace: $ws exists and is not empty" >&2
  exit 1
fi
mkdir -p "$ws"
ws=$(cd "$ws" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- helpers ---------------------------------------------------------------------------------

# A text file in CP936 with CR LF line ends, from UTF-8 lines on standard input.
cp936() {
  mkdir -p "$(dirname "$ws/$1")"
  iconv -f UTF-8 -t CP936 | sed 's/$/\r/' > "$ws/$1"
}

# A small binary-looking file whose bytes name it (so that every file differs).
stub() {
  mkdir -p "$(dirname "$ws/$1")"
  printf 'KELDAN DEMO %s\n' "$1" > "$ws/$1"
  if [ -n "${2:-}" ]; then head -c "$2" /dev/zero >> "$ws/$1"; fi
}

# The bulk block: half incompressible (a gzip stream), half plain text. Each bulk file is a unique
# header followed by copies of it, so no two files are equal.
if [ $small -eq 1 ]; then block_kib=64; else block_kib=4096; fi
half=$((block_kib * 512))
numbers=$((block_kib * 750))  # enough numbers for each half of the block
(
  set +o pipefail  # head closes the pipes early on purpose
  shuf -i 1-"$numbers" --random-source=<(yes keldan) | gzip -1 -n | head -c "$half"
  seq -f 'line %g of the demo payload' 1 "$numbers" | head -c "$half"
) > "$tmp/block"

# bulk REL COUNT: COUNT files REL.000 ... each one header plus one block.
bulk() {
  local rel=$1 count=$2 i
  mkdir -p "$(dirname "$ws/$rel")"
  for ((i = 0; i < count; i++)); do
    local name
    name=$(printf '%s.%03d' "$rel" "$i")
    { printf "KELDAN DEMO %s\n" "$name"; cat "$tmp/block"; } > "$ws/$name"
  done
}

# bulk file counts: 03PECORE >= 60 MiB, NT6XCORE >= 170 MiB in full mode
if [ $small -eq 1 ]; then n03=8 n6=16 ncd=4; else n03=16 n6=44 ncd=10; fi

# --- the 2003 PE ------------------------------------------------------------------------------

pe03_script() {
  cat <<'EOF'
; PECMD start-up script of the 2003 PE
LOGO %WINDIR%\SYSTEM32\LOGO.JPG
TEXT 正在启动Windows PE……#0xFFFFFF L438 T250 R800 B420 $18
DISK W:\,RAMDISK
////////////  请勿编辑本行及下列二行，保留给KELDAN.EXE写入代码   ////////////
////////////  请确保这三句的相对位置是位于DISK语句和SHEL语句之间   ////////////
////////////  请勿编辑本行及上列二行，保留给KELDAN.EXE写入代码   ////////////
EXEC =!%WINDIR%\SYSTEM32\SETRES.EXE
////// 以下这句属质量监控对象，请勿编辑本行及下列二行////////////
TEAM FIND Explorer.EXE,!SHEL %W%\EXPLORER.EXE|TEXT
////// 以上这句属质量监控对象，请勿编辑本行及上列二行////////////
WAIT 1000
EOF
}
pe03_script | cp936 "03PECORE/WXPE/SYSTEM32/PECMD.INI"
pe03_script | cp936 "03PECORE/SYSTEM32/PECMD.INI"

cp936 "03PECORE/WXPE/TXTSETUP.SIF" <<'EOF'
[Version]
signature="$Windows NT$"
[SetupData]
Architecture = i386
[BusExtenders.Load]
pciide=pciide.sys
intelide=intelide.sys
[HardwareIdsDatabase]
PCI\VEN_8086&DEV_7111="intelide"
[Hal]
mps_up=hal.dll
mps_mp=hal.dll
acpiapic_mp=halaacpi.dll,2,hal.dll
acpiapic_up=halaacpi.dll,2,hal.dll
[SourceDisksFiles]
ntoskrnl.exe = 100,,,,,,3_,2,0,0,,1,2
EOF

for f in BOOTPART.EXE BOOTPART.SYS; do
  stub "03PECORE/WXPE/SYSTEM32/$f" 4096
  cp "$ws/03PECORE/WXPE/SYSTEM32/$f" "$ws/03PECORE/SYSTEM32/$f"
done
stub "03PECORE/WXPE/SYSTEM32/DRIVERS/USBSTOR.SYS" 8192
stub "03PECORE/WXPE/SETUPLDR.BIN" 8192
stub "03PECORE/WXPE/NTDETECT.COM" 4096
bulk "03PECORE/WXPE/SYSTEM32/PAYLOAD" "$n03"
stub "03PECORE/SYSTEM32/PECMD.EXE" 16384

# multi-core support files
for f in HALAPIC.DLL HALMACPI.DLL HALMPS.DLL NTKRNLMP.EXE PROCESSR.SYS PXE_WIM.BIN SETUPLDR.BIN; do
  stub "03PEMUC/$f" 8192
done

# --- the NT6 PE -------------------------------------------------------------------------------

cp936 "NT6XCORE/WINDOWS/SYSTEM32/PECMD.INI" <<'EOF'
; PECMD start-up script of the NT6 PE
LOGO %WinDir%\system32\logo.jpg
RAMD X:\,64M
////////////  请勿编辑本行及下列二行，保留给KELDAN.EXE写入代码   ////////////
////////////  请确保这三句的相对位置是位于RAMD语句和SHEL语句之间   ////////////
////////////  请勿编辑本行及上列二行，保留给KELDAN.EXE写入代码   ////////////
EXEC =!%WinDir%\system32\wpeinit.exe
SHEL %W%\explorer.exe
EOF
stub "NT6XCORE/WINDOWS/SYSTEM32/config/system" 65536
stub "NT6XCORE/WINDOWS/SYSTEM32/config/software" 65536
mkdir -p "$ws/NT6XCORE/WINDOWS/SYSTEM32/BOOT/ZH-CN"
for f in BOOTPART.SYS BOOTPART.EXE BOOTPT64.SYS; do stub "NT6XCORE/WINDOWS/SYSTEM32/$f" 4096; done
stub "NT6XCORE/WINDOWS/SYSTEM32/PECMD.EXE" 16384
stub "NT6XCORE/WINDOWS/SYSTEM32/DRIVERS/NETADAPT.SYS" 8192
bulk "NT6XCORE/WINDOWS/SYSTEM32/PAYLOAD" "$n6"

# --- UEFI boot files ----------------------------------------------------------------------------

for f in WINLOAD.EFI WINLOAD.EFI.MUI BOOTMGR.EFI; do stub "8PE_EFI/$f" 8192; done
stub "8PE_EFI/EFI/BOOT/BOOTIA32.EFI" 8192
stub "8PE_EFI/EFI/MICROSOFT/BOOT/BCD" 8192
stub "8PE_EFI/EFIB" 1474560

# --- the CD tree --------------------------------------------------------------------------------

axpe="MYCD/AXPE"
for f in NTD.COM BOOTMGR BCD SETUPLDR.BIN BOOTFIX.BIN PXE_WIM.BIN PXEWIM.0 N6X grldr WM03; do
  stub "$axpe/$f" 4096
done
stub "$axpe/NT6X/PELOAD" 1024
stub "$axpe/NT6X/BOOT.SDI" 3170304
stub "$axpe/FILE/DIRER.BIN" 2048
# A fresh kit: the UEFI files still wait in the 8PE_EFI inbox, so MYCD has no EFI folder yet.
mkdir -p "$ws/$axpe/PE_NVS/PIC" "$ws/$axpe/PIC"
bulk "$axpe/PE_NVS/PACKAGE" "$ncd"

# --- presets --------------------------------------------------------------------------------------

cp936 "SETTING.INI" <<'EOF'
; presets: every question of a SETUPLDR build is answered here
[PRESET]
Remove network support=N
Support U+=N
High-End Hidden=N
Press any key to boot from CD/DVD=N
Generic 03PE multi-core CPU support=Y
All-built-in Windows 03PE=N
All-built-in NT6X PE=Y

[RNS_FileList]
NT6XCORE\WINDOWS\SYSTEM32\DRIVERS\NETADAPT.SYS=F
EOF

# --- sibling programs (stand-ins) ---------------------------------------------------------------
# Each appends its name and arguments to SIBLING.LOG in the folder named by KELDAN_SIBLING_LOG
# (default: the workspace's parent folder, so that the workspace itself stays unchanged) and,
# given the word fbtoolud, removes the scratch folder QIMPETEMP as the real program does.

sibling() {
  local rel=$1 up=$2
  mkdir -p "$(dirname "$ws/$rel")"
  cat > "$ws/$rel" <<EOF
#!/bin/sh
# Stand-in for the sibling program $(basename "$rel") of the demo workspace.
root=\$(cd "\$(dirname "\$0")/$up" && pwd)
log=\${KELDAN_SIBLING_LOG:-\$(dirname "\$root")/SIBLING.LOG}
echo "$(basename "$rel") \$*" >> "\$log"
for word in "\$@"; do
  if [ "\$word" = fbtoolud ]; then rm -rf "\$root/QIMPETEMP"; fi
done
exit 0
EOF
  chmod +x "$ws/$rel"
}
sibling "$axpe/MORVANT.EXE" "../.."
sibling "OVN_UD.exe" "."

du -sh "$ws" | awk '{print "demo workspace: " $2 " (" $1 ")"}'
