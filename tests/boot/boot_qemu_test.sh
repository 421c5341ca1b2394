#!/usr/bin/env bash
# Boots one case of our CD boot sectors in QEMU and checks what reaches the serial port.
#
# Usage: boot_qemu_test.sh CASE
# Environment: OSCDIMG, QEMU, BOOT_DIR (miniz.bin, bbif.bin, nt6uj.bin), FIXTURE_DIR
# (loader-setupldr.bin, loader-bootmgr.bin, mbr.bin), WORK_DIR (scratch space).
# Each case builds a small tree, masters it with our oscdimg and the sector under test,
# boots it with a time limit and waits for an expected line; it fails on a missing line,
# on a line that must not appear, or when the limit passes.
set -euo pipefail

case_name=$1
limit=${BOOT_TEST_LIMIT:-40}
dir=$WORK_DIR/$case_name
rm -rf "$dir"
mkdir -p "$dir/tree"

sector=""
expect=""
forbid=""
disk=""
send_key=""
min_wait=0

# put ISO-PATH FIXTURE: place a fixture file in the tree.
put() {
  mkdir -p "$(dirname "$dir/tree/$1")"
  cp "$FIXTURE_DIR/$2" "$dir/tree/$1"
}
bootfix() {
  mkdir -p "$(dirname "$dir/tree/$1")"
  printf 'bootfix' >"$dir/tree/$1"
}
with_disk() {
  disk=$dir/disk.img
  truncate -s 1M "$disk"
  dd if="$FIXTURE_DIR/mbr.bin" of="$disk" conv=notrunc status=none
}

setupldr_ok="KELDAN-LOADER SETUPLDR OK"
bootmgr_ok="KELDAN-LOADER BOOTMGR OK"
no_bootmgr="CDBOOT: Couldn't find BOOTMGR"
no_setupldr="CDBOOT: Couldn't find SETUPLDR.BIN"
prompt="Press any key to boot from CD/DVD"
disk_ok="KELDAN-DISK-MBR DL=80"

printf 'other\n' >"$dir/tree/README.TXT"
case $case_name in
  miniz_setupldr)        sector=miniz.bin; put AXPE/SETUPLDR.BIN loader-setupldr.bin; expect=$setupldr_ok ;;
  miniz_lower_case_name) sector=miniz.bin; put axpe/setupldr.bin loader-setupldr.bin; expect=$setupldr_ok ;;
  miniz_no_loader)       sector=miniz.bin; put AXPE/BOOTMGR loader-bootmgr.bin; put I386/SETUPLDR.BIN loader-setupldr.bin
                         expect=$no_setupldr; forbid="KELDAN-LOADER" ;;
  bbif_bootmgr)          sector=bbif.bin; put AXPE/BOOTMGR loader-bootmgr.bin; expect=$bootmgr_ok ;;
  bbif_setupldr_first)   sector=bbif.bin; put AXPE/BOOTMGR loader-bootmgr.bin; put AXPE/SETUPLDR.BIN loader-setupldr.bin
                         expect=$setupldr_ok ;;
  bbif_i386)             sector=bbif.bin; mkdir -p "$dir/tree/AXPE"; put I386/SETUPLDR.BIN loader-setupldr.bin; expect=$setupldr_ok ;;
  bbif_amd64)            sector=bbif.bin; put AMD64/BOOTMGR loader-bootmgr.bin; expect=$bootmgr_ok ;;
  bbif_no_loader)        sector=bbif.bin; put BOOT/BOOTMGR loader-bootmgr.bin; put BOOTMGR loader-bootmgr.bin
                         put AXPE/BOOTMGR.EFI loader-bootmgr.bin; expect=$no_bootmgr; forbid="KELDAN-LOADER" ;;
  nt6uj_bootmgr)         sector=nt6uj.bin; put BOOT/BOOTMGR loader-bootmgr.bin; put AXPE/SETUPLDR.BIN loader-setupldr.bin
                         expect=$bootmgr_ok ;;
  nt6uj_no_loader)       sector=nt6uj.bin; put AXPE/BOOTMGR loader-bootmgr.bin; expect=$no_bootmgr; forbid="KELDAN-LOADER" ;;
  miniz_bootfix_key)     sector=miniz.bin; put AXPE/SETUPLDR.BIN loader-setupldr.bin; bootfix AXPE/BOOTFIX.BIN; with_disk
                         send_key=1; expect=$setupldr_ok; forbid="KELDAN-DISK-MBR" ;;
  miniz_bootfix_timeout) sector=miniz.bin; put AXPE/SETUPLDR.BIN loader-setupldr.bin; bootfix AXPE/BOOTFIX.BIN; with_disk
                         expect=$disk_ok; forbid="KELDAN-LOADER"; min_wait=3 ;;
  miniz_bootfix_no_disk) sector=miniz.bin; put AXPE/SETUPLDR.BIN loader-setupldr.bin; bootfix AXPE/BOOTFIX.BIN
                         expect="CDBOOT: Couldn't boot from the hard disk"; forbid="KELDAN-LOADER" ;;
  bbif_bootfix_key)      sector=bbif.bin; put I386/BOOTMGR loader-bootmgr.bin; bootfix I386/BOOTFIX.BIN; with_disk
                         send_key=1; expect=$bootmgr_ok; forbid="KELDAN-DISK-MBR" ;;
  nt6uj_bootfix_timeout) sector=nt6uj.bin; put BOOT/BOOTMGR loader-bootmgr.bin; bootfix BOOT/BOOTFIX.BIN; with_disk
                         expect=$disk_ok; forbid="KELDAN-LOADER"; min_wait=3 ;;
  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac

