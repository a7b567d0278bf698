#!/usr/bin/env bash
# Runs the companion's tests (a Linux test program) against the Windows
# kelvara-cli.exe under wine: scripts/test-windows.sh EXE TEST-PROGRAM
#
# Headless: no display is used. Wine keeps its Windows folder (the prefix) in
# build-windows/wine, made on the first run; the wine server is kept running
# for the many short runs of the tests and stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

exe=$(realpath "$1")
tests=$(realpath "$2")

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

KELVARA_CLI_PROGRAM="$exe" KELVARA_CLI_LAUNCHER=wine "$tests"
