#!/usr/bin/env bash
# Runs the Windows build's tests under wine:
#   scripts/test-windows.sh WINDOWS-TESTS.exe KELVARA-CLI.exe CLI-TESTS
# first the Windows code's own tests, then the companion's tests (a Linux
# program that compares each run of the program with the core's own press)
# against the Windows kelvara-cli.exe, which they start through wine.
#
# Headless: no display is used. Wine keeps its Windows folder (the prefix) in
# build-windows/wine, made on the first run; the wine server is kept running
# for the many short runs and stopped at the end. The companion's tests run in
# shards side by side, one per CPU (at most four, KELVARA_WINE_SHARDS), each in
# its own copy of the prefix: wine keeps the regional settings (the decimal
# separator) per prefix, and the tests switch them between runs.
set -euo pipefail
cd "$(dirname "$0")/.."

windows_tests=$(realpath "$1")
exe=$(realpath "$2")
cli_tests=$(realpath "$3")

# The program must run on a bare Windows: it may import the system's own DLLs
# only (a dropped -static would bring libstdc++-6.dll and friends).
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
echo "test-windows: $(basename "$exe") imports" $imports
for dll in $imports; do
  case "${dll,,}" in
    kernel32.dll | advapi32.dll | user32.dll | shell32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll) ;;
    *) echo "test-windows: $dll is not a DLL of the system" >&2; exit 1 ;;
  esac
done

# Without its preloader wine64 fails to start now and then (see scripts/setup.sh).
if [ ! -x /usr/lib/wine/wine64-preloader ]; then
  echo "test-windows: wine64-preloader is missing (make setup installs it)" >&2
  exit 1
fi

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

# The companion's tests in shards side by side (GoogleTest's sharding), each
# with a copy of the prefix and a wine server of its own, so that the regional
# settings a test switches are its shard's alone.
cpus=$(nproc)
shards=${KELVARA_WINE_SHARDS:-$((cpus < 4 ? cpus : 4))}
logs=$(mktemp -d)
pids=()
for ((i = 0; i < shards; ++i)); do
  prefix="$WINEPREFIX-shard$i"
  rm -rf "$prefix"
  cp -a "$WINEPREFIX" "$prefix"
  (
    export WINEPREFIX="$prefix" GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i
    wineserver --persistent
    trap 'wineserver --kill' EXIT
    KELVARA_CLI_PROGRAM="$exe" KELVARA_CLI_RUNNER=wine "$cli_tests"
  ) >"$logs/$i" 2>&1 &
  pids+=($!)
done
failed=0
for ((i = 0; i < shards; ++i)); do
  wait "${pids[$i]}" || failed=1
  echo "test-windows: the companion's tests, shard $((i + 1)) of $shards:"
  cat "$logs/$i"
  rm -rf "$WINEPREFIX-shard$i"
done
rm -rf "$logs"
[ $failed -eq 0 ] || { echo "test-windows: the companion's tests failed" >&2; exit 1; }
echo "test-windows: passed in $((SECONDS - started)) s"
