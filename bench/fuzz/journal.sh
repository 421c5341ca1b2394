#!/usr/bin/env bash
# Runs the fuzz target of the journal reader and the undo's path checks (tests/fuzz) under
# libFuzzer with AddressSanitizer for SECONDS (default 300), starting from the stored corpus, and
# prints libFuzzer's figures: executions, coverage, corpus, crashes. Builds it in build-fuzz/ with
# clang (Debian's clang and libclang-rt-14-dev; the test suite does not need them).
#
#   bash bench/fuzz/journal.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-300}
command -v clang++ > /dev/null || { echo "fuzz: needs clang and libclang-rt-14-dev (apt-get install clang libclang-rt-14-dev)" >&2; exit 2; }
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELDAN_FUZZ=ON \
  -DKELDAN_WITH_QT=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "${launcher[@]}" > /dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target keldan_journal_fuzz > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/fuzz/corpus/* "$work/"
mkdir -p "$work/new" build-fuzz/crashes
log=build-fuzz/journal-fuzz.log
status=0
ASAN_OPTIONS=detect_leaks=1 build-fuzz/tests/fuzz/keldan_journal_fuzz -max_total_time="$seconds" \
  -max_len=4096 -print_final_stats=1 -artifact_prefix=build-fuzz/crashes/ \
  "$work/new" "$work" > "$log" 2>&1 || status=$?
grep -E '^#[0-9]+[[:space:]]+(DONE|INITED)|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb|ERROR|SUMMARY' "$log" || true
echo "fuzz: crashes: $(find build-fuzz/crashes -type f -newer "$work" | wc -l) (artifacts in build-fuzz/crashes); log in $log"
exit $status
