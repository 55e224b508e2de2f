#!/usr/bin/env bash
# Runs every fuzz target for a while from its seed corpus.
#   fuzz/run.sh <build dir> [seconds per target, default 30]
# New inputs go to a scratch corpus in the build dir; the committed seeds are
# never changed. A crash leaves its input in <build dir>/fuzz-findings/.
set -euo pipefail
build=${1:?usage: fuzz/run.sh <build dir> [seconds]}
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
findings="$build/fuzz-findings"
mkdir -p "$findings"
status=0
for name in string_file settings settings_recovery scores picture_size window_place; do
  target="$build/fuzz/fuzz_$name"
  scratch="$build/fuzz-corpus/$name"
  mkdir -p "$scratch"
  echo "== fuzz_$name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$name-" \
      "$scratch" "$here/corpus/$name" 2>"$build/fuzz-$name.log"; then
    echo "fuzz_$name FAILED; see $build/fuzz-$name.log and $findings" >&2
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^#[0-9]+ *DONE|^stat::new_units_added" \
    "$build/fuzz-$name.log" || true
done
exit $status
