#!/usr/bin/env bash
# Builds the Debian package (`make package`) and checks it: lintian reports no
# error, the AppStream data and the desktop entry validate, the package holds
# what it should and depends on what the window needs, installing it takes over
# no common file type, both programs run from the unpacked package, and a
# second build of the same commit in another folder gives the same bytes.
# Every check runs; the failed ones are listed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every time stamp in the package is the last commit's.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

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
    usr/share/bash-completion/completions/kelvara usr/share/bash-completion/completions/kelvara-cli \
    usr/share/zsh/vendor-completions/_kelvara usr/share/zsh/vendor-completions/_kelvara-cli \
    usr/share/fish/vendor_completions.d/kelvara.fish usr/share/fish/vendor_completions.d/kelvara-cli.fish \
    usr/share/kelvara/web/kelvara.html; do
    [ -f "$root/$path" ] || { echo "missing: /$path"; ok=1; }
  done
  return $ok
}
check "package holds both programs, the manual pages, the icon, the completions and the browser edition" holds_files

# The window cannot start without Qt's platform plugins, which libqt6gui6 only
# recommends (apt install --no-install-recommends would leave them out).
depends_on_platform_plugins() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qx qt6-qpa-plugins
}
check "Depends holds qt6-qpa-plugins" depends_on_platform_plugins

# Installed beside a file manager, the package must not become the handler for
# opening folders (or any type the desktop entry could take over).
leaves_folders_to_the_file_manager() {
  local data=$work/xdg/share default
  mkdir -p "$data/applications" "$work/xdg/home" "$work/xdg/config"
  cp "$root/usr/share/applications/kelvara.desktop" "$data/applications/"
  printf '[Desktop Entry]\nType=Application\nName=Files\nExec=files %%U\nMimeType=inode/directory;\n' \
    >"$data/applications/org.example.Files.desktop"
  update-desktop-database "$data/applications"
  default=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    -u MATE_DESKTOP_SESSION_ID -u DISPLAY HOME="$work/xdg/home" XDG_DATA_HOME="$work/xdg/home" \
    XDG_DATA_DIRS="$data" XDG_CONFIG_HOME="$work/xdg/config" XDG_CONFIG_DIRS="$work/xdg/config" \
    xdg-mime query default inode/directory)
  echo "inode/directory opens with: $default"
  [ "$default" = org.example.Files.desktop ] && ! grep -q '^MimeType=' "$data/applications/kelvara.desktop"
}
check "folders still open in the file manager" leaves_folders_to_the_file_manager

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

# The same commit built again from nothing, in another folder, without the
# tests: the package must come out byte for byte the same.
reproducible() {
  local again=build-package-again
  rm -rf "$again"
  cmake --preset "$(if [ -n "${CI:-}" ]; then echo ci; else echo default; fi)" -B "$again" \
    -DKELVARA_BUILD_TESTS=OFF -DKELVARA_BUILD_BENCH=OFF >/dev/null &&
    cmake --build "$again" --target package -j"${JOBS:-$(nproc)}" >/dev/null || return 1
  if cmp "$deb" "$again/$(basename "$deb")"; then
    echo "two builds of $(git rev-parse --short HEAD): the same $(stat -c %s "$deb") bytes"
    rm -rf "$again"
  else
    echo "the second build differs: compare with diffoscope $deb $again/$(basename "$deb")"
    return 1
  fi
}
check "the package is reproducible" reproducible

if [ ${#failed[@]} -gt 0 ]; then
  printf 'package: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "package: $deb passed every check"
