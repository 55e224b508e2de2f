#!/usr/bin/env bash
# bench_idle round after round: the idle main menu and bidding, each against
# the floor at 60 Hz over the same seconds, at three window sizes; prints each
# round's ratio and the median of the rounds.
# Usage: bench/idle.sh [build folder, default build]
#   ROUNDS=5 SECONDS_EACH=20 SIZES='800x480 1280x720 2560x1440' WHAT='menu --bidding'
#   EXTRA='--every-frame' (or any other flags for bench_idle)
set -uo pipefail
BUILD=${1:-build}
PROGRAM="$BUILD/bench/idle/bench_idle"
ROUNDS=${ROUNDS:-5}
SECONDS_EACH=${SECONDS_EACH:-20}
EXTRA=${EXTRA:-}
if [ ! -x "$PROGRAM" ]; then
  echo "bench/idle.sh: no $PROGRAM (build the benchmarks first)" >&2
  exit 1
fi
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for size in ${SIZES:-800x480 1280x720 2560x1440}; do
  w=${size%x*}
  h=${size#*x}
  for what in ${WHAT:-menu --bidding}; do
    [ "$what" = menu ] && what=""
    ratios=()
    games=()
    floors=()
    rates=()
    for ((r = 1; r <= ROUNDS; ++r)); do
      # shellcheck disable=SC2086
      out=$("$PROGRAM" $what $EXTRA --seconds "$SECONDS_EACH" --width "$w" --height "$h" 2>/dev/null)
      line=$(grep '^process CPU a second' <<<"$out")
      rates+=("$(grep ' drawn$' <<<"$out" | sed -E 's/.*: ([0-9.]+) s measured, ([0-9]+) frames, ([0-9]+) drawn/\3 \1/' | awk '{ printf "%.1f\n", $1 / $2 }')")
      ratios+=("$(sed -E 's/.*ratio ([0-9.]+).*/\1/' <<<"$line")")
      games+=("$(sed -E 's/.*game ([0-9.]+) ms.*/\1/' <<<"$line")")
      floors+=("$(sed -E 's/.*floor ([0-9.]+) ms.*/\1/' <<<"$line")")
    done
    printf '%-9s %-10s ratios %s  median ratio %s (game %s ms/s, floor %s ms/s, %s frames drawn a second)\n' \
      "$size" "${what:---menu}" "${ratios[*]}" "$(printf '%s\n' "${ratios[@]}" | median)" \
      "$(printf '%s\n' "${games[@]}" | median)" "$(printf '%s\n' "${floors[@]}" | median)" \
      "$(printf '%s\n' "${rates[@]}" | median)"
  done
done
