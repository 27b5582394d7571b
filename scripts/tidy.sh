#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the till's own sources: scripts/tidy.sh [FILES...]
# It builds its compile database with clang, in build-tidy, since clang cannot read the
# precompiled headers of the g++ build. Exits non-zero when clang-tidy reports a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-tidy -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DPOS_BUILD_BENCH=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
# Generated sources and headers must exist before clang-tidy reads the sources.
cmake --build build-tidy --target pos_assets >/dev/null
if (($#)); then
    files=("$@")
else
    mapfile -t files < <(git ls-files 'lib/*.cpp' 'runner/*.cc' 'tools/*.cpp')
fi
# One file per clang-tidy, on every core; xargs fails when any of them reports.
printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "$(nproc)" clang-tidy -p build-tidy --quiet --warnings-as-errors='*' 2>/dev/null
