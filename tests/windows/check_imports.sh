#!/usr/bin/env bash
# Checks that Windows programs import only DLLs of the system itself (nothing of the compiler's
# runtime, nothing to ship beside them).
#
#   check_imports.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|COMCTL32|COMDLG32|OLE32|OLEAUT32|SHLWAPI|VERSION|msvcrt|UXTHEME)\.dll$'
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p')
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
  echo "$program: $(tr '\n' ' ' <<< "$dlls")"
done
exit $status
