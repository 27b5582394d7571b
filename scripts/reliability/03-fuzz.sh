#!/usr/bin/env bash
# Figure 3: the fuzz targets, one for each reader of outside text (replies, stored rows,
# settings, translations), built with clang by scripts/fuzz.sh and run for 10 minutes in all
# (FUZZ_SECONDS to change it). Counts executions, crashes (signals, hangs, running out of
# memory, a reader's broken promise) and sanitizer reports; the inputs that caused them stay in
# build-fuzz/artifacts/.
set -uo pipefail
cd "$(dirname "$0")/../.."
log_dir=${RELIABILITY_LOG_DIR:-$(mktemp -d)}
seconds=${FUZZ_SECONDS:-600}
log=$log_dir/03-fuzz.log
mkdir -p "$log_dir"

scripts/fuzz.sh "$seconds" >"$log" 2>&1
if ! grep -q '^== ' "$log"; then
    echo "03-fuzz: the fuzz targets did not build; see $log" >&2
    exit 1
fi
targets=$(grep -c '^== ' "$log")
executions=$(awk '/^stat::number_of_executed_units/ {n += $NF} END {print n + 0}' "$log")
# A target stops at its first finding and writes its input out: one artifact line a finding,
# counted as a sanitizer report when a sanitizer spoke for it.
read -r crashes sanitizer < <(awk '
    /^== / { spoke = 0 }
    /^SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer)/ { spoke = 1 }
    /Test unit written to/ { if (spoke) s++; else c++ }
    END { print c + 0, s + 0 }' "$log")

echo "ROW|3 fuzz targets ($targets, ${seconds} s): executions|$executions|-"
echo "ROW|3 fuzz targets: crashes, hangs and broken promises|$crashes|0"
echo "ROW|3 fuzz targets: sanitizer reports|$sanitizer|0"
exit 0
