#!/usr/bin/env bash
# Runs each libFuzzer target of build-sanitize/ (`make fuzz-build`) for
# FUZZ_SECONDS (60 unless set) from the checked-in corpus (fuzz/<target>/corpus,
# read only) and what earlier runs found (build-sanitize/corpus/<target>). The
# targets run side by side, one process each. A crash stops its run with its
# input in build-sanitize/artifacts/<target>/. The fuzzer's progress goes to
# build-sanitize/<target>.log; its final figures are printed, and the log's end
# when it found something.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build-sanitize
seconds=${FUZZ_SECONDS:-60}
targets=(fields press)

# Longest input per target: a field text of a few hundred bytes; seven of them.
declare -A max_len=([fields]=600 [press]=2400)

declare -A pids=()
for target in "${targets[@]}"; do
  work=$build/corpus/$target
  found=$build/artifacts/$target
  mkdir -p "$work" "$found"
  echo "fuzz: $target for $seconds s"
  "$build/fuzz/kelvara_fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -max_len="${max_len[$target]}" -artifact_prefix="$found/" "$work" "$PWD/fuzz/$target/corpus" \
    >"$build/$target.log" 2>&1 &
  pids[$target]=$!
done

faults=0
for target in "${targets[@]}"; do
  log=$build/$target.log
  if wait "${pids[$target]}"; then
    echo "fuzz: $target:"
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log"
  else
    tail -n 60 "$log"
    echo "fuzz: $target found a fault"
    faults=1
  fi
done
exit $faults
