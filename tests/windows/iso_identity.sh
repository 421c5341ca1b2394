#!/usr/bin/env bash
# Our ISO writer gives the same bytes on both platforms: the Linux oscdimg and mkisofs and their
# Windows builds (under Wine) master the same small tree (a Chinese folder and file name, lower
# case and long names, a copy of a file, BIOS and UEFI boot files) with the same options and time
# stamp, and the images are compared byte for byte.
#
#   iso_identity.sh WINE_RUN PREFIX LINUX_OSCDIMG LINUX_MKISOFS OSCDIMG_EXE MKISOFS_EXE
set -euo pipefail
if [ $# -ne 6 ]; then
  echo "usage: $0 WINE_RUN PREFIX LINUX_OSCDIMG LINUX_MKISOFS OSCDIMG_EXE MKISOFS_EXE" >&2
  exit 2
fi
wine_run=$1 prefix=$2 linux_oscdimg=$3 linux_mkisofs=$4 oscdimg_exe=$5 mkisofs_exe=$6
for program in "$linux_oscdimg" "$linux_mkisofs" "$oscdimg_exe" "$mkisofs_exe"; do
  [ -f "$program" ] || { echo "iso_identity: $program is missing" >&2; exit 1; }
done

# Local time is read in a zone east of UTC on both sides (Wine takes its zone from TZ as well).
export TZ=Asia/Shanghai
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Wine's drive Z: is the host root.
win() { printf 'Z:%s' "${1//\//\\}"; }

tree=$work/tree
mkdir -p "$tree/中文目录" "$tree/Boot/fonts" "$tree/sources" "$work/boot"
printf '说明：启动盘\r\n' > "$tree/中文目录/说明文件.txt"
printf 'lower case\n' > "$tree/Boot/fonts/readme.lower.txt"
head -c 5000 /dev/urandom > "$tree/sources/install.dat"
cp "$tree/sources/install.dat" "$tree/sources/copy of install.dat"
printf '%s\n' "$(printf 'a%.0s' $(seq 1 150))" > "$tree/sources/$(printf 'n%.0s' $(seq 1 120)).txt"
head -c 2048 /dev/urandom > "$work/boot/etfsboot.com"
head -c 1474560 /dev/urandom > "$work/boot/efisys.bin"
# mkisofs takes each entry's own time: fix them, so that nothing depends on when the tree was made.
find "$tree" -exec touch -h -d '2024-03-05 06:07:08 UTC' {} +

# master NAME LINUX_PROGRAM WINDOWS_PROGRAM ARG...: one image from each program, compared.
master() {
  local name=$1 linux=$2 windows=$3
  shift 3
  local args=("$@")
  "$linux" "${args[@]/@OUT@/$(win "$work/$name.linux.iso")}" > "$work/$name.linux.log" 2>&1 ||
    { cat "$work/$name.linux.log" >&2; echo "iso_identity: the Linux $name failed" >&2; return 1; }
  "$wine_run" "$prefix" "$windows" "${args[@]/@OUT@/$(win "$work/$name.windows.iso")}" \
    > "$work/$name.windows.log" 2>&1 ||
    { cat "$work/$name.windows.log" >&2; echo "iso_identity: the Windows $name failed" >&2; return 1; }
  if ! cmp "$work/$name.linux.iso" "$work/$name.windows.iso"; then
    echo "iso_identity: $name: the Linux and Windows images differ" >&2
    cmp -l "$work/$name.linux.iso" "$work/$name.windows.iso" | head -20 >&2 || true
    return 1
  fi
  echo "iso_identity: $name: $(stat -c %s "$work/$name.linux.iso") bytes, the same on both"
}

status=0
bootdata="-bootdata:2#p0,e,b$(win "$work/boot/etfsboot.com")#pEF,e,b$(win "$work/boot/efisys.bin")"
# The stamp as UTC (-g) and as local time.
master oscdimg-utc "$linux_oscdimg" "$oscdimg_exe" -lKELDAN_TEST -h -m -o -d -g \
  -t12/24/2025,10:00:00 -c -n "$bootdata" "$(win "$tree")" @OUT@ || status=1
master oscdimg-local "$linux_oscdimg" "$oscdimg_exe" -lKELDAN_TEST -m -o -n \
  -t01/02/2026,03:04:05 "$bootdata" "$(win "$tree")" @OUT@ || status=1

# mkisofs with Joliet and both boot entries; the boot files lie in the tree.
cp "$work/boot/etfsboot.com" "$work/boot/efisys.bin" "$tree/Boot/"
touch -h -d '2024-03-05 06:07:08 UTC' "$tree/Boot" "$tree/Boot/etfsboot.com" "$tree/Boot/efisys.bin"
export SOURCE_DATE_EPOCH=1772874303
master mkisofs "$linux_mkisofs" "$mkisofs_exe" -quiet -J -joliet-long -l -N -relaxed-filenames \
  -allow-lowercase -allow-multidot -iso-level 4 -V KELDAN_TEST -b Boot/etfsboot.com \
  -c Boot/boot.cat -no-emul-boot -boot-load-size 4 -boot-info-table -eltorito-alt-boot \
  -e Boot/efisys.bin -no-emul-boot -o @OUT@ "$(win "$tree")" || status=1
exit $status
