#!/usr/bin/env bash
# The till's reliability figures (README, "Reliability"). Installs and builds what the run needs,
# runs every step scripts/reliability/NN-*.sh in name order and prints one table of figures.
# Exits non-zero when a figure is not at its goal or a step fails. Run it as root on Debian 12:
# some steps mount file systems.
#
# A step prints its figures as "ROW|figure|measured|goal" lines on stdout; everything else it
# prints goes to its log under the run's folder. A goal reads: "-" (shown only), a number (the
# measured figure may not be above it), "<= N ..." (the same with a unit), a text ending in "…"
# (the measured text starts so), or any other text (met exactly). A step that needs build
# targets beyond the back office and tools/reliability names them on a "# needs-targets:" line.
#
# RELIABILITY_BUILD: build folder (build-reliability); RELIABILITY_RUN: run folder (a new one).
# Steps read these two, and numbers of their own (RELIABILITY_CRASH_CYCLES...), from the
# environment.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export RELIABILITY_BUILD=${RELIABILITY_BUILD:-$root/build-reliability}
export RELIABILITY_RUN=${RELIABILITY_RUN:-$(mktemp -d "${TMPDIR:-/tmp}/ralmopos-reliability.XXXXXX")}
mkdir -p "$RELIABILITY_RUN"
log=$RELIABILITY_RUN/reliability.log
echo "run folder: $RELIABILITY_RUN (set-up and build log: $log)"
begun=$SECONDS

if [[ $(id -u) == 0 ]]; then
  echo "$(date -u +%T) checking packages"
  bash "$root/scripts/install-deps.sh" >>"$log" 2>&1
else
  echo "not root: packages not checked; the steps that mount file systems will fail"
fi

steps=("$root"/scripts/reliability/[0-9][0-9]-*.sh)
targets=(ralmopos-backoffice tools/reliability/all)
for extra in $(sed -n 's/^# needs-targets:[[:space:]]*//p' "${steps[@]}"); do
  targets+=("$extra")
done
echo "$(date -u +%T) building ${targets[*]} in $RELIABILITY_BUILD"
if [[ ! -f $RELIABILITY_BUILD/CMakeCache.txt ]]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$RELIABILITY_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPOS_BUILD_BENCH=OFF "${launcher[@]}" >>"$log" 2>&1
fi
if ! cmake --build "$RELIABILITY_BUILD" -j"$(nproc)" --target "${targets[@]}" >>"$log" 2>&1; then
  echo "the build failed; see $log"
  exit 1
fi

rows=()
for step in "${steps[@]}"; do
  name=$(basename "$step" .sh)
  out=$RELIABILITY_RUN/$name.log
  started=$SECONDS
  echo "$(date -u +%T) $name (log: $out)"
  status=0
  # No step may hold up the run: 20 minutes at most (RELIABILITY_STEP_LIMIT, in seconds).
  timeout --kill-after=30 "${RELIABILITY_STEP_LIMIT:-1200}" bash "$step" >"$out" 2>&1 </dev/null ||
    status=$?
  mapfile -t found < <(grep '^ROW|' "$out" || true)
  if ((status != 0)); then
    found+=("ROW|$name|the step failed (exit $status)|exit 0")
  elif ((${#found[@]} == 0)); then
    found+=("ROW|$name|no figures printed|figures")
  fi
  rows+=("${found[@]}")
  echo "$(date -u +%T) $name took $((SECONDS - started)) s"
done

# The leading number of a text ("12.5 s" gives 12.5); fails when there is none.
leading_number() {
  [[ $1 =~ ^[[:space:]]*(-?[0-9]+(\.[0-9]+)?) ]] && echo "${BASH_REMATCH[1]}"
}
at_goal() {
  local measured=$1 goal=$2 value limit
  local bounded='^(<=|≤)[[:space:]]*(-?[0-9]+(\.[0-9]+)?)' plain='^()(-?[0-9]+(\.[0-9]+)?)$'
  [[ -z $goal || $goal == "-" || $measured == "$goal" ]] && return 0
  if [[ $goal == *… ]]; then
    [[ $measured == "${goal%…}"* ]]
    return
  fi
  if [[ $goal =~ $bounded || $goal =~ $plain ]]; then
    limit=${BASH_REMATCH[2]}
    value=$(leading_number "$measured") || return 1
    awk -v v="$value" -v l="$limit" 'BEGIN { exit !(v <= l) }'
    return
  fi
  return 1
}

missed=()
echo
echo "Reliability figures, $(date -u '+%Y-%m-%d %H:%M UTC'), $(((SECONDS - begun + 59) / 60)) min"
echo
echo "| figure | measured | goal |"
echo "|---|---|---|"
for row in "${rows[@]}"; do
  IFS='|' read -r _ figure measured goal <<<"$row"
  echo "| $figure | $measured | $goal |"
  at_goal "$measured" "$goal" || missed+=("$figure: $measured (goal $goal)")
done
echo
if ((${#missed[@]})); then
  echo "Not at the goal:"
  printf '  %s\n' "${missed[@]}"
  exit 1
fi
echo "Every figure is at its goal."
