#!/usr/bin/env bash
# What a rebuild costs: on the full-size demo workspace, keldan builds the SETUPLDR image several
# times from scratch (no earlier images), then several second builds from the images of a first
# build under three conditions: nothing changed, one new 1 MiB file in NT6XCORE, and a full capture
# asked for (--full-capture). For each it prints the medians of the capture stages' wall time (from
# the transcript's time stamps: "即将开始捕获..." to the end of that tree's imagex) and their
# share of the first builds', the outcome each capture reported, and checks that the images of
# every second build extract to the same trees as the first build's (plus the new file).
#   usage: bench/capture/rebuild_bench.sh BUILD_DIR [RUNS]
# RUNS defaults to 3. Needs python3 and wimlib's wimapply; writes only below a temporary folder.
set -euo pipefail
build=$(cd "${1:?usage: rebuild_bench.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-3}
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
keldan="$build/frontend/keldan"
[ -x "$keldan" ] || { echo "missing $keldan (build the target keldan)" >&2; exit 1; }
for tool in python3 wimapply; do
  command -v "$tool" > /dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/keldan-rebuild-XXXXXX")
trap 'rm -rf "$work"' EXIT
ws="$work/ws"
bash "$repo/scripts/make-demo-workspace.sh" "$ws" > /dev/null
cp "$keldan" "$ws/keldan"
wim03="$ws/MYCD/AXPE/03PE.WIM"
wimNt6="$ws/MYCD/AXPE/NT6X/NT6X.WIM"
results="$work/results.txt"
: > "$results"

# One build; appends "CONDITION SECONDS03 SECONDSNT6 OUTCOME03 OUTCOMENT6" to the results.
build_once() {
  local condition=$1
  shift
  local transcript="$work/transcript.jsonl"
  rm -f "$transcript" "$ws/Mini_DirER.ISO" "$ws/Mini_DirER.iso.bak"
  (cd "$ws" && ./keldan --headless --target setupldr --transcript "$transcript" "$@" \
     > "$work/keldan.out" 2>&1) || { cat "$work/keldan.out" >&2; exit 1; }
  python3 - "$transcript" "$condition" >> "$results" <<'PY'
import json, sys
start, end, outcome = {}, {}, {}
for line in open(sys.argv[1], encoding="utf-8"):
    e = json.loads(line)
    text = json.dumps(e, ensure_ascii=False)
    for tree, wim in (("03", "03PE.WIM"), ("nt6", "NT6X.WIM")):
        marker = "即将开始捕获" + ("03PECORE" if tree == "03" else "NT6XCORE")
        if tree not in start and e.get("event") == "memo" and marker in text:
            start[tree] = e["t"]
        if tree not in end and e.get("event") == "run" and wim in e.get("command", ""):
            end[tree] = e["t"]
            capture = e.get("capture")
            outcome[tree] = capture.get("outcome", "?") if isinstance(capture, dict) else (capture or "-")
print(sys.argv[2], *(f"{end[t] - start[t]:.3f}" for t in ("03", "nt6")),
      outcome.get("03", "-"), outcome.get("nt6", "-"))
PY
  echo "build $condition: $(tail -1 "$results" | cut -d' ' -f2-)" >&2
}

# The trees the two images extract to: one sorted line per file ("IMAGE SHA1 PATH") and folder
# ("IMAGE - PATH").
image_listing() {
  local out=$1 name wim dir="$work/extract"
  for name in 03PE NT6X; do
    wim=$wim03 && [ $name = 03PE ] || wim=$wimNt6
    rm -rf "$dir"
    wimapply "$wim" 1 "$dir" > /dev/null
    (cd "$dir" && find . -type f -print0 | xargs -0 -r sha1sum | sed "s/^\([0-9a-f]*\)  /$name \1 /"
     find . -type d | sed "s/^/$name - /")
  done | LC_ALL=C sort > "$out"
  rm -rf "$dir"
}

for ((i = 1; i <= runs; i++)); do
  rm -f "$wim03" "$wimNt6"
  build_once first
done
cp "$wim03" "$work/first03.wim"
cp "$wimNt6" "$work/firstNt6.wim"
image_listing "$work/first.list"

restore_first() {
  cp "$work/first03.wim" "$wim03"
  cp "$work/firstNt6.wim" "$wimNt6"
}

# The images of a second build against the listing they must give.
check_images() {
  local condition=$1 expected=$2
  image_listing "$work/second.list"
  cmp -s "$expected" "$work/second.list" && return 0
  echo "$condition: the images do not extract to the trees they were captured from" >&2
  diff "$expected" "$work/second.list" | head -20 >&2
  exit 1
}

for ((i = 1; i <= runs; i++)); do
  restore_first
  build_once "no-change"
  check_images "no change" "$work/first.list"
done

added="$ws/NT6XCORE/KELDANBENCH.BIN"
for ((i = 1; i <= runs; i++)); do
  restore_first
  head -c 1048576 /dev/urandom > "$added"
  build_once "1MB-added"
  { cat "$work/first.list"; echo "NT6X $(sha1sum < "$added" | cut -c1-40) ./KELDANBENCH.BIN"; } |
    LC_ALL=C sort > "$work/expected.list"
  check_images "1 MB added" "$work/expected.list"
  rm -f "$added"
done

for ((i = 1; i <= runs; i++)); do
  restore_first
  build_once "full" --full-capture
  check_images "full capture" "$work/first.list"
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $runs runs each; keldan --headless --target setupldr"
python3 - "$results" <<'PY'
import collections, statistics, sys
runs = collections.defaultdict(list)
for line in open(sys.argv[1]):
    condition, s03, snt6, o03, ont6 = line.split()
    runs[condition].append((float(s03), float(snt6), o03, ont6))
first = statistics.median(a + b for a, b, _, _ in runs["first"])
print(f"{'build':<12} {'03PE s':>8} {'NT6X s':>8} {'both s':>8} {'of first':>9}  outcomes (03PE, NT6X)")
for condition in ("first", "no-change", "1MB-added", "full"):
    r = runs[condition]
    s03 = statistics.median(a for a, _, _, _ in r)
    snt6 = statistics.median(b for _, b, _, _ in r)
    both = statistics.median(a + b for a, b, _, _ in r)
    outcomes = sorted({f"{o3}/{on}" for _, _, o3, on in r})
    print(f"{condition:<12} {s03:8.2f} {snt6:8.2f} {both:8.2f} {100 * both / first:8.1f}%  {' '.join(outcomes)}")
nt6first = statistics.median(b for _, b, _, _ in runs["first"])
added = statistics.median(b for _, b, _, _ in runs["1MB-added"])
print(f"NT6X capture with 1 MB added: {100 * added / nt6first:.1f}% of the first build's")
PY
