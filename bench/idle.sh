#!/usr/bin/env bash
# bench_idle round after round: the idle main menu and bidding, each against
# the floor at 60 Hz over the same seconds, at three window sizes; prints each
# round's ratio and the median of the rounds.
# Usage: bench/idle.sh [build folder, default build]   (ROUNDS=5 SECONDS_EACH=20 EXTRA=--every-frame)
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
for size in 800x480 1280x720 2560x1440; do
  w=${size%x*}
  h=${size#*x}
  for what in "" --bidding; do
    ratios=()
    games=()
    floors=()
    for ((r = 1; r <= ROUNDS; ++r)); do
      # shellcheck disable=SC2086
      line=$("$PROGRAM" $what $EXTRA --seconds "$SECONDS_EACH" --width "$w" --height "$h" 2>/dev/null |
        grep '^process CPU a second')
      ratios+=("$(sed -E 's/.*ratio ([0-9.]+).*/\1/' <<<"$line")")
      games+=("$(sed -E 's/.*game ([0-9.]+) ms.*/\1/' <<<"$line")")
      floors+=("$(sed -E 's/.*floor ([0-9.]+) ms.*/\1/' <<<"$line")")
    done
    printf '%-9s %-14s %s  ratios %s  median ratio %s (game %s ms/s, floor %s ms/s)\n' "$size" \
      "${what:---menu}" "$EXTRA" "${ratios[*]}" "$(printf '%s\n' "${ratios[@]}" | median)" \
      "$(printf '%s\n' "${games[@]}" | median)" "$(printf '%s\n' "${floors[@]}" | median)"
  done
done
