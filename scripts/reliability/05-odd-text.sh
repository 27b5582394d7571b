#!/usr/bin/env bash
# Figure 5: odd text and SQL injection through every search and form. odd-text (see
# tools/reliability/hostile/) sends quotes, LIKE wildcards, SQL, 10,000-character texts,
# right-to-left text and emoji, control characters, NUL and broken UTF-8 through the product
# searches (name and code, barcode, a scan), the customer search, the customer forms, the cash
# amount and the login fields. Counts crashes, tables changed unasked, searches that differ
# from a plain LIKE scan of the same rows (a `%` or `_` is a wildcard there: the searches
# promise LIKE), and form inputs that did not come back as typed. The screens are tried by the
# screen test OddTextScreenTest.
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${RELIABILITY_BUILD:-build-reliability}
log_dir=${RELIABILITY_LOG_DIR:-$(mktemp -d)}
program=$build/tools/reliability/hostile/odd-text
log=$log_dir/05-odd-text.log
if [ ! -x "$program" ]; then
    echo "05-odd-text: $program is not built" >&2
    exit 1
fi
mkdir -p "$log_dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

timeout -s KILL 900 "$program" --data "$work/data" >"$work/out" 2>"$work/err"
status=$?
{
    echo "== odd-text (exit $status)"
    cat "$work/out"
    grep -v '^$' "$work/err" | grep -v 'left out\|WARNING' | tail -n 60
} >>"$log"
value() { awk -v key="$1" '$1 == key {print $2}' "$work/out"; }
crashes=0
if [ "$status" -ne 0 ] || [ -z "$(value checks)" ] ||
    grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$work/err"; then
    crashes=1
fi

checks=$(value checks) changed=$(value changed) differ=$(value differ) forms=$(value form-faults)
echo "ROW|5 odd text: crashes (${checks:-0} searches and inputs)|$crashes|0"
echo "ROW|5 odd text: schema or rows changed|${changed:--}|0"
echo "ROW|5 odd text: results unlike a plain LIKE scan|${differ:--}|0"
echo "ROW|5 odd text: form inputs not kept as typed|${forms:--}|0"
exit 0
