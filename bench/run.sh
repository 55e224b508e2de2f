#!/usr/bin/env bash
# Runs every benchmark program of a build and prints its figures, then times
# the desktop program's start-up and memory against the bare-context floor.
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

# Start-up and memory against the bare-context floor (paired runs), and the
# floor's own frame: clear and present, for the frame-cost ratio.
CRATELOFT="$BUILD/hosts/desktop/crateloft"
FLOOR="$BUILD/bench/floor/bare_context"
if [ -x "$CRATELOFT" ] && [ -x "$FLOOR" ]; then
  bash "$(dirname "$0")/startup.sh" "$FLOOR" "$CRATELOFT" || status=1
  echo "== the floor's frame ($FLOOR --frames 600)"
  "$FLOOR" --frames 600 || status=1
  echo
fi
# The play-through again while another program keeps the disk busy.
if [ -x "$BUILD/bench/playthrough/bench_playthrough" ]; then
  echo "== bench/playthrough/bench_playthrough --busy-disk"
  "$BUILD/bench/playthrough/bench_playthrough" --busy-disk 2>&1 | grep -v '^ALSA lib' || status=1
  echo
fi
if [ -x "$CRATELOFT" ]; then
  data=$(mktemp -d)
  trap 'rm -rf "$data"' EXIT
  # Memory over a longer headless run: it must level off, not grow with the frames.
  if [ -x /usr/bin/time ]; then
    for frames in 60 600; do
      /usr/bin/time -f "%M" -o "$data/rss" "$CRATELOFT" --headless --frames "$frames" --data-dir "$data/rss-run" >/dev/null 2>&1
      echo "== peak resident memory of crateloft --headless --frames $frames: $(($(cat "$data/rss") / 1024)) MB"
    done
  fi
fi
exit $status
