#!/usr/bin/env bash
# Benchmark of the SETUPLDR build: the whole headless run of keldan on the full demo workspace
# against the work it cannot avoid - wimlib-imagex capture of both PE cores (maximum compression,
# as the program asks) and xorriso -as mkisofs of the CD tree - run alone on an identical
# workspace. Prints each figure and the ratio (goal: at most 1.10). Runs ROUNDS rounds (default 2),
# alternating the two, and compares the best time of each.
#
#   bash bench/media/media_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
rounds=${2:-2}
keldan="$build/frontend/keldan"
[ -x "$keldan" ] || { echo "no keldan in $build" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bash "$repo/scripts/make-demo-workspace.sh" "$tmp/template" > /dev/null
echo "workspace: $(du -sh "$tmp/template" | cut -f1), cores: 03PECORE $(du -sh "$tmp/template/03PECORE" | cut -f1), NT6XCORE $(du -sh "$tmp/template/NT6XCORE" | cut -f1)"

now() { date +%s.%N; }

run_keldan() {
  local ws="$tmp/k"
  rm -rf "$ws"; cp -a "$tmp/template" "$ws"; cp "$keldan" "$ws/keldan"
  sync
  local t0 t1
  t0=$(now)
  (cd "$ws" && KELDAN_INSTANCE="media-bench-$$" KELDAN_SIBLING_LOG="$tmp/SIBLING.LOG" \
     ./keldan --headless --target setupldr > /dev/null 2>&1)
  t1=$(now)
  [ -f "$ws/Mini_DirER.ISO" ] || { echo "keldan wrote no image" >&2; exit 1; }
  echo "$t1 - $t0" | bc
}

run_tools() {
  local ws="$tmp/b"
  rm -rf "$ws"; cp -a "$tmp/template" "$ws"
  sync
  local t0 t1
  t0=$(now)
  wimlib-imagex capture "$ws/03PECORE" "$ws/MYCD/AXPE/03PE.WIM" QIM03PE --boot --compress=maximum > /dev/null
  wimlib-imagex capture "$ws/NT6XCORE" "$ws/MYCD/AXPE/NT6X/NT6X.WIM" QIMNT6XPE --boot --compress=maximum > /dev/null
  xorriso -as mkisofs -quiet -iso-level 3 -J -V "Mini DirER" -o "$ws/Mini_DirER.ISO" "$ws/MYCD" 2> /dev/null
  t1=$(now)
  echo "$t1 - $t0" | bc
}

best_k="" best_b=""
for ((i = 1; i <= rounds; i++)); do
  b=$(run_tools); k=$(run_keldan)
  printf 'round %d: tools alone %7.2f s   keldan %7.2f s\n' "$i" "$b" "$k"
  if [ -z "$best_b" ] || [ "$(echo "$b < $best_b" | bc)" = 1 ]; then best_b=$b; fi
  if [ -z "$best_k" ] || [ "$(echo "$k < $best_k" | bc)" = 1 ]; then best_k=$k; fi
done
printf 'best: tools alone %.2f s, keldan %.2f s, ratio %.3f (goal <= 1.10)\n' "$best_b" "$best_k" \
  "$(echo "$best_k / $best_b" | bc -l)"
