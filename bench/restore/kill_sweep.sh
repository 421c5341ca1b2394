#!/usr/bin/env bash
# Kill sweep of the restore: for each target, on a small demo workspace with multi-core files,
# both PE trees, network files set aside, the UEFI inbox and (for the ISO targets) hidden U+, the
# headless program and its children are killed at each call of rename, unlink, mkdir, rmdir and
# write of the run; then the program is started again, the exit item is chosen, and the workspace
# is compared with how it was found. The changes a clean run makes for good (its outputs and
# their backups, the placed UEFI files, a WIM image whose capture finished) may be there or not;
# anything else is counted:
#   lost          a file of the workspace whose bytes are nowhere any more
#   out of place  a file or folder that is somewhere else, or one that was not there before
#   changed       a file at its place with other bytes
#   scratch       the scratch folder still there after the exit run
#   old place     with --move: the workspace's old place is there again after the restart
# Prints one line per target and a total; exits 1 when any count is not 0.
#
#   kill_sweep.sh [--targets "setupldr bootmgr grub4dos disk ud"] [--syscalls "rename ..."]
#                 [--sample K] [--move N] [--no-restart] [--verbose] KELDAN_BINARY
#
# --sample K runs only K kill points per target, spread evenly over all of them (the test suite
# runs a sample). --move N moves the workspace between the kill and the restart at every N-th kill
# point, by turns renamed within its volume and copied to a new folder with the old one removed (as
# a move to another disk does, which gives the root folder a new identity); the restart and the
# comparison then take the new place. --no-restart leaves out the restart, to show what the kills
# alone leave (a check of the sweep itself). Needs strace.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)

targets="setupldr bootmgr grub4dos disk ud"
syscalls="rename renameat renameat2 unlink unlinkat mkdir mkdirat rmdir write"
sample=0
move=0
verbose=0
restart=1
while [ $# -gt 1 ]; do
  case $1 in
    --targets) targets=$2; shift 2 ;;
    --syscalls) syscalls=$2; shift 2 ;;
    --sample) sample=$2; shift 2 ;;
    --move) move=$2; shift 2 ;;
    --verbose) verbose=1; shift ;;
    --no-restart) restart=0; shift ;;
    *) echo "kill_sweep: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -eq 1 ] || { sed -n '15,16p' "$0" >&2; exit 2; }
keldan=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$keldan" ] || { echo "kill_sweep: no program at $1" >&2; exit 2; }
command -v strace > /dev/null || { echo "kill_sweep: strace is not installed" >&2; exit 2; }
# Where tracing is not allowed (some containers), there is nothing to sweep: 77 says "skipped".
strace -f -o /dev/null true 2> /dev/null || { echo "kill_sweep: strace cannot trace here" >&2; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
answers=y,y,y,y,y,y,y,y,y,y,y,y
instance="keldan-kill-sweep-$$"

# --- the workspace ---------------------------------------------------------------------------

# The demo workspace with the network files of the 64-bit NT6 PE set aside, hidden U+ for the ISO
# targets, multi-core support and the all-built-in NT6 packaging, all answered by the presets.
make_workspace() {
  local ws=$1
  bash "$repo/scripts/make-demo-workspace.sh" --small "$ws" > /dev/null
  mkdir -p "$ws/NT6XCORE/WINDOWS/SYSWOW64"
  printf 'wow64\n' > "$ws/NT6XCORE/WINDOWS/SYSWOW64/WOW64.DLL"
  mkdir -p "$ws/NT6XCORE/WINDOWS/SYSTEM32/NETCFG"
  printf 'net\n' > "$ws/NT6XCORE/WINDOWS/SYSTEM32/NETCFG/NET.INF"
  # The demo's presets, with the network files set aside and hidden U+ turned on; its file list
  # is the last section of SETTING.INI (CP936, CRLF lines).
  sed -i -e 's/^Remove network support=N/Remove network support=Y/' \
    -e 's/^Support U+=N/Support U+=Y/' -e 's/^High-End Hidden=N/High-End Hidden=Y/' \
    "$ws/SETTING.INI"
  printf 'NT6XCORE\\WINDOWS\\SYSTEM32\\NETCFG=D\r\n' >> "$ws/SETTING.INI"
  cp "$keldan" "$ws/keldan"
}

# One line per folder ("d - path") and file ("f sha1 path"), the program and the scratch folder
# left out.
snapshot() {
  local skip=(\( -path ./QIMPETEMP -o -path ./keldan \) -prune -o)
  (cd "$1" && {
    find . -mindepth 1 "${skip[@]}" -type d -printf 'd - %P\n'
    find . -mindepth 1 "${skip[@]}" -type f -print0 | xargs -0 -r sha1sum |
      sed -E 's/^([0-9a-f]{40}) [ *]\.\//f \1 /'
  } | LC_ALL=C sort -k3)
}

# keldan in WS with a target; extra words go before it (the strace command line).
run_keldan() {
  local ws=$1 target=$2
  shift 2
  (cd "$ws" && KELDAN_INSTANCE=$instance KELDAN_SIBLING_LOG="$tmp/SIBLING.LOG" \
    "$@" ./keldan --headless --target "$target" --answers "$answers" > /dev/null 2>&1) || true
}

wait_scratch_gone() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ -e "$1/QIMPETEMP" ] || return 0
    sleep 0.1
  done
  return 1
}

