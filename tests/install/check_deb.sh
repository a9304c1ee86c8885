#!/usr/bin/env bash
# Builds the .deb (scripts/package) and checks what it holds and what it depends on. Not part
# of ctest: a Release build of its own takes minutes.
set -euo pipefail
cd "$(dirname "$0")/../.."

deb=$(scripts/package | tail -n1)
echo "$deb"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for file in ./usr/bin/korvane ./usr/bin/korvane-cli ./usr/lib/korvane/libAlphablending.so \
  ./usr/share/applications/korvane.desktop ./usr/share/mime/packages/korvane.xml \
  ./usr/share/icons/hicolor/scalable/apps/korvane.svg \
  ./usr/share/icons/hicolor/256x256/apps/korvane.png \
  ./usr/share/man/man1/korvane.1 ./usr/share/man/man1/korvane-cli.1; do
  grep -q " $file\$" <<<"$contents" || fail "$file is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libsquish0 libc6; do
  grep -q "$library" <<<"$depends" || fail "no dependency on $library"
done
echo "ok"
