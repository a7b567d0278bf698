#!/usr/bin/env bash
# Runs each libFuzzer target of build-fuzz/ (`make fuzz-build`) for FUZZ_SECONDS
# (60 unless set) from the checked-in corpus (fuzz/<target>/corpus, read only)
# and what earlier runs found (build-fuzz/corpus/<target>). A crash stops the run
# with its input in build-fuzz/artifacts/<target>/. The fuzzer's progress goes to
# build-fuzz/<target>.log; its final figures are printed, and the log's end when
# it found something.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build-fuzz
seconds=${FUZZ_SECONDS:-60}

# Longest input per target: a field text of a few hundred bytes; seven of them.
declare -A max_len=([fields]=600 [press]=2400)

for target in fields press; do
  work=$build/corpus/$target
  found=$build/artifacts/$target
  log=$build/$target.log
  mkdir -p "$work" "$found"
  echo "fuzz: $target for $seconds s"
  if ! "$build/fuzz/kelvara_fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -max_len="${max_len[$target]}" -artifact_prefix="$found/" "$work" "$PWD/fuzz/$target/corpus" \
    >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target found a fault"
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log"
done
