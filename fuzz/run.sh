#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build for a bounded time, a few at once, each from the
# checked-in corpus plus what earlier runs in the same build folder found. New inputs stay in
# the build folder; anything that crashes lands in <build>/findings and fails the run.
#   fuzz/run.sh <build dir> <seconds per target> <targets at once>
set -euo pipefail

build=${1:?build dir}
seconds=${2:-300}
parallel=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
targets=$(sed -n 's/^  \([a-z_]*\)$/\1/p; s/^  \([a-z_]*\))$/\1/p' "$here/Targets.cmake")

mkdir -p "$build/fuzz-corpus" "$build/fuzz-logs" "$build/findings"
"$build/fuzz/fuzz_dictionary" > "$build/typed-lines.dict"

run_one() {
  local name=$1
  local dict=()
  case $name in game_execute | save_restore | save_translate) dict=(-dict="$build/typed-lines.dict") ;; esac
  mkdir -p "$build/fuzz-corpus/$name"
  if "$build/fuzz/fuzz_$name" "${dict[@]}" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
       -artifact_prefix="$build/findings/$name-" "$build/fuzz-corpus/$name" "$here/corpus/$name" \
       > "$build/fuzz-logs/$name.log" 2>&1; then
    echo "$name: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz-logs/$name.log" | grep -o '[0-9]*$') runs," \
         "$(grep -E '^#[0-9]+' "$build/fuzz-logs/$name.log" | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]*')"
  else
    echo "$name: FINDING, see $build/fuzz-logs/$name.log and $build/findings"
    return 1
  fi
}
export -f run_one
export build seconds here

echo "$targets" | xargs -P "$parallel" -I{} bash -c 'run_one {}'
