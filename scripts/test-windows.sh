#!/usr/bin/env bash
# Runs the Windows build's tests under wine:
#   scripts/test-windows.sh WINDOWS-TESTS.exe KELVARA-CLI.exe CLI-TESTS WINDOW-TESTS.exe
# first the Windows code's own tests, then the companion's tests (a Linux
# program that compares each run of the program with the core's own press)
# against the Windows kelvara-cli.exe, which they start through wine, and
# beside them the check of the gate routines (tests/firmware/run_gates.py) on
# the include files kelvara-cli.exe writes, with the press table
# (kelvara_press_table) that is built beside CLI-TESTS, and the window's tests
# (a Windows program that drives Kelvara.exe, found beside it), on a display
# of their own (Xvfb).
#
# The companion's tests are headless: no display is used. The window's tests
# get a virtual screen of 1280 x 1024 at 96 dots per inch, wine's own fonts
# (the package fonts-wine: "MS Sans Serif", Tahoma, Marlett) in the prefix's
# Fonts folder, where this wine looks for them, and wine drawing the windows'
# frames itself, there being no window manager. Wine keeps its Windows folder (the prefix) in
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
window_tests=$(realpath "$4")

# The program must run on a bare Windows: it may import the system's own DLLs
# only (a dropped -static would bring libstdc++-6.dll and friends).
# Both programs: the companion and the window, Kelvara.exe beside the window's tests.
window_exe="$(dirname "$window_tests")/Kelvara.exe"
for program in "$exe" "$window_exe"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
  echo "test-windows: $(basename "$program") imports" $imports
  for dll in $imports; do
    case "${dll,,}" in
      kernel32.dll | advapi32.dll | user32.dll | gdi32.dll | comctl32.dll | shell32.dll | msvcrt.dll | ucrtbase.dll | \
        api-ms-win-*.dll) ;;
      *) echo "test-windows: $dll is not a DLL of the system" >&2; exit 1 ;;
    esac
  done
done
# The window is a window program: no console of its own.
headers=$(x86_64-w64-mingw32-objdump -p "$window_exe")
[[ $headers == *"(Windows GUI)"* ]] ||
  { echo "test-windows: $(basename "$window_exe") is not a window program" >&2; exit 1; }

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

# The prefix's server writes its registry out when it ends: only then are the
# copies below whole (a copy of a prefix just made lacks part of it, and the
# window's tests would wait for good).
wineserver --kill
wineserver --wait
wineserver --persistent

# The window's tests, beside the companion's, in a copy of the prefix of their
# own and on a screen of their own (everything of wine there runs on it, the
# registry's settings too: a wine program started without a display would
# leave the prefix's desktop without one). A folder that may not be written:
# root's immutable one, or, for another user, one without the write right
# (none where the file system keeps no such flag).
window_prefix="$WINEPREFIX-window"
rm -rf "$window_prefix"
cp -a "$WINEPREFIX" "$window_prefix"
cp -n /usr/share/wine/fonts/* "$window_prefix/drive_c/windows/Fonts/"
window_logs=$(mktemp -d)
unwritable="$window_logs/may-not-be-written"
mkdir "$unwritable"
if [ "$(id -u)" -eq 0 ]; then chattr +i "$unwritable" 2>/dev/null || true; else chmod a-w "$unwritable"; fi
if touch "$unwritable/probe" 2>/dev/null; then rm -f "$unwritable/probe"; unwritable=; fi
trap 'wineserver --kill; [ -z "$unwritable" ] || chattr -i "$unwritable" 2>/dev/null; rm -rf "$window_logs" "$window_prefix"' EXIT
(
  export WINEPREFIX="$window_prefix" KELVARA_UNWRITABLE_FOLDER=
  # Its Windows name: the Linux path on drive Z:, with backslashes.
  [ -z "$unwritable" ] || KELVARA_UNWRITABLE_FOLDER="Z:${unwritable//\//\\}"
  window_started=$SECONDS
  status=0
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" bash -c '
    set -e
    trap "wineserver --kill" EXIT
    wineserver --persistent
    wine reg add "HKCU\Software\Wine\X11 Driver" /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
    wine reg add "HKCU\Software\Wine\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wine "$1"' window-tests "$window_tests" || status=$?
  echo "test-windows: the window's tests took $((SECONDS - window_started)) s"
  exit $status
) >"$window_logs/log" 2>&1 &
window_pid=$!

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
# The gate check in a copy of the prefix with a wine server of its own, as a
# shard has.
gates_prefix="$WINEPREFIX-gates"
rm -rf "$gates_prefix"
cp -a "$WINEPREFIX" "$gates_prefix"
(
  export WINEPREFIX="$gates_prefix"
  wineserver --persistent
  trap 'wineserver --kill' EXIT
  /usr/bin/python3 tests/firmware/run_gates.py --press-table "$(dirname "$cli_tests")/kelvara_press_table" \
    --cli "$exe" --runner wine --jobs 2
) >"$logs/gates" 2>&1 &
gates=$!
failed=0
for ((i = 0; i < shards; ++i)); do
  wait "${pids[$i]}" || failed=1
  echo "test-windows: the companion's tests, shard $((i + 1)) of $shards:"
  cat "$logs/$i"
  rm -rf "$WINEPREFIX-shard$i"
done
gates_failed=0
wait $gates || gates_failed=1
echo "test-windows: the gate routines on kelvara-cli.exe's files:"
cat "$logs/gates"
rm -rf "$gates_prefix"
rm -rf "$logs"
window_failed=0
wait $window_pid || window_failed=1
echo "test-windows: the window's tests:"
cat "$window_logs/log"
[ $failed -eq 0 ] || { echo "test-windows: the companion's tests failed" >&2; exit 1; }
[ $gates_failed -eq 0 ] || { echo "test-windows: the gate routines' check failed" >&2; exit 1; }
[ $window_failed -eq 0 ] || { echo "test-windows: the window's tests failed" >&2; exit 1; }
echo "test-windows: passed in $((SECONDS - started)) s"
