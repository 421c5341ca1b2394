#!/usr/bin/env bash
# Sets everything up and builds; checks the Debian package (builds it, installs it, runs the
# installed program's --version and a small build of a workspace named with -C from another
# folder, removes it again); runs the whole test suite: the Linux build, then the Windows build
# under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# The package is installed into the system for the check, so it needs root.
if [ "$(id -u)" -eq 0 ]; then
  (
    cd build
    rm -rf packages
    cpack -G DEB -B packages >/dev/null
    deb=$(ls packages/keldan_*.deb)
    dpkg -i "$deb" >/dev/null
    installed=$(/usr/bin/keldan --version | head -n 1)
    expected="keldan $(dpkg-deb -f "$deb" Version)"
    echo "test: installed $deb; /usr/bin/keldan --version said: $installed"
    [ "$installed" = "$expected" ] || { dpkg -r keldan >/dev/null; echo "test: expected '$expected'" >&2; exit 1; }
    # The installed program builds a workspace it is named from another folder.
    demo=$(mktemp -d)
    bash ../scripts/make-demo-workspace.sh --small "$demo/ws" >/dev/null
    built=0
    (cd / && XDG_STATE_HOME="$demo/state" KELDAN_INSTANCE="keldan-package-check-$$" \
      /usr/bin/keldan -C "$demo/ws" --headless --target=setupldr --answers=y,y -q </dev/null) &&
      [ -s "$demo/ws/Mini_DirER.ISO" ] && built=1
    dpkg -r keldan >/dev/null
    rm -rf "$demo"
    [ "$built" = 1 ] || { echo "test: /usr/bin/keldan -C DIR --headless --target=setupldr failed" >&2; exit 1; }
    echo "test: /usr/bin/keldan -C DIR --headless --target=setupldr built Mini_DirER.ISO from /"
  )
else
  echo "test: package check skipped (installing the package needs root)"
fi

(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 900)

# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build
# folder (Debug, through ccache where it is installed). Left out there, to keep it affordable: the
# Qt window (not built) and the QEMU boot runs of the boot sectors (assembly, not instrumented).
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELDAN_SANITIZE=ON \
  -DKELDAN_WITH_QT=OFF "${launcher[@]}"
cmake --build build-asan --parallel "$(nproc)"
(
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
  cd build-asan && ctest --output-on-failure --parallel "$(nproc)" --timeout 900 -E '^boot\.qemu\.'
)

# KELDAN.EXE and its tests under Wine.
bash scripts/test-windows.sh
