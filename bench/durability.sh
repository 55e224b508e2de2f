#!/usr/bin/env bash
# Ways a player's machine can treat the settings, tried on the desktop program:
# each case sets up a data folder, runs the game headless and reads what is on
# disk afterwards.
#   bench/durability.sh <crateloft program> <assets folder> [kills, default 60]
set -uo pipefail
program=${1:?usage: bench/durability.sh <program> <assets> [kills]}
assets=${2:?usage: bench/durability.sh <program> <assets> [kills]}
kills=${3:-60}
work=$(mktemp -d /tmp/crateloft-durability.XXXXXX)
chmod 755 "$work"  # the unreadable-file case runs as another account
trap 'rm -rf "$work"' EXIT

run() {  # run <data dir> [frames] [extra args...]
  local dir=$1 frames=${2:-3}
  shift 2 || shift $#
  "$program" --headless --assets "$assets" --data-dir "$dir" --frames "$frames" "$@" \
    >"$dir.out" 2>"$dir.err"
}
money() { sed -n 's/^i \(-\?[0-9]*\) money$/\1/p' "$1" 2>/dev/null | head -1; }

settings() {  # settings <money>: a whole file of an initialised game
  printf 'crateloft-settings 1\ni %s money\nb 1 not_first_read\nb 1 sound\nend 3\n' "$1"
}

echo "== 1: a damaged file and a kill at start-up ($kills kills, 0.01..0.4 s)"
fresh=0
for ((i = 0; i < kills; i++)); do
  d=$work/kill$i
  mkdir -p "$d"
  settings 1234 >"$d/settings.previous"
  printf 'crateloft-settings 1\ni 1234 money\nb 1 not_first_read\nb 1 sound\n\x01garbage\nend 3\n' \
    >"$d/settings"
  "$program" --headless --assets "$assets" --data-dir "$d" --frames 1000000 >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v s=$RANDOM 'BEGIN { srand(s); printf "%.3f", 0.01 + rand() * 0.39 }')"
  kill -9 $pid 2>/dev/null
  wait $pid 2>/dev/null
  run "$d" 3
  [[ "$(money "$d/settings")" == 500 ]] && fresh=$((fresh + 1))
done
echo "kills that ended as a new game (500\$): $fresh of $kills"

echo "== 2: \"settings\" missing, \"settings.previous\" holds 1234\$"
d=$work/missing
mkdir -p "$d"
settings 1234 >"$d/settings.previous"
run "$d" 3
echo "money on disk after the start: $(money "$d/settings")\$; previous copy: $(money "$d/settings.previous")\$"

echo "== 3: a settings file the player's account cannot read (1234\$ inside, 1111\$ previous)"
d=$work/unreadable
mkdir -p "$d"
settings 1234 >"$d/settings"
settings 1111 >"$d/settings.previous"
chown 65534:65534 "$d/settings"  # the player's own file, that the player cannot read
chmod 000 "$d/settings"
chmod 777 "$d"
setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$d" \
  "$program" --headless --assets "$assets" --data-dir "$d" --frames 3 >"$d.out" 2>"$d.err"
chmod 644 "$d/settings" 2>/dev/null
echo "money on disk after the start: $(money "$d/settings")\$; previous copy: $(money "$d/settings.previous")\$"

echo "== 4: one changed byte (\"i 1234 money\" -> \"i 1234 monex\") in a file the game wrote, 1111\$ previous"
own() {  # own <money> <file>: the file as the game itself writes it
  local o=$work/own$1
  mkdir -p "$o"
  settings "$1" >"$o/settings"
  run "$o" 3
  cp "$o/settings" "$2"
}
d=$work/onebyte
mkdir -p "$d"
own 1234 "$d/settings"
own 1111 "$d/settings.previous"
sed -i 's/ money$/ monex/' "$d/settings"
run "$d" 3
echo "money on disk after the start: $(money "$d/settings")\$; previous copy: $(money "$d/settings.previous")\$"
echo "lines logged: $(grep -c settings "$d.err")"

echo "== 5: two copies on one data folder for 10 s"
d=$work/two
mkdir -p "$d"
settings 1234 >"$d/settings"
pids=()
for n in 1 2; do
  "$program" --headless --assets "$assets" --data-dir "$d" --frames 600 >"$d.out$n" 2>"$d.err$n" &
  pids+=($!)
done
codes=""
for p in "${pids[@]}"; do
  wait "$p"
  codes+="$? "
done
failed=$(cat "$d.err1" "$d.err2" | grep -c "could not save")
echo "exit codes: $codes; failed saves logged: $failed"
grep -h -i "another\|already" "$d.err1" "$d.err2" | head -2

echo "== 6: a file from a newer version"
d=$work/newer
mkdir -p "$d"
printf 'crateloft-settings 2\ni 1234 money\nb 1 not_first_read\nb 1 sound\nf 0.5 volume\nend 4\n' \
  >"$d/settings"
run "$d" 3
echo "first line after the start: $(head -1 "$d/settings"); \"f 0.5 volume\" kept: $(grep -c '^f 0.5 volume$' "$d/settings")"
