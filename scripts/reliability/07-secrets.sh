#!/usr/bin/env bash
# Figure 7: a cashier's day (login, session start with the opening count, a sale, a customer
# created, a switch to a cashier with a PIN, the closing count) against the demo back office with
# debug logging on; then the debug log and every file the till wrote (data folder, home,
# temporary folder) searched for the API credential, the login key, the password and the PINs.
# The secrets are made for the run, so any copy found is a leak and not a coincidence.
set -euo pipefail
source "$(dirname "$0")/till-env.sh"
work=$(rel_work 07-secrets)

password="Tern-Basalt-$RANDOM-Quill"
pins=("Ann Berg=$((RANDOM % 9 + 1))$(printf '%09d' $((RANDOM * 32768 + RANDOM)))"
      "Alex Admin=$((RANDOM % 9 + 1))$(printf '%09d' $((RANDOM * 32768 + RANDOM)))"
      "Maria Lopez=$((RANDOM % 9 + 1))$(printf '%09d' $((RANDOM * 32768 + RANDOM)))")
api_user="reliability-api-$RANDOM:Slate-Heron-$RANDOM"
api_token=$(printf '%s' "$api_user" | base64 -w0)
credential="Basic $api_token"

start_backoffice "$work/office" --api-credential "$credential"
trap stop_backoffice EXIT
# Kept outside the till's folders: the settings file is the shop's, holding the credential.
write_config "$work/ralmopos.conf" "$office_url" "$credential"
config_sum=$(sha256sum <"$work/ralmopos.conf")

pin_args=()
for pin in "${pins[@]}"; do
  pin_args+=(--pin "$pin")
done
# GLib writes debug lines to stdout: the whole output is the debug log.
G_MESSAGES_DEBUG=all till_env "$work" "$rel_tool" day --backoffice-db "$work/office/bo.db" \
  --password "$password" "${pin_args[@]}" >"$work/debug.log" 2>&1 || true
grep '^ROW|' "$work/debug.log" || echo "ROW|7. scripted day completed|no (see $work/debug.log)|yes"
# The "Login" header: Base64 of the login and password as JSON.
login_key=$(printf '{"login":"cashier","pwd":"%s"}' "$password" | base64 -w0)
echo "debug log: $(wc -l <"$work/debug.log") lines"

# Every place the till wrote to: its debug log, data folder, home and temporary folder.
places=("$work/debug.log" "$work/data" "$work/home" "$work/tmp")
occurrences() {
  local found
  found=$(grep -raoF -- "$1" "${places[@]}" 2>/dev/null || true)
  if [[ -n $found ]]; then
    echo "$2 found in:" >&2
    cut -d: -f1 <<<"$found" | sort | uniq -c >&2
    wc -l <<<"$found"
  else
    echo 0
  fi
}
row() { echo "ROW|7. $1 in the debug log and the till's files|$2|0"; }
row "API credential" "$(occurrences "$api_token" "API credential")"
row "login key (Base64 of login and password)" "$(occurrences "$login_key" "login key")"
row "password" "$(occurrences "$password" password)"
pin_count=0
for pin in "${pins[@]}"; do
  pin_count=$((pin_count + $(occurrences "${pin#*=}" "PIN of ${pin%%=*}")))
done
row "PINs" "$pin_count"
if [[ $(sha256sum <"$work/ralmopos.conf") != "$config_sum" ]]; then
  echo "ROW|7. settings file changed by the till|yes|no"
fi
echo "files the till wrote:"
find "$work/data" "$work/home" "$work/tmp" -type f -printf '%m %s %p\n'
