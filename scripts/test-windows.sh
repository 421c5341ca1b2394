#!/usr/bin/env bash
# Builds the release programs KELDAN.EXE and KELDANC.EXE (build-win/, 32-bit) and checks them:
# they and the Windows programs they embed import only system DLLs and read no 32-bit clock, and
# KELDAN.EXE's resources are as they must be (the catalogue rows in language 2052, the X64 rows
# x86-64 programs, the manifest). Then it builds a test build with its tests and runs them under
# Wine (ctest; one fresh prefix per run, code page 936): the 32-bit test build (build-win-test/)
# where this machine's Wine runs a 32-bit program (a tiny one is tried first), else the 64-bit test
# build of the same sources (build-win64/); the output says which. Only a test build reads
# KELDAN_TOOLS_DIR, which the end-to-end runs need.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh keldan keldan_console
# The x86-64 objdump reads both kinds of Windows program (the i686 one knows only pei-i386).
bash tests/windows/check_imports.sh x86_64-w64-mingw32-objdump build-win/KELDAN.EXE \
  build-win/KELDANC.EXE build-win/tools/imagex/imagex.exe build-win/tools/oscdimg/oscdimg.exe \
  build-win/tools/mkisofs/mkisofs.exe build-win/tools/cacls/cacls.exe build-win/boot/tq8udtool.exe \
  build-win/x64-tools/tools/imagex/imagex.exe build-win/x64-tools/tools/oscdimg/oscdimg.exe
bash tests/windows/check_catalogue.sh x86_64-w64-mingw32-objdump build/resources/keldan-pack \
  build-win/KELDAN.EXE pei-i386
echo "KELDAN.EXE: $(stat -c %s build-win/KELDAN.EXE) bytes"

# The Wine tests compare with, and borrow, the Linux programs of the native build: the ISO
# writers, the imagex and cacls that stand in for Wine's missing WIMGAPI and ACLs, and keldan,
# whose transcript the Windows program's must equal.
bash scripts/setup.sh oscdimg mkisofs imagex cacls keldan

# Can this machine's Wine run a 32-bit program? (Its kernel may lack IA-32 emulation.)
probe=$PWD/build-win/wine/probe  # Wine takes only an absolute prefix
rm -rf "$probe" "$probe.prefix" "$probe.prefix.locale"
mkdir -p "$probe"
printf 'int main(void) { return 42; }\n' > "$probe/probe.c"
i686-w64-mingw32-gcc -s -o "$probe/probe.exe" "$probe/probe.c"
status=0
if bash scripts/wine-prefix.sh start "$probe.prefix"; then
  scripts/wine-run.sh "$probe.prefix" "$probe/probe.exe" > /dev/null 2>&1 || status=$?
fi
bash scripts/wine-prefix.sh stop "$probe.prefix"
rm -rf "$probe" "$probe.prefix" "$probe.prefix.locale"
if [ "$status" -eq 42 ]; then
  echo "test-windows: Wine runs 32-bit programs here; the Wine tests use the 32-bit test build (build-win-test)"
  arch=i686 dir=build-win-test
else
  echo "test-windows: Wine cannot run 32-bit programs here; the Wine tests use the 64-bit test build (build-win64)"
  arch=x86_64 dir=build-win64
fi
KELDAN_WIN_ARCH=$arch KELDAN_WIN_TEST=1 bash scripts/build-windows.sh
# On a virtual display: the window tests draw the Win32 window. A test that hangs under Wine
# (once seen: the pipeline tests polling the scratch folder under a loaded machine) is run once
# more after its timeout; a failure is never retried.
xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 900 \
  --repeat after-timeout:2
