#!/usr/bin/env bash
# Runs the Windows build's tests under wine:
#   scripts/test-windows.sh WINDOWS-TESTS.exe KELVARA-CLI.exe CLI-TESTS
# first the Windows code's own tests, then the companion's tests (a Linux
# program that compares each run of the program with the core's own press)
# against the Windows kelvara-cli.exe, which they start through wine.
#
# Headless: no display is used. Wine keeps its Windows folder (the prefix) in
# build-windows/wine, made on the first run; the wine server is kept running
# for the many short runs and stopped at the end. The companion's tests run one
# at a time: wine keeps the regional settings (the decimal separator) per
# prefix, and the tests switch them between runs.
set -euo pipefail
cd "$(dirname "$0")/.."

windows_tests=$(realpath "$1")
exe=$(realpath "$2")
cli_tests=$(realpath "$3")

export WINEPREFIX="$PWD/build-windows/wine"
export WINEARCH=win64 WINEDEBUG=-all
# No .NET or browser engine: wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

started=$SECONDS
mkdir -p "$WINEPREFIX"
wineserver --persistent
trap 'wineserver --kill' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "test-windows: making the wine prefix $WINEPREFIX"
  wineboot --init >/dev/null 2>&1
fi
wine "$exe" --version
echo "test-windows: wine ready after $((SECONDS - started)) s"

wine "$windows_tests"
KELVARA_CLI_PROGRAM="$exe" KELVARA_CLI_LAUNCHER=wine "$cli_tests"
echo "test-windows: passed in $((SECONDS - started)) s"