# The options the program itself passes to oscdimg.
"$OSCDIMG" -l"Test" -h -m -o -d -g -c -n "-b$BOOT_DIR/$sector" "$dir/tree" "$dir/test.iso" >"$dir/oscdimg.log" 2>&1 \
  || { cat "$dir/oscdimg.log"; echo "oscdimg failed" >&2; exit 1; }

serial=$dir/serial.txt
: >"$serial"
fifo=$dir/monitor
mkfifo "$fifo"
exec 3<>"$fifo"
args=(-m 64 -cdrom "$dir/test.iso" -boot d -display none -serial "file:$serial" -monitor stdio
      -device isa-debug-exit,iobase=0xf4,iosize=0x04 -no-reboot)
[ -n "$disk" ] && args+=(-drive "file=$disk,format=raw,if=ide,index=0")
"$QEMU" "${args[@]}" <"$fifo" >"$dir/monitor.log" 2>&1 &
qemu_pid=$!
cleanup() { kill "$qemu_pid" 2>/dev/null || true; wait "$qemu_pid" 2>/dev/null || true; }
trap cleanup EXIT

seen() { tr -d '\r' <"$serial" | grep -qF -- "$1"; }
start=$(date +%s.%N)
prompt_at=""
key_sent=""
found=""
while :; do
  now=$(date +%s.%N)
  if [ -z "$prompt_at" ] && seen "$prompt"; then prompt_at=$now; fi
  if [ -n "$send_key" ] && [ -n "$prompt_at" ] && [ -z "$key_sent" ]; then
    echo "sendkey ret" >&3
    key_sent=1
  fi
  # Whether QEMU still runs is asked before the serial file is read: once it has ended, the file
  # holds all it will ever hold, so a line it wrote just before it ended is not missed.
  alive=1; kill -0 "$qemu_pid" 2>/dev/null || alive=0
  if seen "$expect"; then found=$now; break; fi
  [ "$alive" = 1 ] || break
  if awk -v a="$start" -v b="$now" -v l="$limit" 'BEGIN { exit !(b - a > l) }'; then break; fi
  sleep 0.1
done
sleep 0.3  # a line that must not appear gets a moment to show up

echo "--- serial output ---"
tr -d '\r' <"$serial"
echo "---------------------"
if [ -z "$found" ]; then
  echo "FAIL: '$expect' did not appear" >&2
  exit 1
fi
if [ -n "$forbid" ] && seen "$forbid"; then
  echo "FAIL: '$forbid' appeared" >&2
  exit 1
fi
if [ -n "$send_key" ] && [ -z "$prompt_at" ]; then
  echo "FAIL: no key prompt was shown" >&2
  exit 1
fi
if [ "$min_wait" != 0 ]; then
  [ -n "$prompt_at" ] || { echo "FAIL: no key prompt was shown" >&2; exit 1; }
  if awk -v a="$prompt_at" -v b="$found" -v m="$min_wait" 'BEGIN { exit !(b - a < m) }'; then
    echo "FAIL: the prompt gave up before $min_wait s" >&2
    exit 1
  fi
fi
echo "PASS $case_name"
