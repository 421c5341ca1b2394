#!/usr/bin/env bash
# Times our oscdimg (on our ISO writer) side by side with the oscdimg of the libisofs days,
# xorriso -as mkisofs with the same options, and the floor: cat of the tree's distinct files
# (identical files once) into one file on the same disk. Reports the median wall time of the
# rounds, its ratio to the floor, the peak memory (largest resident set) and the output size.
#   usage: bench/tools/iso_bench.sh BUILD_DIR [ROUNDS] [MEGABYTES...]
# Defaults: 3 rounds, trees of 300 and 2048 MB made by keldan_bench_tree. The libisofs oscdimg
# is compiled from the commit before the switch (git archive of its sources, nothing checked
# out); KELDAN_BENCH_BEFORE names another commit. The order of the four commands turns each
# round, and written data is flushed (sync) before each command. KELDAN_BENCH_KEEP_OLD=FILE keeps
# the compiled libisofs oscdimg, KELDAN_BENCH_OLD_OSCDIMG=FILE uses it instead of compiling.
# KELDAN_BENCH_SIZES=N makes trees whose files have only N sizes (many files of one size, as in PE
# trees: the search for identical files must then tell equal-size files apart cheaply).
# Needs g++, libisofs-dev, xorriso, GNU time and python3; writes only below a temporary folder.
set -euo pipefail
build=$(cd "${1:?usage: iso_bench.sh BUILD_DIR [ROUNDS] [MEGABYTES...]}" && pwd)
rounds=${2:-3}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(300 2048)
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
after="$build/tools/oscdimg/oscdimg"
maketree="$build/bench/tools/keldan_bench_tree"
for tool in "$after" "$maketree"; do
  [ -x "$tool" ] || { echo "missing $tool (build the targets oscdimg keldan_bench_tree)" >&2; exit 1; }
done
for tool in g++ pkg-config xorriso python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/keldan-isobench-XXXXXX")
trap 'rm -rf "$work"' EXIT

old="$work/oscdimg-libisofs"
if [ -n "${KELDAN_BENCH_OLD_OSCDIMG:-}" ]; then  # a libisofs oscdimg built by an earlier run
  cp "$KELDAN_BENCH_OLD_OSCDIMG" "$old"
else
  before=${KELDAN_BENCH_BEFORE:-$(git -C "$repo" log -1 --format=%H -- tools/oscdimg/iso_writer.cpp)^}
  mkdir "$work/old"
  git -C "$repo" archive "$before" tools/oscdimg tools/common platform | tar -x -C "$work/old"
  echo "building the libisofs oscdimg of $(git -C "$repo" rev-parse --short "$before")" >&2
  common=()  # the Linux sources of tools/common (its win_*.cpp are the Windows build's)
  for f in "$work"/old/tools/common/*.cpp; do [[ $(basename "$f") == win_* ]] || common+=("$f"); done
  g++ -std=c++17 -O2 -w -I"$work/old" $(pkg-config --cflags libisofs-1) "$work"/old/tools/oscdimg/*.cpp \
    "${common[@]}" "$work"/old/platform/posix/*.cpp $(ls "$work"/old/platform/common/*.cpp 2> /dev/null) \
    -o "$old" \
    $(pkg-config --libs libisofs-1) -lz -lpthread
  [ -z "${KELDAN_BENCH_KEEP_OLD:-}" ] || cp "$old" "$KELDAN_BENCH_KEEP_OLD"
fi
win() { echo "Z:${1//\//\\}"; }  # host path in the Windows form our tools take

results="$work/results.txt"
: > "$results"
for mb in "${sizes[@]}"; do
  tree="$work/tree-$mb"
  "$maketree" "$tree" "$mb" ${KELDAN_BENCH_SIZES:+"$KELDAN_BENCH_SIZES"} >&2
  mkdir -p "$work/boot" && head -c 2048 /dev/zero > "$work/boot/b.bif"
  # The distinct files: the first of each content (the floor stores identical files once).
  (cd "$tree" && find . -type f -print0 | sort -z | xargs -0 sha256sum) |
    awk '!seen[$1]++ { sub(/^[0-9a-f]+  /, ""); print }' > "$work/distinct.txt"
  # The commands run through sh: the Windows-form paths are single-quoted.
  opts="-lBENCH -h -m -o -d -t03/07/2026,09:05:03 -g -c -n '-b$(win "$work/boot/b.bif")' '$(win "$tree")'"
  declare -A cmd=(
    [after]="$after $opts '$(win "$work/out.iso")'"
    [libisofs]="$old $opts '$(win "$work/out.iso")'"
    [xorriso]="xorriso -as mkisofs -quiet -iso-level 3 -V BENCH -b boot/b.bif -no-emul-boot -boot-load-size 4 -graft-points -o $work/out.iso /=$tree /boot/b.bif=$work/boot/b.bif"
    [floor]="sh -c 'cd $tree && xargs -d \"\\n\" -a $work/distinct.txt cat > $work/out.iso'"
  )
  names=(after libisofs xorriso floor)
  for round in $(seq 0 "$rounds"); do  # round 0 warms the page cache and is not counted
    for k in 0 1 2 3; do
      name=${names[$(((k + round) % 4))]}
      rm -f "$work/out.iso"; sync
      /usr/bin/time -f "%e %M" -o "$work/time" sh -c "${cmd[$name]}" > /dev/null 2> "$work/err" ||
        { cat "$work/err" >&2; exit 1; }
      [ "$round" -eq 0 ] || echo "$mb $name $(cat "$work/time") $(stat -c %s "$work/out.iso")" >> "$results"
    done
    [ "$round" -eq 0 ] || echo "tree $mb MB: round $round of $rounds done" >&2
  done
  echo "tree $mb MB: $(du -sb "$tree" | cut -f1) bytes in $(find "$tree" -type f | wc -l) files," \
       "$(xargs -d '\n' -a "$work/distinct.txt" -I{} stat -c %s "$tree/{}" | awk '{s+=$1} END {print s}') bytes distinct"
  rm -rf "$tree"
done
python3 - "$results" <<'PY'
import collections, statistics, sys
runs = collections.defaultdict(list)
for line in open(sys.argv[1]):
    mb, name, wall, rss, size = line.split()
    runs[(int(mb), name)].append((float(wall), int(rss), int(size)))
print(f"{'tree':>7} {'command':<22} {'wall s':>8} {'x floor':>8} {'peak MB':>8} {'image bytes':>14}")
for mb in sorted({k[0] for k in runs}):
    floor = statistics.median(w for w, _, _ in runs[(mb, "floor")])
    for name, label in (("after", "oscdimg (our writer)"), ("libisofs", "oscdimg (libisofs)"),
                        ("xorriso", "xorriso -as mkisofs"), ("floor", "floor (cat)")):
        r = runs[(mb, name)]
        wall = statistics.median(w for w, _, _ in r)
        print(f"{mb:>5}MB {label:<22} {wall:8.2f} {wall / floor:8.2f} {max(m for _, m, _ in r) / 1024:8.1f} {r[-1][2]:>14}")
PY
