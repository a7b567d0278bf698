#!/usr/bin/env bash
# Runs, under qemu-x86_64 (Debian's qemu-user), the test programs of a native
# build that compare the extended numbers with the x87 unit, and the companion's
# presses:
#   scripts/test-x87.sh BUILD
# qemu implements the x87 in software, so a test whose reference leaned on one
# processor's results (the last bit of a transcendental function, say) fails
# here. The numbers' tests run whole; of the core's, the tables of texts,
# numbers and presses; of the companion's, its press and crystal tables, with
# kelvara-cli itself run under qemu too. Tests of processes (kills, folder
# turns) stay in the native run: the emulator adds nothing to them.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=$(realpath "$1")/tests
emulator=qemu-x86_64
started=$SECONDS

run() {
  local began=$SECONDS
  echo "test-x87: $*"
  "$emulator" "$@" --gtest_brief=1
  echo "test-x87: $(basename "$1") took $((SECONDS - began)) s"
}

run "$tests/kelvara_numbers_tests"
run "$tests/kelvara_core_tests" \
  --gtest_filter='DecimalScan*:Texts/*:Values/*:Projects/*:Limits/*:Inputs/*:CalculateCommand.*:RandomPresses.*'
KELVARA_CLI_RUNNER=$emulator run "$tests/kelvara_cli_tests" \
  --gtest_filter='Presses/CliPressTest.*:Projects/CliTableTest.*'
echo "test-x87: passed in $((SECONDS - started)) s"