# Compares the found (F), clean-run (C) and after (A) snapshots; prints "lost moved changed" and,
# with --verbose, each finding on standard error.
compare() {
  awk -v verbose="$verbose" '
    FILENAME == ARGV[1] { F[$3] = $1 " " $2; if ($1 == "f") Fh[$2] = 1; next }
    FILENAME == ARGV[2] { C[$3] = $1 " " $2; if ($1 == "f") Ch[$2] = Ch[$2] " " $3; next }
    { A[$3] = $1 " " $2; if ($1 == "f") Ah[$2] = Ah[$2] " " $3 }
    function say(what, p) { if (verbose) print "  " what ": " p > "/dev/stderr" }
    function good(p) { return (p in F) && (p in C) && F[p] == C[p] }
    END {
      lost = moved = changed = 0
      for (p in F) {
        if ((p in A) && A[p] == F[p]) continue
        split(F[p], e, " ")
        if (!good(p)) {  # the clean run moves or replaces it for good
          if (!(p in C) && e[1] == "d") continue
          if (e[1] == "f" && (e[2] in Ah) && (e[2] in Ch)) continue
          if (e[1] == "f" && (p in C) && !(e[2] in Ch)) continue  # an output the clean run replaces
        }
        if (e[1] == "d") { moved++; say("folder missing", p); continue }
        if (e[2] in Ah) { moved++; say("moved", p " ->" Ah[e[2]]); continue }
        if (p in A) { changed++; say("changed", p); continue }
        lost++; say("lost", p)
      }
      for (p in A) {
        if (p in F) continue
        if (p in C) continue  # made by a clean run too (its outputs, the placed UEFI files)
        if (p ~ /(^|\/)(03PE|NT6X)\.WIM$/) continue  # a finished capture keeps its image
        split(A[p], e, " ")
        if (e[1] == "f" && (e[2] in Fh)) continue  # counted above where it came from
        moved++; say("added", p)
      }
      print lost, moved, changed
    }' "$1" "$2" "$3"
}

# --- the sweep -------------------------------------------------------------------------------

# Per syscall, the highest number of calls one tracee makes in a run (strace counts per tracee).
count_points() {
  local ws=$1 target=$2 log="$tmp/count.log" s
  run_keldan "$ws" "$target" strace -f -qq -o "$log" -e trace="${syscalls// /,}" -e signal=none
  for s in $syscalls; do
    awk -v s="$s" '$2 ~ "^" s "\\(" { n[$1]++ } END { m = 0; for (t in n) if (n[t] > m) m = n[t]; print s, m }' "$log"
  done
}

# One kill point: strace kills the tracee at call N of the syscall (per tracee, as strace counts);
# the whole process group goes with it at once, as a crash of the machine would take it. The call
# that was killed is the line without a result ("= ?").
kill_at() {
  local ws=$1 target=$2 s=$3 n=$4 fifo="$tmp/strace.fifo"
  rm -f "$fifo"
  mkfifo "$fifo"
  (cd "$ws" && KELDAN_INSTANCE=$instance KELDAN_SIBLING_LOG="$tmp/SIBLING.LOG" exec setsid \
    strace -f -q -o "$fifo" -e trace="$s" -e signal=none -e inject="$s:signal=SIGKILL:when=$n" \
    ./keldan --headless --target "$target" --answers "$answers" > /dev/null 2>&1) &
  local pid=$! line
  while IFS= read -r line; do
    case $line in *"= ?") break ;; esac
  done < "$fifo"
  kill -KILL -- "-$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}

