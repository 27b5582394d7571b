#!/usr/bin/env bash
# Installs, builds, starts the demo back office on loopback with a fresh data folder and opens
# the till against it. The back office stops when the till is closed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build

data=$(mktemp -d /tmp/ralmopos-demo.XXXXXX)
export RALMOPOS_DATA_DIR=$data/till
mkdir -p "$RALMOPOS_DATA_DIR"
config=$data/ralmopos.conf
cp config/ralmopos.conf.example "$config"
export RALMOPOS_CONFIG=$config

backoffice=build/tools/backoffice/ralmopos-backoffice
if [ -x "$backoffice" ]; then
    "$backoffice" --port 8765 --data "$data/backoffice.db" --seed &
    trap 'kill $! 2>/dev/null || true' EXIT
    # It listens once its data is seeded.
    for _ in $(seq 300); do
        (: </dev/tcp/127.0.0.1/8765) 2>/dev/null && break
        sleep 0.1
    done
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting the till under Xvfb" >&2
    # Not exec: the trap must still stop the back office when the till closes.
    xvfb-run -a -s "-screen 0 1920x1280x24" build/bundle/ralmopos_app "$@"
    exit
fi
build/bundle/ralmopos_app "$@"
