#!/usr/bin/env bash
# The static checks of the program's sources, as CI runs them:
#   scripts/check-code.sh [BUILD [WEB_BUILD]]
# - every C++ source and header laid out as .clang-format says;
# - cppcheck (warnings, performance, portability) over the program's sources;
# - clang-tidy (bugprone-*, performance-*, .clang-tidy) over the program's
#   sources as BUILD (default build/) and, for the page's binding, WEB_BUILD
#   (default build-web/) compile them, one process per CPU.
# A finding that is no fault is suppressed where it stands, with its reason
# (NOLINT(check): ..., cppcheck-suppress id ; ...). Exits 1 on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
web_build=${2:-build-web}
status=0

sources=$(git ls-files '*.cpp' '*.h')
echo "check-code: clang-format"
clang-format --dry-run --Werror $sources || status=1

# The program's own sources: not the tests, the benchmarks or the fuzz targets.
program=$(git ls-files '*.cpp' | grep -v '^\(tests\|bench\|fuzz\)/')
echo "check-code: cppcheck"
# shellcheck disable=SC2086
cppcheck --enable=warning,performance,portability --inline-suppr --error-exitcode=1 --quiet --std=c++20 \
  --library=.cppcheck/emscripten.cfg -I. $program || status=1

# clang-tidy takes the files the build compiles (the Windows build's own are
# cppcheck's alone), each target's as one unit, so that the headers the files
# of a target share are parsed once.
echo "check-code: clang-tidy"
jobs=$(nproc)
folders='(cli|disk|errors|explain|numbers|options|output|press|process|projects|report|search|table|text|ui|web)'
# shellcheck disable=SC2086
mapfile -t units < <(python3 scripts/check-units.py "$build" $program)
printf '%s\n' "${units[@]}" |
  xargs -P "$jobs" -n 1 clang-tidy -p "$build/check-code" --quiet --warnings-as-errors='*' \
    --header-filter="^$PWD/$folders/" 2>/dev/null || status=1
if [ -f "$web_build/compile_commands.json" ]; then
  # em++ passes its target and sysroot itself; clang-tidy gets them here.
  extra=()
  for flag in $(em++ --cflags 2>/dev/null); do
    case $flag in -mllvm | -combiner-* | -enable-emscripten-* | -disable-lsr | -fignore-exceptions) continue ;; esac
    extra+=("--extra-arg=$flag")
  done
  # shellcheck disable=SC2086
  mapfile -t units < <(python3 scripts/check-units.py "$web_build" $(printf '%s\n' $program | grep '^web/'))
  printf '%s\n' "${units[@]}" |
    xargs -P "$jobs" -n 1 clang-tidy -p "$web_build/check-code" --quiet --warnings-as-errors='*' \
      --header-filter="^$PWD/$folders/" "${extra[@]}" 2>/dev/null || status=1
fi
[ $status -eq 0 ] && echo "check-code: no findings"
exit $status
