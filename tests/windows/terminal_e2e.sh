#!/usr/bin/env bash
# --headless without --answers under Wine: the console branch of the front end.
#  - KELDANC.EXE (the console program) on a terminal (a pseudo-terminal made by `script`, which
#    Wine turns into a console): the live status line is drawn through the wide console calls;
#    the questions that the presets leave open are asked there with their Chinese texts; a reply it
#    does not understand is asked again; "y" and "n" are taken. Saying no to the second question
#    closes the run (exit code 1) with the workspace as before (but for the UEFI files, which the
#    first build places for good).
#  - KELDAN.EXE with standard input piped, not a terminal: nothing is read; each question takes its
#    default button (No), so the first one closes the run.
#
#   terminal_e2e.sh WINE_RUN PREFIX KELDAN_EXE KELDANC_EXE
if [ $# -ne 4 ]; then
  echo "usage: $0 WINE_RUN PREFIX KELDAN_EXE KELDANC_EXE" >&2
  exit 2
fi
console_exe=$4
source "$(dirname "$0")/e2e_common.sh" "$1" "$2" "$3"
command -v script > /dev/null || { echo "terminal_e2e: script (bsdutils) is missing" >&2; exit 1; }

screen=$work/screen

# seen TEXT: how often TEXT is on the terminal so far.
seen() { grep -aoF -- "$1" "$screen" 2> /dev/null | wc -l; }

# await COUNT TEXT: until TEXT was shown COUNT times; false when the run ended first.
await() {
  while [ "$(seen "$2")" -lt "$1" ]; do
    [ ! -e "$work/ended" ] || return 1
    sleep 0.1
  done
}

# The replies, each typed once its prompt is on the screen (Enter is a carriage return); then
# input stays open until the run ends.
typist() {
  await 1 "[y/N]" && printf 'maybe\r'
  await 2 "[y/N]" && printf 'y\r'
  await 3 "[y/N]" && printf 'n\r'
  await 1 "keldan: closed" || true
}

echo "questions on a terminal"
make_workspace
cp "$console_exe" "$ws/KELDANC.EXE"
before=$(tree_listing "$ws")
# The terminal is raw from the start, as Wine's console sets it when it reads: a reply typed
# before that moment still ends with the carriage return that Wine takes for Enter.
line="stty raw -echo; exec "$(printf '%q ' env "KELDAN_INSTANCE=keldan-wine-e2e-$$" "$wine_run" "$prefix" \
  "$ws/KELDANC.EXE" --headless --target setupldr --log "$(win "$work/tools.log")" \
  --transcript "$(win "$work/t.jsonl")")
code=0
rm -f "$work/ended"
(cd "$ws" && typist | {
  timeout 600 script -qfec "$line" "$screen" > /dev/null || status=$?
  touch "$work/ended"
  exit "${status:-0}"
}) || code=$?
wait_scratch_gone
expect_eq "exit code after saying no" 1 "$code"
expect_workspace "saying no left the workspace changed" "$before" "$uefi_placement"
expect_eq "answers taken from the terminal" "yes
no" "$(events | jq -r 'select(.event == "question") | .answer')"
for shown in "正在准备...  0:00" "[问题]" "NT6XCORE被过度精简！是否继续？" \
  "please answer y or n [y/N]" "03PECORE被过度精简！是否继续？" \
  "keldan: closed after 0:"; do
  [ "$(seen "$shown")" -ge 1 ] || fail "the terminal did not show: $shown"
done

echo "questions with standard input piped"
make_workspace
before=$(tree_listing "$ws")
code=0
(cd "$ws" && printf 'y\ny\n' | KELDAN_INSTANCE="keldan-wine-e2e-$$" "$wine_run" "$prefix" \
  "$ws/KELDAN.EXE" --headless --target setupldr --log "$(win "$work/tools.log")" \
  --transcript "$(win "$work/t.jsonl")" > "$work/piped.out" 2>&1) || code=$?
wait_scratch_gone
expect_eq "exit code with piped input" 1 "$code"
expect_workspace "the default answer left the workspace changed" "$before" "$uefi_placement"
expect_eq "the default answer, nothing read" \
  '{"event":"question","caption":"问题","text":"NT6XCORE被过度精简！是否继续？","style":"0x2124","answer":"no"}' \
  "$(events | jq -c 'select(.event == "question")')"

if [ "$failures" -ne 0 ]; then
  echo "terminal_e2e: $failures check(s) failed; the terminal showed:" >&2
  cat -v "$screen" >&2
  cat "$work/piped.out" >&2
  exit 1
fi
echo "terminal_e2e: all checks passed"
