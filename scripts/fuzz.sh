#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (into build-fuzz/) and runs each of them over its
# committed corpus: every committed input is replayed once, then each target explores for
# SECONDS (default 300) with new finds kept in a scratch folder, so the corpus stays as it is.
# Usage: scripts/fuzz.sh [SECONDS]     (CI runs it with 20)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
dir=build-fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROOST_FUZZ=ON \
    -DROOST_TESTS=OFF -DROOST_BENCH=OFF -DROOST_CONTENT=OFF >/dev/null
fi
cmake --build "$dir" --target roost_fuzzers -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The targets run side by side, one core each.
pids=()
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  bin="$dir/fuzz/fuzz_$name"
  (
    "$bin" -runs=0 "$corpus" >"$scratch/$name.replay" 2>&1 ||
      { echo "fuzz_$name: a committed input fails:"; tail -40 "$scratch/$name.replay"; exit 1; }
    mkdir -p "$scratch/$name"
    "$bin" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      "$scratch/$name" "$corpus" >"$scratch/$name.log" 2>&1 ||
      { echo "fuzz_$name: found a fault:"; tail -60 "$scratch/$name.log"; exit 1; }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$name.log")
    echo "fuzz_$name: $runs executions in ${seconds} s, nothing found"
  ) &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
