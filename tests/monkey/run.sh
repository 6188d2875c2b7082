#!/usr/bin/env bash
# Runs the key monkey for a bounded time: one seed after another, each from the next start in turn
# (the title, each chapter's board, the sweep running, the panels about to fade), each in a fresh
# program with a fresh home, until the time is up. Each seed prints the screens its steps ended
# on. A run that crashes stops the monkey and prints its seed, the steps it took and the command
# that replays them.
#   tests/monkey/run.sh <build dir> <seconds> [first seed] [steps per seed]
set -uo pipefail

build=${1:?build dir}
seconds=${2:-600}
seed=${3:-$(date +%s)}
count=${4:-500}
monkey="$build/tests/halvane_monkey"
logs="$build/monkey-logs"
mkdir -p "$logs" "$build/monkey-runtime"
chmod 700 "$build/monkey-runtime"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$build/monkey-runtime"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
mapfile -t starts < <("$monkey" --starts)
if (( ${#starts[@]} == 0 )); then
  echo "the monkey lists no start"
  exit 1
fi

start=$(date +%s)
steps=0
seeds=0
while (( $(date +%s) - start < seconds )); do
  from=${starts[seeds % ${#starts[@]}]}
  if ! "$monkey" --seed "$seed" --from "$from" --steps "$count" --log "$logs/steps.log" > "$logs/run.log" 2>&1; then
    taken=$(tail -n 1 "$logs/steps.log" | cut -f1)
    echo "CRASH on seed $seed from $from at step $taken; the steps and the screens they led to:"
    sed 's/^/  /' "$logs/steps.log"
    echo
    echo "what the program said (whole in $logs/run.log):"
    grep -m 1 -A 30 -E 'ERROR: AddressSanitizer|runtime error|Received signal|Segmentation' "$logs/run.log" || tail -n 30 "$logs/run.log"
    echo "replay: QT_QPA_PLATFORM=offscreen $monkey --seed $seed --from $from --steps $taken"
    exit 1
  fi
  grep -A 1 '^seed ' "$logs/run.log"
  steps=$((steps + count))
  seeds=$((seeds + 1))
  seed=$((seed + 1))
done
elapsed=$(( $(date +%s) - start ))
echo "monkey: $seeds seeds, $steps steps in $elapsed s ($(( steps / (elapsed > 0 ? elapsed : 1) )) steps/s, start-up included), no crash"
