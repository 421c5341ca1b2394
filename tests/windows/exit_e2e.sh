#!/usr/bin/env bash
# KELDAN.EXE --headless under Wine (code page 936) in a small demo workspace, ending at start-up:
#  - the exit item: exit code 0, the workspace byte for byte as before, and the same transcript
#    as the Linux program's in the same workspace (its Chinese captions included);
#  - a failed start-up check (MORVANT.EXE missing): exit code 1, the exact Chinese message, the
#    workspace as before;
#  - the exit item in a folder with a Chinese name (the program works on its short form).
#
#   exit_e2e.sh WINE_RUN PREFIX KELDAN_EXE LINUX_KELDAN
if [ $# -ne 4 ]; then
  echo "usage: $0 WINE_RUN PREFIX KELDAN_EXE LINUX_KELDAN" >&2
  exit 2
fi
linux_keldan=$4
source "$(dirname "$0")/e2e_common.sh" "$1" "$2" "$3"

# The Linux program's transcript of the exit item in the same workspace, without times.
linux_exit_events() {
  cp "$linux_keldan" "$ws/keldan"
  (cd "$ws" && KELDAN_INSTANCE="keldan-wine-e2e-linux-$$" ./keldan --headless --target exit \
    --log "$work/linux.log" --transcript "$work/linux.jsonl" > /dev/null 2>&1) ||
    fail "the Linux program's exit item failed"
  rm -f "$ws/keldan"
  jq -c 'del(.t)' "$work/linux.jsonl"
}

echo "exit item"
make_workspace
expected=$(linux_exit_events)
before=$(tree_listing "$ws")
run_keldan "$work/exit.out" --target exit
expect_eq "exit code of the exit item" 0 "$code"
expect_workspace "the exit item changed the workspace" "$before"
expect_eq "transcript of the exit item (as the Linux program's)" "$expected" "$(events)"
expect_eq "SETUPLDR item caption" "制作SETUPLDR引导的ISO" "$(last_control RadioButton5 caption)"
expect_eq "SETUPLDR item checked" true "$(last_control RadioButton5 checked)"
expect_eq "UD item caption" "制作UD盘（启动区隐藏）" "$(last_control RadioButton6 caption)"
expect_eq "exit item caption" "退   出" "$(last_control RadioButton4 caption)"
expect_eq "last event" close "$(jq -r .event "$work/t.jsonl" | tail -n 1)"

echo "failed start-up check"
make_workspace
rm "$ws/MYCD/AXPE/MORVANT.EXE"
before=$(tree_listing "$ws")
run_keldan "$work/check.out" --target exit
expect_eq "exit code of a failed check" 1 "$code"
expect_workspace "a failed check changed the workspace" "$before"
expect_eq "message of a failed check" \
  '{"event":"message","caption":"欢迎使用DIRER","text":"发现关键文件遗失!无法继续操作！"}' \
  "$(events | jq -c 'select(.event == "message")')"

echo "exit item in a folder with a Chinese name"
make_workspace
mv "$ws" "$work/工作区"
ws=$work/工作区
before=$(tree_listing "$ws")
run_keldan "$work/chinese.out" --target exit
expect_eq "exit code in a Chinese folder" 0 "$code"
expect_workspace "the exit item changed a Chinese-named workspace" "$before"
expect_eq "messages in a Chinese folder" "" "$(events | jq -c 'select(.event == "message")')"

if [ "$failures" -ne 0 ]; then
  echo "exit_e2e: $failures check(s) failed; what KELDAN.EXE printed:" >&2
  cat "$work"/*.out >&2
  exit 1
fi
echo "exit_e2e: all checks passed"
