#!/usr/bin/env bash
# Installs, builds the till and the demo back office, starts the back office on loopback and
# opens the till against it. The back office stops when the till is closed.
#
# The demo keeps its data (the till's database and preferences, the back office's data and the
# demo keyring) in $RALMOPOS_DEMO_DIR, by default ~/.local/state/ralmopos-demo, so a restart of
# the demo finds the logged-in cashier and the open session again. Remove that folder for a
# fresh demo.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."

demo=${RALMOPOS_DEMO_DIR:-${XDG_STATE_HOME:-$HOME/.local/state}/ralmopos-demo}

# Without a session bus (a server, Xvfb) the demo gets its own, with a keyring of its own kept
# in the demo folder, so no system dialog asks for a keyring password and the login key
# survives a restart of the demo.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -z "${RALMOPOS_DEMO_BUS:-}" ]; then
    scripts/install-deps.sh
    exec dbus-run-session -- env RALMOPOS_DEMO_BUS=1 RALMOPOS_DEMO_DEPS_DONE=1 bash "$self" "$@"
fi
if [ -z "${RALMOPOS_DEMO_DEPS_DONE:-}" ]; then
    scripts/install-deps.sh
fi

cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)" --target ralmopos_app pos_assets ralmopos-backoffice

mkdir -p "$demo/till" "$demo/keyring"
export RALMOPOS_DATA_DIR=$demo/till
config=$demo/ralmopos.conf
[ -e "$config" ] || cp config/ralmopos.conf.example "$config"
export RALMOPOS_CONFIG=$config

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

if [ -n "${RALMOPOS_DEMO_BUS:-}" ]; then
    # --unlock creates the demo keyring with this password the first time and opens it after.
    printf '%s' "${RALMOPOS_DEMO_KEYRING_PASSWORD:-ralmopos-demo}" |
        XDG_DATA_HOME=$demo/keyring gnome-keyring-daemon --foreground --unlock \
            --components=secrets >"$demo/keyring.log" 2>&1 &
    pids+=($!)
    # The till must find the daemon already there, or D-Bus would start a second one.
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q 'boolean true' && break
        sleep 0.1
    done
fi

build/tools/backoffice/ralmopos-backoffice --port 8765 --data "$demo/backoffice.db" --seed &
pids+=($!)
# It listens once its data is seeded.
for _ in $(seq 300); do
    (: </dev/tcp/127.0.0.1/8765) 2>/dev/null && break
    sleep 0.1
done

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting the till under Xvfb on display :99 (see the README to look at it)" >&2
    # Not exec: the trap must still stop the back office when the till closes.
    xvfb-run -n 99 -s "-screen 0 1920x1280x24" build/bundle/ralmopos_app "$@"
    exit
fi
build/bundle/ralmopos_app "$@"
