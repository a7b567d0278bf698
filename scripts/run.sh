#!/usr/bin/env bash
# Starts the program when there is a display to show its window on. It runs in a
# working folder of its own next to the binary (build/run/), where its include
# files go, so that they stay out of the checkout.
set -euo pipefail
binary=$1
if [ ! -x "$binary" ]; then
  echo "The window is not built yet: $binary does not exist." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: set DISPLAY (for example run it under xvfb-run) to open the Kelvara window." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ] &&
  command -v xdpyinfo >/dev/null && ! xdpyinfo >/dev/null 2>&1; then
  echo "No display: cannot open the X display $DISPLAY (start one, for example with xvfb-run) for the Kelvara window." >&2
  exit 1
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
workdir=$(dirname "$binary")/run
mkdir -p "$workdir"
echo "Kelvara writes its include files to $workdir"
cd "$workdir"
exec "$binary"
