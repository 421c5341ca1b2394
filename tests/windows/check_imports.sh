#!/usr/bin/env bash
# Checks that Windows programs import only DLLs of the system itself (nothing of the compiler's
# runtime, nothing to ship beside them), and that no 32-bit program reads the clock through the
# C runtime's 32-bit time (the i686 runtime's time_t is 32 bits and ends in January 2038): those
# programs read it through the system's 64-bit time.
#
#   check_imports.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|COMCTL32|COMDLG32|OLE32|OLEAUT32|SHLWAPI|VERSION|msvcrt|UXTHEME)\.dll$'
# msvcrt.dll's 32-bit calls that read the clock or turn its seconds into dates (on x86-64 the same
# names are 64-bit).
time32='^(time|_time32|_ftime|_ftime32|localtime|_localtime32|gmtime|_gmtime32|mktime|_mktime32|ctime|_ctime32)$'
status=0
for program in "$@"; do
  headers=$("$objdump" -p "$program")
  dlls=$(sed -n 's/^\s*DLL Name: //p' <<< "$headers")
  if [ -z "$dlls" ]; then
    echo "$program: no import table found" >&2
    status=1
  fi
  for dll in $dlls; do
    if ! grep -qiE "$allowed" <<< "$dll"; then
      echo "$program imports $dll, which is not a system DLL" >&2
      status=1
    fi
  done
  if "$objdump" -f "$program" | grep -q 'file format pei-i386'; then
    # The names imported from msvcrt.dll: the member lines of its import table.
    calls=$(awk '/DLL Name:/ { in_crt = tolower($3) == "msvcrt.dll"; next }
                 in_crt && NF == 3 && $1 ~ /^[0-9a-f]+$/ { print $3 }' <<< "$headers")
    for call in $(grep -E "$time32" <<< "$calls" || true); do
      echo "$program reads the clock through the 32-bit $call of msvcrt.dll" >&2
      status=1
    done
  fi
  echo "$program: $(tr '\n' ' ' <<< "$dlls")"
done
exit $status
