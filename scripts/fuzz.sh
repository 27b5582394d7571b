#!/usr/bin/env bash
# Builds the record fuzzer with clang in build-fuzz and runs it: scripts/fuzz.sh [SECONDS]
# (default 300). New inputs go to fuzz-corpus-work/; the seed corpus in tests/fuzz/corpus/ is
# only read. A crash, a hang or a sanitizer report fails the script and leaves the input in
# build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPOS_BUILD_FUZZ=ON -DPOS_BUILD_UI=OFF \
    -DPOS_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target records_fuzz

mkdir -p fuzz-corpus-work build-fuzz/artifacts
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build-fuzz/tests/fuzz/records_fuzz fuzz-corpus-work tests/fuzz/corpus \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/
