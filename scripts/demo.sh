#!/usr/bin/env bash
# The demo: sets everything up and builds keldan, makes a demo workspace in ./demo/workspace,
# puts the program into it (as KELDAN.EXE is put into a real workspace, under the name keldan)
# and runs it there headless with a transcript: a full SETUPLDR build with the workspace's
# presets. Then it prints a short summary: where the image is, what it holds and how long each
# stage took (each transcript line is time-stamped as it arrives).
#
#   bash scripts/demo.sh [--small]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

size=()
answers=()
# The small workspace is below the cores' over-trim thresholds: go on at both questions.
if [ "${1:-}" = "--small" ]; then size=(--small); answers=(--answers y,y); fi

bash scripts/setup.sh keldan

demo="$repo/demo"
ws="$demo/workspace"
transcript="$demo/transcript.jsonl"
rm -rf "$ws" "$transcript"
mkdir -p "$demo"
bash scripts/make-demo-workspace.sh "${size[@]}" "$ws"
cp build/frontend/keldan "$ws/keldan"

stamped="$demo/transcript.times"
fifo="$demo/transcript.fifo"
rm -f "$stamped" "$fifo"
mkfifo "$fifo"
# Copies the transcript and notes the arrival time of every line.
(while IFS= read -r line; do
   printf '%s\n' "$line" >> "$transcript"
   printf '%s %s\n' "$EPOCHREALTIME" "$line" >> "$stamped"
 done < "$fifo") &
reader=$!

echo "running: keldan --headless --target setupldr ${answers[*]} --transcript $transcript"
set +e
start=$EPOCHREALTIME
(cd "$ws" && KELDAN_SIBLING_LOG="$demo/SIBLING.LOG" ./keldan --headless --target setupldr "${answers[@]}" \
   --transcript "$fifo" > "$demo/keldan.out" 2>&1)
code=$?
finish=$EPOCHREALTIME
set -e
wait "$reader"
rm -f "$fifo"

echo
echo "exit code: $code"
echo "transcript: $transcript ($(wc -l < "$transcript") events)"
# The last state of each control that changed, and how the run ended.
tac "$transcript" | grep '"event":"control"' \
  | awk -F'"name":"' '{ split($2, a, "\""); if (!seen[a[1]]++) print }' \
  | sed 's/.*"name":"\([A-Za-z0-9]*\)","enabled":\([a-z]*\),"visible":[a-z]*,"checked":\([a-z]*\).*/  \1: enabled=\2 checked=\3/' \
  | sort
# One event per line: the whole line, without its outer braces (the end event nests its outputs).
grep -E '^\{"event":"(close|end|error|message)"' "$transcript" | sed 's/^{//; s/}$//; s/^/  /' || true

iso="$ws/Mini_DirER.ISO"
echo
if [ -f "$iso" ]; then
  echo "image: $iso ($(stat -c %s "$iso") bytes)"
  echo "  files: $(xorriso -indev "$iso" -find / -type f 2>/dev/null | wc -l)"
  echo "  volume: $(xorriso -indev "$iso" -pvd_info 2>/dev/null | sed -n 's/^Volume Id *: //p')"
  echo "  boot entries:"
  xorriso -indev "$iso" -report_el_torito plain 2>/dev/null | grep 'El Torito boot img' | sed 's/^/    /'
else
  echo "image: none written"
fi

# Stage times from the arrival times of the transcript lines: each stage runs from the first line
# that matches its start to the first later line that matches its end (process lines arrive when
# the process has ended).
echo
echo "stage times (seconds):"
awk -v start="$start" -v finish="$finish" '
  function mark(name, t) { if (!(name in at)) { at[name] = t; order[n++] = name } }
  {
    t = $1
    if (index($0, "即将开始捕获03PECORE")) mark("capture03", t)
    if (index($0, "\"event\":\"run\"") && index($0, "03PE.WIM")) mark("captured03", t)
    if (index($0, "\"event\":\"run\"") && index($0, "NT6X.WIM")) mark("capturedNt6", t)
    if (index($0, "\"event\":\"minimise\"")) mark("image", t)
    if (index($0, "\"event\":\"run\"") && index($0, "oscdimg.exe")) mark("imaged", t)
    last = t
  }
  function span(label, a, b) {
    if (a != "" && b != "") printf "  %-36s %8.2f\n", label, b - a
  }
  END {
    span("start-up, questions, checks, report", start, at["capture03"])
    span("03PECORE capture (imagex)", at["capture03"], at["captured03"])
    span("NT6XCORE script and capture (imagex)", at["captured03"], at["capturedNt6"])
    span("SETUPLDR image (oscdimg)", at["image"], at["imaged"])
    span("restore and end", at["imaged"], finish)
    span("whole run", start, finish)
  }' "$stamped"
exit $code