# Moves the workspace the kill left at $tmp/ws to $tmp/moved, the K-th time renamed (K even) or
# copied with the old place removed (K odd).
move_workspace() {
  if [ $(($1 % 2)) -eq 0 ]; then
    mv "$tmp/ws" "$tmp/moved"
  else
    cp -a "$tmp/ws" "$tmp/moved" && rm -rf "$tmp/ws"
  fi
}

total_points=0 total_lost=0 total_moved=0 total_changed=0 total_scratch=0 total_relocated=0
total_oldplace=0
for target in $targets; do
  rm -rf "$tmp/found"
  make_workspace "$tmp/found"
  snapshot "$tmp/found" > "$tmp/F"
  rm -rf "$tmp/ws" && cp -a "$tmp/found" "$tmp/ws"
  run_keldan "$tmp/ws" "$target"
  run_keldan "$tmp/ws" exit
  wait_scratch_gone "$tmp/ws" || true
  snapshot "$tmp/ws" > "$tmp/C"

  rm -rf "$tmp/ws" && cp -a "$tmp/found" "$tmp/ws"
  mapfile -t counts < <(count_points "$tmp/ws" "$target")
  points=()
  for c in "${counts[@]}"; do
    read -r s m <<< "$c"
    for ((n = 1; n <= m; n++)); do points+=("$s $n"); done
  done
  if [ "$sample" -gt 0 ] && [ "${#points[@]}" -gt "$sample" ]; then
    picked=()
    for ((i = 0; i < sample; i++)); do picked+=("${points[$((i * ${#points[@]} / sample))]}"); done
    points=("${picked[@]}")
  fi

  lost=0 moved=0 changed=0 scratch=0 relocated=0 oldplace=0 index=0
  for p in "${points[@]}"; do
    read -r s n <<< "$p"
    rm -rf "$tmp/ws" "$tmp/moved" && cp -a "$tmp/found" "$tmp/ws"
    kill_at "$tmp/ws" "$target" "$s" "$n"
    at="$tmp/ws"
    if [ "$move" -gt 0 ] && [ $((index % move)) -eq 0 ]; then
      move_workspace $((index / move))
      at="$tmp/moved" relocated=$((relocated + 1))
    fi
    index=$((index + 1))
    [ $restart -eq 0 ] || run_keldan "$at" exit
    wait_scratch_gone "$at" || { scratch=$((scratch + 1)); [ $verbose -eq 0 ] || echo "  scratch left: $s $n" >&2; }
    if [ "$at" != "$tmp/ws" ] && [ -e "$tmp/ws" ]; then
      oldplace=$((oldplace + 1))
      [ $verbose -eq 0 ] || echo "  old place there again: $s $n" >&2
    fi
    snapshot "$at" > "$tmp/A"
    [ $verbose -eq 0 ] || echo "$target $s $n$([ "$at" = "$tmp/ws" ] || echo " (moved)")" >&2
    read -r l m c < <(compare "$tmp/F" "$tmp/C" "$tmp/A")
    lost=$((lost + l)) moved=$((moved + m)) changed=$((changed + c))
  done
  moves=""
  [ "$move" -eq 0 ] || moves=", $relocated moved before the restart, old place there again $oldplace"
  echo "$target: ${#points[@]} kill points ($(echo "${counts[*]}" | tr '\n' ' ')): lost $lost, out of place $moved, changed $changed, scratch left $scratch$moves"
  total_points=$((total_points + ${#points[@]}))
  total_lost=$((total_lost + lost)) total_moved=$((total_moved + moved))
  total_changed=$((total_changed + changed)) total_scratch=$((total_scratch + scratch))
  total_relocated=$((total_relocated + relocated)) total_oldplace=$((total_oldplace + oldplace))
done
moves=""
[ "$move" -eq 0 ] || moves=", $total_relocated moved before the restart, old place there again $total_oldplace"
echo "all: $total_points kill points: lost $total_lost, out of place $total_moved, changed $total_changed, scratch left $total_scratch$moves"
[ $((total_lost + total_moved + total_changed + total_scratch + total_oldplace)) -eq 0 ]
