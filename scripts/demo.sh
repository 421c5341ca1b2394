#!/usr/bin/env bash
# The demo: sets everything up and builds keldan, makes a demo workspace in ./demo/workspace,
# puts the program into it (as KELDAN.EXE is put into a real workspace, under the name keldan)
# and runs it there headless with a transcript, then prints a short summary.
#
#   bash scripts/demo.sh [--small]
#
# Today the run ends after the start-up checks (the exit item); it grows into a full build.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

size=()
if [ "${1:-}" = "--small" ]; then size=(--small); fi

bash scripts/setup.sh

demo="$repo/demo"
ws="$demo/workspace"
transcript="$demo/transcript.jsonl"
rm -rf "$ws" "$transcript"
mkdir -p "$demo"
bash scripts/make-demo-workspace.sh "${size[@]}" "$ws"
cp build/frontend/keldan "$ws/keldan"

echo "running: keldan --headless --target exit --transcript $transcript"
set +e
(cd "$ws" && KELDAN_SIBLING_LOG="$demo/SIBLING.LOG" ./keldan --headless --target exit --transcript "$transcript")
code=$?
set -e

echo
echo "exit code: $code"
echo "transcript: $transcript ($(wc -l < "$transcript") events)"
# The last state of each control that changed, and how the run ended.
tac "$transcript" | grep '"event":"control"' \
  | awk -F'"name":"' '{ split($2, a, "\""); if (!seen[a[1]]++) print }' \
  | sed 's/.*"name":"\([A-Za-z0-9]*\)","enabled":\([a-z]*\),"visible":[a-z]*,"checked":\([a-z]*\).*/  \1: enabled=\2 checked=\3/' \
  | sort
grep -o '"event":"\(close\|end\|error\|message\)"[^}]*' "$transcript" | sed 's/^/  /' || true
exit $code
