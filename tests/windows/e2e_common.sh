# Sourced by the end-to-end runs of KELDAN.EXE under Wine: a small demo workspace in a fresh
# folder, a listing of a tree with sizes and hashes, a headless run and reading its transcript.
#
#   source e2e_common.sh WINE_RUN PREFIX KELDAN_EXE
#
# The workspace lies in a folder whose every name is its own 8.3 short form (/tmp/kwXXXXXX/demo):
# the program works on the short form of its folder, and the Linux programs that serve the runs
# (the demo's sibling stand-ins, the Linux imagex) must find the same names on the host.
set -euo pipefail
wine_run=$1 prefix=$2 keldan_exe=$3
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[ -f "$keldan_exe" ] || { echo "e2e: $keldan_exe is missing" >&2; exit 1; }
command -v jq > /dev/null || { echo "e2e: jq is missing (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d /tmp/kwXXXXXX)
trap 'rm -rf "$work"' EXIT
ws=$work/demo
failures=0

# Wine's drive Z: is the host root.
win() { printf 'Z:%s' "${1//\//\\}"; }

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
  if [ "$2" != "$3" ]; then fail "$1: expected [$2], got [$3]"; fi
}

# A fresh small demo workspace in $ws with KELDAN.EXE in its root.
make_workspace() {
  ws=$work/demo
  rm -rf "$ws"
  bash "$repo/scripts/make-demo-workspace.sh" --small "$ws" > /dev/null
  cp "$keldan_exe" "$ws/KELDAN.EXE"
}

# Every entry of the tree: its name and kind, and for a file its size and the hash of its bytes
# (two lines, each starting with the name).
tree_listing() {
  (
    cd "$1"
    {
      find . -mindepth 1 ! -type f -printf '%P\t%y\n'
      find . -type f -printf '%P\tf\t%s\n'
      find . -type f -print0 | xargs -0 -r sha256sum | sed 's|^\([0-9a-f]*\)  \./\(.*\)$|\2\tsha256 \1|'
    } | LC_ALL=C sort
  )
}

# The entries that differ between two listings: "added NAME" or "missing NAME" (a file whose
# bytes changed is both).
listing_changes() {
  diff <(printf '%s\n' "$1") <(printf '%s\n' "$2") |
    sed -n -e 's/^< \([^\t]*\).*/missing \1/p' -e 's/^> \([^\t]*\).*/added \1/p' | LC_ALL=C sort -u
}

# expect_workspace WHAT BEFORE [ALLOWED]: the workspace is as BEFORE listed it, but for changes
# that match the extended regular expression ALLOWED.
expect_workspace() {
  local what=$1 before=$2 allowed=${3:-^$} change
  while IFS= read -r change; do
    [ -z "$change" ] || [[ "$change" =~ $allowed ]] || fail "$what: $change"
  done <<< "$(listing_changes "$before" "$(tree_listing "$ws")")"
}

# What a build started in the demo workspace changes for good, however it ends: the first build
# moves the UEFI files out of the 8PE_EFI inbox into the CD tree and the NT6 core.
uefi_placement='^(added|missing) (8PE_EFI/.*|MYCD/EFI(/.*)?|MYCD/BOOTMGR\.EFI|NT6XCORE/WINDOWS/SYSTEM32/BOOT/.*)$'

# run_keldan LOG ARG...: KELDAN.EXE --headless ARG... in the workspace, its transcript in
# $work/t.jsonl, what it prints in LOG; sets `code` to its exit code.
run_keldan() {
  local log=$1
  shift
  code=0
  (cd "$ws" && KELDAN_INSTANCE="keldan-wine-e2e-$$" "$wine_run" "$prefix" "$ws/KELDAN.EXE" \
    --headless "$@" --log "$(win "$work/tools.log")" --transcript "$(win "$work/t.jsonl")" \
    < /dev/null > "$log" 2>&1) || code=$?
  wait_scratch_gone
}

# The scratch folder is removed by a detached "cmd /c RD": give it up to 20 s.
wait_scratch_gone() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ -e "$ws/QIMPETEMP" ] || return 0
    sleep 0.1
  done
}

# The transcript's events without their times, one JSON object a line.
events() { jq -c 'del(.t)' "$work/t.jsonl"; }

# The last state of a control: FIELD of its last event.
last_control() { jq -r --arg n "$1" "select(.event == \"control\" and .name == \$n) | .$2" \
  "$work/t.jsonl" | tail -n 1; }
