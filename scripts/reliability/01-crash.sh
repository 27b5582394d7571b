#!/usr/bin/env bash
# Figure 1: the till killed (SIGKILL) at random moments of order placement, 200 lives on one data
# folder: orders confirmed against stored, duplicates, partial rows, the database's integrity.
set -euo pipefail
source "$(dirname "$0")/till-env.sh"
work=$(rel_work 01-crash)
start_backoffice "$work/office"
trap stop_backoffice EXIT
"$rel_tool" crash --url "$office_url" --folder "$work/till" \
  --cycles "${RELIABILITY_CRASH_CYCLES:-200}" --seed "${RELIABILITY_SEED:-20240305}"
