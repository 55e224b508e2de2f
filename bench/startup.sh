#!/usr/bin/env bash
# Start-up and memory of the desktop program against the bare-context floor,
# in paired runs: each round runs the floor and then every program given, one
# after another, so that the machine's load of the moment falls on all alike.
# Per program: the time from its start to its first drawn frame (the program
# prints it against the stamp it is handed), the whole process with its
# shut-down, and its peak resident memory, as medians over the rounds and as
# the median of the per-round ratios to the floor.
# Usage: bench/startup.sh FLOOR PROGRAM [PROGRAM ...]   (ROUNDS=11 by default)
#   FLOOR is bench/floor/bare_context; each PROGRAM a crateloft binary, run as
#   `PROGRAM --headless --frames 1` with a data folder of its own, kept from
#   round to round as a player's is (the warm-up run uses it too, so every
#   round is a start after the first). FRESH=1 gives every run an empty data
#   folder instead: the game's very first start.
set -uo pipefail
floor=$1
shift
rounds=${ROUNDS:-11}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# One run: prints "first-frame-ms whole-ms peak-kB".
run_once() {
  local start end line rss
  start=$(date +%s%N)
  line=$(CRATELOFT_STARTUP_STAMP=$start /usr/bin/time -f "rss %M" -o "$data/rss" "$@" 2>/dev/null |
    grep '^first frame drawn')
  end=$(date +%s%N)
  rss=$(awk '/^rss/ {print $2}' "$data/rss")
  echo "$(echo "$line" | awk '{print $4}') $(echo "($end - $start) / 1000000" | bc -l) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)]}'; }

programs=("$floor" "$@")
for p in "${programs[@]}"; do : >"$data/$(basename "$p").$(echo "$p" | md5sum | cut -c1-8)"; done
key() { echo "$data/$(basename "$1").$(echo "$1" | md5sum | cut -c1-8)"; }

# A folder for program n's run (an empty one each run with FRESH=1).
folder() {
  if [ "${FRESH:-0}" = 1 ]; then
    rm -rf "$data/d$1"
  fi
  echo "$data/d$1"
}

# A warm-up of each, then the rounds.
"$floor" >/dev/null 2>&1
n=0
for p in "$@"; do
  n=$((n + 1))
  "$p" --headless --frames 1 --data-dir "$(folder $n)" >/dev/null 2>&1
done
for r in $(seq "$rounds"); do
  run_once "$floor" >>"$(key "$floor")"
  n=0
  for p in "$@"; do
    n=$((n + 1))
    run_once "$p" --headless --frames 1 --data-dir "$(folder $n)" >>"$(key "$p")"
  done
done

f=$(key "$floor")
echo "== start-up and memory, $rounds paired rounds (floor: $floor)$([ "${FRESH:-0}" = 1 ] && echo ", every run on an empty data folder")"
printf "   %-40s first frame %7s ms  whole %7s ms  peak %6s MB\n" "floor" \
  "$(awk '{print $1}' "$f" | median)" "$(awk '{print $2}' "$f" | median)" \
  "$(awk '{print $3/1024}' "$f" | median)"
for p in "$@"; do
  k=$(key "$p")
  printf "   %-40s first frame %7s ms  whole %7s ms  peak %6s MB\n" "$p" \
    "$(awk '{print $1}' "$k" | median)" "$(awk '{print $2}' "$k" | median)" \
    "$(awk '{print $3/1024}' "$k" | median)"
  printf "   %-40s ratios to the floor (median of rounds): first frame %sx  whole %sx  peak memory %sx\n" "" \
    "$(paste -d' ' "$k" "$f" | awk '{print $1/$4}' | median)" \
    "$(paste -d' ' "$k" "$f" | awk '{print $2/$5}' | median)" \
    "$(paste -d' ' "$k" "$f" | awk '{print $3/$6}' | median)"
done
