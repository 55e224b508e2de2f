#!/bin/bash
# Draws the whole tour: every screen at each screen shape below, in each language,
# into OUT/<size>-<lang>/<screen>.png. One tour process per size and language, run
# side by side.
#     tools/tour/tour_all.sh TOUR_BINARY OUT [JOBS]
# SIZES and LANGS in the environment narrow the set, e.g. SIZES=1920x1080 LANGS="en ja"
# (or LANGS=en,ja).
set -euo pipefail

tour=${1:?usage: tour_all.sh TOUR_BINARY OUT [JOBS]}
out=${2:?usage: tour_all.sh TOUR_BINARY OUT [JOBS]}
jobs=${3:-$(nproc 2>/dev/null || echo 2)}

# A tablet, a long phone at 20:9, 16:9 and 4:3: the largest first, so the last to
# finish are the quick ones.
sizes=${SIZES:-2048x1536 2400x1080 1920x1080 1024x768}
langs=${LANGS:-en de lt ru ja}
# Commas separate as well as spaces: SIZES=1920x1080,1024x768 LANGS=ru,ja.
sizes=${sizes//,/ }
langs=${langs//,/ }

mkdir -p "$out"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

for size in $sizes; do
  for lang in $langs; do
    echo "$size $lang"
  done
done | xargs -P "$jobs" -L 1 bash -c '
  size=$0 lang=$1
  if ! "'"$tour"'" --size "$size" --lang "$lang" --out "'"$out"'/$size-$lang" \
      >"'"$logs"'/$size-$lang.log" 2>&1; then
    echo "tour: $size $lang failed:" >&2
    cat "'"$logs"'/$size-$lang.log" >&2
    exit 1
  fi
  tail -n 1 "'"$logs"'/$size-$lang.log"
'
