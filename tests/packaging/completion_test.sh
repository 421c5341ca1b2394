#!/usr/bin/env bash
# The bash completion of keldan, driven as bash drives it: the words split as readline splits them
# (at blanks, and at "=" as COMP_WORDBREAKS has it by default), the function called, and its
# answers compared with what a user must get.
#
#   completion_test.sh COMPLETION_FILE
set -uo pipefail
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir workspace
: > state.log

failures=0
# complete LINE EXPECTED: "=" splits the word; the last word is the one completed.
complete_line() {
  local line=$1 expected=$2 words=() w="" i c
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [[ $c == " " ]]; then
      [[ -n $w ]] && words+=("$w")
      w=""
    elif [[ $c == "=" ]]; then
      [[ -n $w ]] && words+=("$w")
      words+=("=")
      w=""
    else
      w+=$c
    fi
  done
  words+=("$w")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMPREPLY=()
  _keldan
  if [[ "${COMPREPLY[*]}" != "$expected" ]]; then
    echo "FAIL [$line]: got '${COMPREPLY[*]}', expected '$expected'"
    failures=$((failures + 1))
  fi
}

complete_line "keldan --target=se" "setupldr"
complete_line "keldan --target=" "bootmgr grub4dos setupldr disk ud exit"
complete_line "keldan --target g" "grub4dos"
complete_line "keldan --log=st" "state.log"
complete_line "keldan --log st" "state.log"
complete_line "keldan --transcript=st" "state.log"
complete_line "keldan -C wo" "workspace"
complete_line "keldan --workspace=wo" "workspace"
complete_line "keldan --answers=y," "y,y"
complete_line "keldan --ch" "--check"
complete_line "keldan --ta" "--target="
complete_line "keldan --headless --tr" "--transcript="

# Where "=" does not split a word, the whole word comes back.
COMP_WORDS=(keldan --target=se)
COMP_CWORD=1
_keldan
[[ "${COMPREPLY[*]}" == "--target=setupldr" ]] || {
  echo "FAIL [whole --target=se]: got '${COMPREPLY[*]}'"
  failures=$((failures + 1))
}

[[ $failures -eq 0 ]] && echo "bash completion: all cases pass"
exit $((failures > 0))
