#!/usr/bin/env bash
# Runs the same seeded series of presses (tests/differential) on two builds of
# the program and compares what they print byte for byte: messages, errors,
# result fields, passes and the bytes of every include file written.
#
#   scripts/compare-presses.sh [--presses N] [--seed S] [--shown K] HOST_BUILD TARGET_BUILD
#
# HOST_BUILD's driver runs as it is; TARGET_BUILD's through its run-on-target
# (a cross build's emulator) when it has one. Both series are kept in
# TARGET_BUILD/presses-host.txt and presses-target.txt. On a difference it
# prints how many presses differ and, for the first K of them (default 3), the
# full record of the press from both builds; the exit status is then 1.
set -euo pipefail

presses=100000
seed=1
shown=3
while [ $# -gt 2 ]; do
  case $1 in
    --presses) presses=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --shown) shown=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -ne 2 ]; then
  echo "usage: $0 [--presses N] [--seed S] [--shown K] HOST_BUILD TARGET_BUILD" >&2
  exit 2
fi
host_build=$1
target_build=$2

driver=tests/kelvara_press_driver
host=("$host_build/$driver")
target=("$target_build/$driver")
if [ -x "$target_build/run-on-target" ]; then
  target=("$target_build/run-on-target" "$target_build/$driver")
fi
for program in "${host[-1]}" "${target[-1]}"; do
  [ -x "$program" ] || { echo "compare-presses: $program is not built" >&2; exit 2; }
done

host_out=$target_build/presses-host.txt
target_out=$target_build/presses-target.txt
series=(--seed "$seed" --count "$presses")

# Both at once: the emulated one takes far longer.
"${host[@]}" "${series[@]}" >"$host_out" &
host_pid=$!
"${target[@]}" "${series[@]}" >"$target_out"
wait "$host_pid"

host_lines=$(wc -l <"$host_out")
target_lines=$(wc -l <"$target_out")
if [ "$host_lines" -ne "$presses" ] || [ "$target_lines" -ne "$presses" ]; then
  echo "compare-presses: expected $presses presses, got $host_lines (host) and $target_lines (target)" >&2
  exit 1
fi

if cmp -s "$host_out" "$target_out"; then
  echo "compare-presses: $presses of $presses presses agree (seed $seed)"
  exit 0
fi

# The lines are the presses in order, each beginning with its index.
mapfile -t differing < <(paste -d '\n' "$host_out" "$target_out" |
  awk 'NR % 2 == 1 { host = $0; next } $0 != host { print $1 }')
echo "compare-presses: ${#differing[@]} of $presses presses differ (seed $seed); the first:"
for index in "${differing[@]:0:$shown}"; do
  echo "--- host"
  "${host[@]}" --seed "$seed" --show "$index"
  echo "--- target"
  "${target[@]}" --seed "$seed" --show "$index"
done
exit 1
