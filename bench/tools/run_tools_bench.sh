#!/usr/bin/env bash
# Times our imagex and oscdimg against the reference tools on one generated tree of about
# 300 MB and prints the median wall times, their ratios and the output sizes.
#   usage: bench/tools/run_tools_bench.sh BUILD_DIR [RUNS] [MEGABYTES]
# Each of RUNS rounds times both sides once with hyperfine, one after the other (the order
# alternates between rounds), so that a change in the machine's load touches both sides alike;
# the medians are taken over the rounds, with the median of the per-round ratios and the CPU
# time (user + system), which a busy machine disturbs less than the wall time. Before each
# command the earlier outputs are flushed (sync), so that no command pays for writing back what
# the one before it wrote. hyperfine runs each command through a shell, so the Windows-form
# paths are single-quoted. Needs hyperfine, wimlib-imagex, xorriso and python3; writes only
# below a temporary folder.
set -euo pipefail
build=$(cd "${1:?usage: run_tools_bench.sh BUILD_DIR [RUNS] [MEGABYTES]}" && pwd)
runs=${2:-5}
megabytes=${3:-300}
imagex="$build/tools/imagex/imagex"
oscdimg="$build/tools/oscdimg/oscdimg"
for tool in "$imagex" "$oscdimg" "$build/bench/tools/keldan_bench_tree"; do
  [ -x "$tool" ] || { echo "missing $tool (build the targets imagex oscdimg keldan_bench_tree)" >&2; exit 1; }
done
for tool in hyperfine wimlib-imagex xorriso python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/keldan-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/tools/keldan_bench_tree" "$work/tree" "$megabytes"
mkdir -p "$work/boot" && head -c 2048 /dev/zero > "$work/boot/b.bif"
win() { echo "Z:${1//\//\\}"; }   # host path in the Windows form our tools take

ours_wim="$imagex /capture '$(win "$work/tree")' '$(win "$work/ours.wim")' BENCH /boot /compress maximum"
ref_wim="wimlib-imagex capture '$work/tree' '$work/ref.wim' BENCH --compress=maximum --boot"
ours_iso="$oscdimg -lBENCH -h -m -o -d -t03/07/2026,09:05:03 -g -c -n '-b$(win "$work/boot/b.bif")' '$(win "$work/tree")' '$(win "$work/ours.iso")'"
ref_iso="xorriso -as mkisofs -quiet -iso-level 3 -V BENCH -b boot/b.bif -no-emul-boot -boot-load-size 4 -graft-points -o '$work/ref.iso' /='$work/tree' /boot/b.bif='$work/boot/b.bif'"

time_pair() {  # NAME OURS REFERENCE ROUND; odd rounds run ours first, even rounds the reference
  local ours=(--prepare "rm -f '$work/ours.$1' && sync" -n ours "$2")
  local ref=(--prepare "rm -f '$work/ref.$1' && sync" -n reference "$3")
  if [ $(($4 % 2)) -eq 1 ]; then
    hyperfine --style none --runs 1 --export-json "$work/$1-$4.json" "${ours[@]}" "${ref[@]}" >/dev/null
  else
    hyperfine --style none --runs 1 --export-json "$work/$1-$4.json" "${ref[@]}" "${ours[@]}" >/dev/null
  fi
}
# One warm-up round (page cache filled), then the timed rounds.
for round in $(seq 0 "$runs"); do
  time_pair wim "$ours_wim" "$ref_wim" "$round"
  time_pair iso "$ours_iso" "$ref_iso" "$round"
  [ "$round" -eq 0 ] || echo "round $round of $runs done" >&2
done

echo "tree: $(du -sb "$work/tree" | cut -f1) bytes; medians of $runs rounds"
python3 - "$work" "$runs" <<'PY'
import json, statistics, sys
work, runs = sys.argv[1], int(sys.argv[2])
def rounds(name):
    return [{r["command"]: r for r in json.load(open(f"{work}/{name}-{k}.json"))["results"]} for k in range(1, runs + 1)]
def wall(r):
    return r["times"][0]
def cpu(r):
    return r["user"] + r["system"]
for name, ours, ref in (("wim", "imagex ", "wimlib-imagex capture"), ("iso", "oscdimg", "xorriso -as mkisofs  ")):
    rs = rounds(name)
    a = statistics.median(wall(t["ours"]) for t in rs)
    b = statistics.median(wall(t["reference"]) for t in rs)
    paired = statistics.median(wall(t["ours"]) / wall(t["reference"]) for t in rs)
    ca = statistics.median(cpu(t["ours"]) for t in rs)
    cb = statistics.median(cpu(t["reference"]) for t in rs)
    print(f"{ours} {a:7.3f} s   {ref} {b:7.3f} s   wall ratio {a / b:.3f} (paired {paired:.3f})"
          f"   cpu {ca:.2f} s / {cb:.2f} s = {ca / cb:.3f}")
PY
echo "sizes: ours.wim $(stat -c %s "$work/ours.wim")  ref.wim $(stat -c %s "$work/ref.wim")  ours.iso $(stat -c %s "$work/ours.iso")  ref.iso $(stat -c %s "$work/ref.iso")"
