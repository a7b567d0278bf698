#!/usr/bin/env bash
# Builds the Debian package (`make package`) and checks it: lintian reports no
# error, the AppStream data and the desktop entry validate, the package holds
# what it should, and both programs run from the unpacked package. Every check
# runs; the failed ones are listed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

make package
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
deb=build/kelvara_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "package: $deb was not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"

failed=()
check() {
  local name=$1
  shift
  echo "package: $name"
  if "$@"; then echo "package: $name: ok"; else
    echo "package: $name: FAILED"
    failed+=("$name")
  fi
}

echo "package: $deb, $(stat -c %s "$deb") bytes"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

check "lintian" lintian --fail-on error,warning --display-info "$deb"
check "AppStream metainfo" appstreamcli validate --no-net \
  "$root/usr/share/metainfo/io.github.kelvara.Kelvara.metainfo.xml"
check "desktop entry" desktop-file-validate "$root/usr/share/applications/kelvara.desktop"

holds_files() {
  local ok=0 path
  for path in usr/bin/kelvara usr/bin/kelvara-cli \
    usr/share/man/man1/kelvara.1.gz usr/share/man/man1/kelvara-cli.1.gz \
    usr/share/icons/hicolor/scalable/apps/kelvara.svg \
    usr/share/doc/kelvara/copyright usr/share/doc/kelvara/changelog.gz \
    usr/share/kelvara/web/kelvara.html; do
    [ -f "$root/$path" ] || { echo "missing: /$path"; ok=1; }
  done
  return $ok
}
check "package holds both programs, the manual pages, the icon and the browser edition" holds_files

self_contained_page() {
  local page=$root/usr/share/kelvara/web/kelvara.html
  head -c 15 "$page" | grep -qx '<!DOCTYPE html>' || { echo "not an HTML page: $page"; return 1; }
  # Everything inline: no script, style sheet or picture from an address, and a
  # policy that forbids the page to load or send anything.
  if grep -Eiq '<(script|img|iframe)[^>]* src=|<link ' "$page"; then
    echo "the page loads a part from elsewhere"
    return 1
  fi
  grep -q "content=\"default-src 'none'" "$page" || { echo "the page lacks its content security policy"; return 1; }
  grep -q 'id="kelvara-wasm"' "$page" || { echo "the page lacks the core's WebAssembly"; return 1; }
}
check "the browser edition is one self-contained page" self_contained_page

stripped() {
  local ok=0 program
  for program in "$root"/usr/bin/*; do
    file -b "$program" | grep -q ', stripped' || { echo "not stripped: $program"; ok=1; }
  done
  return $ok
}
check "programs are stripped" stripped

icon_sizes() {
  local ok=0 size png
  for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x$size/apps/kelvara.png
    file -b "$png" | grep -q "PNG image data, $size x $size," || { echo "not a ${size}x$size PNG: $png"; ok=1; }
  done
  return $ok
}
check "icon sizes" icon_sizes

release_notes() {
  local changelog metainfo
  changelog=$(zcat "$root/usr/share/doc/kelvara/changelog.gz" | sed -n '1s/^kelvara (\([^)]*\)).*/\1/p')
  metainfo=$(grep -o -m1 '<release version="[^"]*"' "$root/usr/share/metainfo/io.github.kelvara.Kelvara.metainfo.xml" |
    cut -d'"' -f2)
  echo "package $version, changelog $changelog, metainfo $metainfo"
  [ "$changelog" = "$version" ] && [ "$metainfo" = "$version" ]
}
check "changelog and metainfo name this version" release_notes

prints() {
  local expected=$1 output
  shift
  output=$("$@" 2>&1) || { echo "exit status $?: $output"; return 1; }
  echo "$output"
  [ "$output" = "$expected" ]
}
check "kelvara-cli --version" prints "kelvara-cli $version" "$root/usr/bin/kelvara-cli" --version
check "kelvara --version" prints "kelvara $version" \
  env QT_QPA_PLATFORM=offscreen timeout 20 "$root/usr/bin/kelvara" --version

one_press() {
  local out=$work/press status=0 name
  mkdir "$out"
  (cd "$work" && "$root/usr/bin/kelvara-cli" --project all-led --xtal 10 --dir "$out") || status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status"; return 1; }
  for name in iftable.inc t1234led.inc z4led.inc; do
    [ -s "$out/$name" ] || { echo "not written: $name"; status=1; }
  done
  return $status
}
check "kelvara-cli, one press into --dir" one_press

if [ ${#failed[@]} -gt 0 ]; then
  printf 'package: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "package: $deb passed every check"
