#!/usr/bin/env bash
# Installs, builds and runs the whole test suite: the unit, screen and end-to-end tests under
# Xvfb with a private D-Bus session (for the credential store), then the GTK-free tests again
# under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

scripts/build.sh build
scripts/build.sh build-asan -DPOS_SANITIZE=ON -DPOS_BUILD_UI=OFF -DPOS_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug

export G_DEBUG=fatal-criticals
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
xvfb-run -a -s "-screen 0 1920x1280x24" dbus-run-session -- \
    ctest --test-dir build --output-on-failure -j2 || status=1
ctest --test-dir build-asan --output-on-failure -j2 || status=1
# A short run of the record fuzzer over its seed corpus and what earlier runs found.
scripts/fuzz.sh 30 || status=1
exit $status
