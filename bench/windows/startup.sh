#!/usr/bin/env bash
# Start-up time of KELDAN.EXE under Wine to its idle window: from the start of the program until
# a top-level window with the caption "欢迎使用DirER" exists on the display (xwininfo, polled every
# 50 ms: a finer poll would take a share of the CPU it measures), in a small demo workspace on a
# private Xvfb, with the Wine prefix made beforehand and its wineserver kept running (neither is
# timed). Each run is ended by SIGTERM once the window is there. Prints every run, the first
# (cold) run apart, the median of the others, the size of the program and the load average
# before and after.
#
#   bash bench/windows/startup.sh [KELDAN_EXE] [RUNS]
#
# KELDAN_EXE defaults to build-win64/KELDAN.EXE (the 64-bit build of the same sources, for a
# machine whose kernel cannot run 32-bit programs); pass build-win/KELDAN.EXE where Wine runs
# 32-bit programs. RUNS defaults to 9.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(realpath "${1:-$repo/build-win64/KELDAN.EXE}")
runs=${2:-9}
[ -f "$exe" ] || { echo "startup: $exe is missing (bash scripts/build-windows.sh)" >&2; exit 1; }
for tool in Xvfb xwininfo bc; do
  command -v "$tool" > /dev/null || { echo "startup: $tool is missing" >&2; exit 1; }
done

tmp=$(mktemp -d /tmp/kwXXXXXX)  # every name its own 8.3 short form
prefix=$tmp/prefix
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null || true
  bash "$repo/scripts/wine-prefix.sh" stop "$prefix" > /dev/null 2>&1 || true
  rm -rf "$tmp" "$prefix.locale"
}
trap cleanup EXIT

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "program: $exe ($(stat -c %s "$exe") bytes)"
bash "$repo/scripts/make-demo-workspace.sh" --small "$tmp/demo" > /dev/null
cp "$exe" "$tmp/demo/KELDAN.EXE"
# The display first: the prefix's desktop process takes the display it is started with.
Xvfb -displayfd 3 -screen 0 1024x768x24 3> "$tmp/display" > /dev/null 2>&1 &
xvfb=$!
for ((i = 0; i < 100; i++)); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$tmp/display")
for ((i = 0; i < 100; i++)); do xwininfo -root > /dev/null 2>&1 && break; sleep 0.1; done

bash "$repo/scripts/wine-prefix.sh" start "$prefix"
source "$repo/scripts/wine-env.sh" "$prefix"

window_shown() { xwininfo -root -tree 2> /dev/null | grep -qF '"欢迎使用DirER"'; }

# One run: the seconds until the window is there (empty when it never came within 60 s).
one_run() {
  local t0 t1 pid i
  t0=$(date +%s.%N)
  (cd "$tmp/demo" && exec env KELDAN_INSTANCE="keldan-startup-$$" "$KELDAN_WINE_LOADER" \
    "$tmp/demo/KELDAN.EXE" > /dev/null 2>&1) &
  pid=$!
  for ((i = 0; i < 1200; i++)); do
    if window_shown; then
      t1=$(date +%s.%N)
      break
    fi
    sleep 0.05
  done
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  for ((i = 0; i < 500; i++)); do window_shown || break; sleep 0.01; done
  [ -z "${t1:-}" ] || echo "$t1 - $t0" | bc
}

times=()
for ((r = 1; r <= runs; r++)); do
  t=$(one_run)
  [ -n "$t" ] || { echo "startup: run $r: no window within 60 s" >&2; exit 1; }
  printf 'run %d: %.3f s\n' "$r" "$t"
  times+=("$t")
done
median=$(printf '%s\n' "${times[@]:1}" | sort -n |
  awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
printf 'first (cold) run: %.3f s; median of runs 2-%d: %.3f s\n' "${times[0]}" "$runs" "$median"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
