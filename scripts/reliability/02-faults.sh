#!/usr/bin/env bash
# Figure 2: 500 orders placed while the back office fails 30 % of the order sends (503, reset, a
# hang past the time-out, cut-off JSON, the reply dropped after the order was stored), then the
# faults cleared: orders lost, duplicated on the back office, left unsent, time to drain.
set -euo pipefail
source "$(dirname "$0")/till-env.sh"
work=$(rel_work 02-faults)
start_backoffice "$work/office"
trap stop_backoffice EXIT
write_config "$work/ralmopos.conf" "$office_url"
till_env "$work" "$rel_tool" faults --orders "${RELIABILITY_FAULT_ORDERS:-500}" \
  --backoffice-db "$work/office/bo.db" --drain-limit 600
