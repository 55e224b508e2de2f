#!/usr/bin/env bash
# Runs every benchmark program of a build and prints its figures, then times
# the desktop program from its start to its first drawn frame.
# Usage: bench/run.sh [build folder, default build]
set -uo pipefail
BUILD=${1:-build}
if [ ! -d "$BUILD/bench" ]; then
  echo "bench/run.sh: no benchmarks in $BUILD (configure with -DCRATELOFT_BENCH=ON and build first)" >&2
  exit 1
fi

status=0
while IFS= read -r program; do
  echo "== ${program#"$BUILD"/}"
  "$program" 2>&1 | grep -v '^ALSA lib' || status=1
  echo
done < <(find "$BUILD/bench" -path '*/CMakeFiles' -prune -o -type f -executable -name 'bench_*' -print | sort)

# Start-up: from starting `crateloft --headless --frames 1` to its first drawn
# frame (the program reports it against the stamp it is given), and the whole
# process with its shut-down; eleven runs after one warm-up, in milliseconds.
CRATELOFT="$BUILD/hosts/desktop/crateloft"
median_of() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "median %.1f, min %.1f, max %.1f", a[int((NR+1)/2)], a[1], a[NR]}'; }
if [ -x "$CRATELOFT" ]; then
  data=$(mktemp -d)
  trap 'rm -rf "$data"' EXIT
  for what in game demo; do
    flags=(--headless --frames 1 --data-dir "$data/$what")
    [ "$what" = demo ] && flags+=(--demo)
    "$CRATELOFT" "${flags[@]}" >/dev/null 2>&1 || { echo "== start-up ($what): crateloft failed"; status=1; continue; }
    first=() whole=()
    for _ in $(seq 11); do
      start=$(date +%s%N)
      line=$(CRATELOFT_STARTUP_STAMP=$start "$CRATELOFT" "${flags[@]}" 2>/dev/null | grep '^first frame drawn')
      end=$(date +%s%N)
      first+=("$(echo "$line" | awk '{print $4}')")
      whole+=("$(echo "($end - $start) / 1000000" | bc -l)")
    done
    echo "== start-up of crateloft --headless --frames 1 ($what), 11 runs, ms:"
    echo "   to the first drawn frame: $(median_of "${first[@]}")"
    echo "   whole process:            $(median_of "${whole[@]}")"
  done
  # Memory over a longer headless run: it must level off, not grow with the frames.
  if [ -x /usr/bin/time ]; then
    for frames in 60 600; do
      /usr/bin/time -f "%M" -o "$data/rss" "$CRATELOFT" --headless --frames "$frames" --data-dir "$data/rss-run" >/dev/null 2>&1
      echo "== peak resident memory of crateloft --headless --frames $frames: $(($(cat "$data/rss") / 1024)) MB"
    done
  fi
fi
exit $status
