#!/usr/bin/env bash
# Reads the BCDUJ store back with hivex and checks its objects and elements.
# Usage: bcd_hive_test.sh HIVE
set -uo pipefail
hive=$1
mgr='Objects\{9dea862c-5cdd-4e70-acc1-f32b344d4795}'
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ "$(stat -c %s "$hive")" = 28672 ] || fail "the store is $(stat -c %s "$hive") bytes, not 28672"
# hivexml walks every key and value; it refuses a hive with a bad header checksum or broken cells.
hivexml "$hive" >/dev/null || fail "hivexml cannot read the store"

# The single display-order entry names the DirER object.
order=$(hivexget "$hive" "$mgr\\Elements\\24000001" Element)
entry=$(printf '%s' "$order" | tr -d '\n')
[[ $entry =~ ^\{[0-9a-f-]{36}\}$ ]] || fail "display order is not one object: '$order'"
obj="Objects\\$entry"

# key | value | expected text from hivexget (strings, dwords)
while IFS='|' read -r key value expected; do
  actual=$(hivexget "$hive" "$key" "$value" 2>&1) || true
  [ "$actual" = "$expected" ] || fail "$key\\$value is '$actual', expected '$expected'"
done <<TABLE
$mgr\\Description|Type|269484034
$mgr\\Elements\\23000003|Element|$entry
$obj\\Description|Type|272629768
$obj\\Elements\\12000004|Element|DirER
$obj\\Elements\\12000002|Element|\\AXPE\\QIMUJ
TABLE

# Binary elements as hivexsh lists them: key | expected lsval line
boot_device='"Element"=hex(3):00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,05,00,00,00,01,00,00,00,48,00'
while IFS='|' read -r key expected; do
  cmds=$(mktemp)
  printf 'cd %s\nlsval\n' "$key" >"$cmds"
  actual=$(hivexsh -f "$cmds" "$hive" 2>&1)
  rm -f "$cmds"
  [[ $actual == "$expected"* ]] || fail "$key holds '$actual', expected '$expected...'"
done <<TABLE
$mgr\\Elements\\25000004|"Element"=hex(3):00,00,00,00,00,00,00,00
$mgr\\Elements\\26000020|"Element"=hex(3):00
$mgr\\Elements\\16000048|"Element"=hex(3):01
$mgr\\Elements\\11000001|$boot_device
$obj\\Elements\\11000001|$boot_device
TABLE

[ $failures = 0 ] && echo "PASS" || exit 1
