#!/usr/bin/env bash
# Checks the resources of a built KELDAN.EXE, read with objdump as they lie in the program:
# - the catalogue: one RCDATA resource under each of the 14 upper-case row names, each in
#   language 2052 (Chinese, PRC) only;
# - the X64 rows (CDIMAGEX64, MAGEX60X64, MAGEXX64) unpack to x86-64 programs (pei-x86-64) that
#   import only system DLLs, the other program rows to programs of OWN_FORMAT (pei-i386 for the
#   32-bit program, pei-x86-64 for the 64-bit test build) but TQ8UDTOOL, 32-bit in every build;
# - the manifest declares common controls 6, DPI awareness and administrator rights, and neither
#   Windows 8.1 nor Windows 10 (which would make those report their own version, not 6.2).
#
#   check_catalogue.sh OBJDUMP KELDAN_PACK KELDAN_EXE OWN_FORMAT
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 OBJDUMP KELDAN_PACK KELDAN_EXE OWN_FORMAT" >&2
  exit 2
fi
objdump=$1 pack=$2 exe=$3 own_format=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $exe: $*" >&2
  failures=$((failures + 1))
}

# The resource directory as lines "TYPE NAME LANGUAGE RVA SIZE" (numbers in hex, names as they are).
"$objdump" -p "$exe" > "$work/headers"
awk '
  /Resource Directory section/ { on = 1; next }
  !on { next }
  /^ *[0-9a-f]+ +Entry: / {
    match($0, /^ *[0-9a-f]+/); rest = substr($0, RLENGTH + 1)
    match(rest, /^ */); depth = RLENGTH
    if (rest ~ /Entry: ID:/) { id = rest; sub(/.*ID: 0x0*/, "", id); sub(/,.*/, "", id) }
    else { id = rest; sub(/.*\]: /, "", id); sub(/, Value:.*/, "", id) }
    if (depth == 3) type = id; else if (depth == 5) name = id; else lang = id
    next
  }
  /Leaf: Addr:/ {
    addr = $0; sub(/.*Addr: 0x/, "", addr); sub(/,.*/, "", addr)
    size = $0; sub(/.*Size: 0x/, "", size); sub(/,.*/, "", size)
    print type, name, lang, addr, size
  }
' "$work/headers" > "$work/resources"

# The bytes of a resource at RVA, SIZE (hex) into FILE.
image_base=$((16#$(sed -n 's/^ImageBase\s*\([0-9a-f]*\)$/\1/p' "$work/headers")))
read -r rsrc_vma rsrc_offset < <("$objdump" -h "$exe" | awk '$2 == ".rsrc" { print $4, $6 }')
extract() {
  local offset=$((16#$1 - (16#$rsrc_vma - image_base) + 16#$rsrc_offset))
  dd if="$exe" of="$3" bs=64K iflag=skip_bytes,count_bytes skip="$offset" count=$((16#$2)) \
    status=none
}

rows="BBIF BCDUJ CACLS CDIMAGE CDIMAGEX64 CYGWIN1 MAGEX60 MAGEX60X64 MAGEX62 MAGEXX64 MINIZ MKISOFS NT6UJ TQ8UDTOOL"
found=$(awk '$1 == "a" { print $2 }' "$work/resources" | LC_ALL=C sort -u | tr '\n' ' ')
[ "$found" = "$rows " ] || fail "RCDATA names are [$found], not the rows [$rows ]"
languages=$(awk '$1 == "a" { print $3 }' "$work/resources" | sort -u | tr '\n' ' ')
[ "$languages" = "804 " ] || fail "RCDATA languages are [$languages], not 804 (2052) alone"

programs=()
while read -r type name lang addr size; do
  [ "$type" = a ] || continue
  case "$name" in
    CDIMAGEX64 | MAGEX60X64 | MAGEXX64) want=pei-x86-64 ;;
    CACLS | CDIMAGE | MAGEX60 | MAGEX62 | MKISOFS) want=$own_format ;;
    TQ8UDTOOL) want=pei-i386 ;;  # the sibling UD tool runs inside the PE: 32-bit in every build
    *) continue ;;
  esac
  extract "$addr" "$size" "$work/$name.packed"
  "$pack" --unpack "$work/$name.packed" "$work/$name.exe" || { fail "$name does not unpack"; continue; }
  format=$("$objdump" -f "$work/$name.exe" | sed -n 's/.*file format //p')
  [ "$format" = "$want" ] || fail "the row $name holds a $format program, not $want"
  echo "$name: $format"
  programs+=("$work/$name.exe")
done < "$work/resources"
bash "$here/check_imports.sh" "$objdump" "${programs[@]}" > /dev/null ||
  fail "a program of the catalogue imports more than system DLLs (check_imports.sh says which)"

manifest=$(awk '$1 == "18" && $2 == "1" { print $4, $5 }' "$work/resources")
if [ -z "$manifest" ]; then
  fail "no manifest"
else
  extract $manifest "$work/manifest.xml"
  for present in 'level="requireAdministrator"' '<dpiAware[^>]*>true</dpiAware>' \
    'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'; do
    grep -q -- "$present" "$work/manifest.xml" || fail "the manifest lacks $present"
  done
  # Windows 8.1 and Windows 10 (and later, which share 10's identifier).
  for absent in 1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
    if grep -qi -- "$absent" "$work/manifest.xml"; then fail "the manifest declares $absent"; fi
  done
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "$exe: 14 catalogue rows in language 2052, X64 rows x86-64, manifest declares up to Windows 8"
