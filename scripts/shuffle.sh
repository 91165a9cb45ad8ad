#!/usr/bin/env bash
# Runs every test binary of a build once as a whole, in one process, in shuffled order, so that
# state one test leaves behind fails another. SEEDS (default: three fixed seeds) picks the orders;
# each run prints its seed, so a failure repeats with SEEDS=<seed>.
# Usage: [SEEDS="1 2 3"] scripts/shuffle.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
seeds=${SEEDS:-"1 7 20261224"}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0
for bin in build/"$preset"/tests/test-*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  for seed in $seeds; do
    echo "-- $name --gtest_shuffle --gtest_random_seed=$seed"
    if ! (cd build/"$preset"/tests && "./$name" --gtest_shuffle --gtest_random_seed="$seed" \
          --gtest_brief=1 > "$logs/$name-$seed.log" 2>&1); then
      grep -E '^\[  FAILED  \]|Failure|error' "$logs/$name-$seed.log" | head -40
      tail -5 "$logs/$name-$seed.log"
      echo "FAILED: $name with --gtest_random_seed=$seed"
      status=1
    fi
  done
done
exit $status
