#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs them: scripts/fuzz.sh [SECONDS]
# [TARGET...] (default 300 seconds, every target; the seconds are split between the targets).
# Each target starts from its seed corpus, tests/fuzz/corpus/<target>/ (records_fuzz: the files
# of tests/fuzz/corpus/ itself), which is only read, and from what earlier runs found, kept in
# fuzz-corpus-work/<target>/. A crash, a hang or a sanitizer report fails the script and leaves
# the input in build-fuzz/artifacts/<target>/; the other targets still run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
all_targets=(records_fuzz bounded_json_fuzz stored_rows_fuzz settings_fuzz translations_fuzz)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
each=$((seconds / ${#targets[@]}))
[ "$each" -ge 1 ] || each=1

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPOS_BUILD_FUZZ=ON -DPOS_BUILD_UI=OFF \
    -DPOS_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel "${FUZZ_JOBS:-2}" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
    seeds=tests/fuzz/corpus/$target
    [ "$target" = records_fuzz ] && seeds=tests/fuzz/corpus
    mkdir -p "fuzz-corpus-work/$target" "build-fuzz/artifacts/$target"
    echo "== $target: $each s"
    "build-fuzz/tests/fuzz/$target" "fuzz-corpus-work/$target" "$seeds" \
        -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target/" || status=1
done
exit $status
