#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests (the shells
# whose completions they try among them), the benchmarks,
# the fuzzers, the package checks, the arm64 cross build (its compiler and
# runtime libraries, qemu-user to run it), the Windows programs (cross
# compiler, wine and its fonts to test them, zip to pack them) and the check of
# the gate routines (gputils' assembler gpasm, the simulator gpsim) need and
# the machine does not have yet; then makes sure the comma-locale used by the
# tests exists. Safe to run again: it installs nothing that is already there,
# and then asks dpkg only once.
set -euo pipefail

packages=(
  g++ make cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcli11-dev nlohmann-json3-dev hyperfine
  clang libclang-rt-14-dev clang-format clang-tidy cppcheck
  locales fonts-liberation
  xvfb xauth x11-utils imagemagick
  scdoc librsvg2-bin
  bash-completion zsh fish
  dpkg-dev file lintian appstream desktop-file-utils xdg-utils
  g++-aarch64-linux-gnu qemu-user
  # wine64-preloader, which wine64 only suggests: without it wine64 starts as an
  # ordinary program whose heap the kernel may place anywhere in the gigabyte
  # after it, now and then over the page where wine maps Windows' shared user
  # data (0x7ffe0000), and that start fails ("failed to map the shared user
  # data", exit status 1). The preloader reserves Windows' fixed addresses
  # before anything else is loaded.
  g++-mingw-w64-x86-64-posix wine wine64 wine64-preloader fonts-wine zip
  emscripten chromium chromium-driver python3-selenium
  gputils gpsim
)

# One dpkg-query for all of them; a package dpkg has never heard of is not listed.
declare -A status=()
while IFS=$'\t' read -r name state; do
  status[$name]=$state
done < <(dpkg-query -W -f='${Package}\t${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for p in "${packages[@]}"; do
  [ "${status[$p]:-}" = installed ] || missing+=("$p")
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    echo "setup: need root to run: $*" >&2; exit 1; fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run one press under a German locale, whose decimal separator is the comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "setup: generating the de_DE.UTF-8 locale"
  as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
