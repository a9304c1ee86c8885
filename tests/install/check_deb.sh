#!/usr/bin/env bash
# Builds the .deb (scripts/package) and checks what it holds, what it depends on and that
# lintian --pedantic finds no error and no warning (informational tags are shown, not failed).
# Not part of ctest: a Release build of its own takes minutes. Exits 77 (skipped) without
# dpkg-deb or lintian.
set -euo pipefail
cd "$(dirname "$0")/../.."

for tool in dpkg-deb lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "no $tool here: skipped"
    exit 77
  fi
done

deb=$(scripts/package | tail -n1)
echo "$deb"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for file in ./usr/bin/korvane ./usr/bin/korvane-cli ./usr/lib/korvane/libAlphablending.so \
  ./usr/share/applications/io.github.korvane.korvane.desktop ./usr/share/mime/packages/korvane.xml \
  ./usr/share/icons/hicolor/scalable/apps/korvane.svg \
  ./usr/share/icons/hicolor/256x256/apps/korvane.png \
  ./usr/share/man/man1/korvane.1.gz ./usr/share/man/man1/korvane-cli.1.gz \
  ./usr/share/doc/korvane/copyright ./usr/share/doc/korvane/changelog.gz \
  ./usr/share/bash-completion/completions/korvane-cli \
  ./usr/share/zsh/vendor-completions/_korvane-cli \
  ./usr/share/metainfo/io.github.korvane.korvane.metainfo.xml; do
  grep -q " $file\$" <<<"$contents" || fail "$file is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libsquish0 libarchive13 libc6; do
  grep -q "$library" <<<"$depends" || fail "no dependency on $library"
done

# lintian's own exit status depends on its --fail-on default, so read the tags themselves.
tags=$(lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root" || true)
[ -z "$tags" ] || echo "$tags"
! grep -q "^[EW]: " <<<"$tags" || fail "lintian reports errors or warnings"
echo "ok"
