# Shared by the reliability steps (sourced): the build they run, a seeded demo back office on a
# free port, a settings file with short time-outs, and an environment that keeps every file the
# till writes inside the step's own folder.

rel_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rel_build=${RELIABILITY_BUILD:-$rel_root/build-reliability}
rel_tool=$rel_build/tools/reliability/placement/ralmopos-reliability
rel_office=$rel_build/tools/backoffice/ralmopos-backoffice
rel_credential="Basic cmFsbW8tYXBpOmRlbW8ta2V5"

# rel_work NAME: a fresh folder for the step under the run's folder.
rel_work() {
  local folder=${RELIABILITY_RUN:-${TMPDIR:-/tmp}}/$1
  rm -rf "$folder"
  mkdir -p "$folder"
  echo "$folder"
}

# start_backoffice FOLDER [option...]: sets office_url and office_pid.
start_backoffice() {
  local folder=$1
  shift
  mkdir -p "$folder"
  "$rel_office" --port 0 --data "$folder/bo.db" --seed "$@" >"$folder/url" 2>"$folder/backoffice.log" &
  office_pid=$!
  # Up to a minute: a loaded machine seeds slowly.
  for _ in $(seq 600); do
    office_url=$(head -n 1 "$folder/url" 2>/dev/null || true)
    if [[ $office_url == http* ]]; then
      return 0
    fi
    kill -0 "$office_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the back office did not start; see $folder/backoffice.log" >&2
  return 1
}

stop_backoffice() {
  if [[ -n ${office_pid:-} ]]; then
    kill "$office_pid" 2>/dev/null || true
    wait "$office_pid" 2>/dev/null || true
    office_pid=
  fi
}

# write_config FILE URL [CREDENTIAL]: the settings the steps run with, time-outs shortened so that
# a run of hundreds of failed sends stays within minutes.
write_config() {
  cat >"$1" <<CONF
[server]
base_url = $2
api_credential = ${3:-$rel_credential}
connect_timeout_s = 2
timeout_s = 2
order_timeout_s = 1
CONF
}

# till_env WORK COMMAND...: runs COMMAND as the till runs, with the settings file WORK/ralmopos.conf,
# the data folder WORK/data and a home, temporary and XDG folders of its own under WORK. No
# session bus: the login key stays in memory, as on a till without a keyring.
till_env() {
  local work=$1
  shift
  mkdir -p "$work/home" "$work/tmp"
  env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR \
    HOME="$work/home" TMPDIR="$work/tmp" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_STATE_HOME="$work/home/.local/state" \
    RALMOPOS_CONFIG="$work/ralmopos.conf" RALMOPOS_DATA_DIR="$work/data" "$@"
}
