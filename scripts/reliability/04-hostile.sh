#!/usr/bin/env bash
# Figure 4: hostile replies. For each kind of hostile reply, a server of our own answers every
# request with it while the till's flows run against it without a display (see
# tools/reliability/hostile/). Counts crashes and sanitizer reports, main-loop stalls over
# 100 ms (the main thread working that long without the loop answering; the longest plain gap,
# which on a loaded machine includes waiting for a processor, is shown beside it), paths asked
# more than 10 times in one second, redirects followed, and operations that never ended or
# ended in anything but the client's own failures.
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${RELIABILITY_BUILD:-build-reliability}
log_dir=${RELIABILITY_LOG_DIR:-$(mktemp -d)}
seconds=${HOSTILE_SECONDS:-40}
bin=$build/tools/reliability/hostile
log=$log_dir/04-hostile.log
if [ ! -x "$bin/hostile-server" ] || [ ! -x "$bin/hostile-drive" ]; then
    echo "04-hostile: $bin/hostile-server and hostile-drive are not built" >&2
    exit 1
fi
mkdir -p "$log_dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

crashes=0 stalls=0 repeated=0 followed=0 odd=0 worst_gap=0 worst_work=0
for mode in truncated wrong-types nulls deep huge redirect error reset silent empty-pages; do
    "$bin/hostile-server" --port 0 --mode "$mode" >"$work/server.out" 2>>"$log" &
    server=$!
    for _ in $(seq 600); do
        grep -q '^listening' "$work/server.out" 2>/dev/null && break
        sleep 0.1
    done
    port=$(awk '/^listening/ {print $2}' "$work/server.out")
    if [ -z "$port" ]; then
        echo "04-hostile: the server did not start for $mode" >&2
        kill "$server" 2>/dev/null
        exit 1
    fi
    rm -rf "$work/data"
    timeout -s KILL $((seconds + 120)) "$bin/hostile-drive" --url "http://127.0.0.1:$port" \
        --data "$work/data" --seconds "$seconds" >"$work/drive.out" 2>"$work/drive.err"
    status=$?
    kill -TERM "$server"
    wait "$server"
    {
        echo "== $mode (drive exit $status)"
        cat "$work/drive.out" "$work/server.out"
        grep -v '^$' "$work/drive.err" | tail -n 40
    } >>"$log"

    value() { awk -v key="$1" '$1 == key {print $2}' "$work/drive.out"; }
    if [ "$status" -ne 0 ] || [ -z "$(value calls)" ] ||
        grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$work/drive.err"; then
        crashes=$((crashes + 1))
        continue
    fi
    gap=$(value longest-gap-ms)
    held=$(value longest-work-ms)
    [ "$gap" -gt "$worst_gap" ] && worst_gap=$gap
    [ "$held" -gt "$worst_work" ] && worst_work=$held
    [ "$held" -gt 100 ] && stalls=$((stalls + 1))
    odd=$((odd + $(value odd-failures) + $(value unfinished)))
    repeated=$((repeated + $(awk '$1 ~ /^\// && $3 > 10' "$work/server.out" | wc -l)))
    followed=$((followed + $(awk '$1 == "followed-redirects" {print $2}' "$work/server.out")))
done
echo "04-hostile: longest main-loop gap ${worst_gap} ms, longest work in one ${worst_work} ms" \
    >>"$log"

echo "ROW|4 hostile replies: crashes and sanitizer reports|$crashes|0"
echo "ROW|4 hostile replies: modes with the main loop held over 100 ms (longest ${worst_work} ms; gap ${worst_gap} ms)|$stalls|0"
echo "ROW|4 hostile replies: paths asked over 10 times in a second|$repeated|0"
echo "ROW|4 hostile replies: redirects followed|$followed|0"
echo "ROW|4 hostile replies: operations unfinished or ending in an odd failure|$odd|0"
exit 0
