#!/usr/bin/env bash
# End to end under Wine: KELDAN.EXE --headless --target exit in a small demo workspace leaves the
# workspace byte for byte as it was, ends with exit code 0 and a "close" event, and the start-up
# checks enabled and checked the items the workspace supports (SETUPLDR checked).
#
#   exit_run.sh WINE_RUN PREFIX KELDAN.EXE MAKE_DEMO
set -euo pipefail
wine_run=$1 prefix=$2 program=$3 make_demo=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ws=$work/demo
bash "$make_demo" --small "$ws" > /dev/null
cp "$program" "$ws/KELDAN.EXE"
snapshot() { (cd "$ws" && find . -printf '%y %m %p\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(snapshot)
set +e
(cd "$ws" && KELDAN_INSTANCE="keldan-wine-exit-$$" "$wine_run" "$prefix" ./KELDAN.EXE --headless \
  --target exit --transcript "Z:$work/t.jsonl")
code=$?
set -e
fail=0
check() { if ! eval "$1"; then echo "failed: $2" >&2; fail=1; fi; }
check '[ $code -eq 0 ]' "exit code $code, expected 0"
check 'tail -n 1 "$work/t.jsonl" | grep -q "\"event\":\"close\""' "the last event is not close"
check 'grep "\"name\":\"RadioButton5\"" "$work/t.jsonl" | tail -n 1 | grep -q "\"enabled\":true,\"visible\":true,\"checked\":true"' \
  "RadioButton5 (SETUPLDR) is not enabled and checked"
check '! grep -q "\"event\":\"message\"" "$work/t.jsonl"' "a message was shown"
after=$(snapshot)
check '[ "$before" = "$after" ]' "the workspace changed: $(diff <(echo "$before") <(echo "$after") | head -20)"
[ $fail -eq 0 ] && echo "exit run under Wine: workspace unchanged, transcript as expected"
exit $fail
