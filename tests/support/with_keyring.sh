#!/usr/bin/env bash
# Runs a command against a real Secret Service: a gnome-keyring-daemon with its own unlocked
# keyring, on a private D-Bus session, with a private HOME and runtime folder. Works alone and
# inside another D-Bus session (the suite's), which it never touches.
#
#   with_keyring.sh [--no-service] command [args...]
#
# --no-service runs the command with the session bus pointing nowhere instead, so no Secret
# Service can answer.
set -euo pipefail

if [[ "${1:-}" == "--no-service" ]]; then
    shift
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -m 700 "$scratch/home" "$scratch/run"
    status=0
    HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/run/no-such-bus" "$@" || status=$?
    exit $status
fi

if [[ -z "${WITH_KEYRING_BUS:-}" ]]; then
    exec dbus-run-session -- env WITH_KEYRING_BUS=1 "$0" "$@"
fi

scratch=$(mktemp -d)
keyring_pid=
cleanup() {
    [[ -n "$keyring_pid" ]] && kill "$keyring_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -m 700 "$scratch/home" "$scratch/run"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"

# --unlock creates the login keyring with this password, unlocked, so nothing ever prompts.
printf 'keyring-test-password' |
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$scratch/daemon.log" 2>&1 &
keyring_pid=$!

# Wait until the daemon owns the Secret Service name; otherwise the first call would start a
# second daemon by D-Bus activation.
for _ in $(seq 1 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q 'boolean true'; then
        status=0
        "$@" || status=$?
        exit $status
    fi
    if ! kill -0 "$keyring_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
echo "with_keyring.sh: gnome-keyring-daemon did not start" >&2
cat "$scratch/daemon.log" >&2
exit 1
