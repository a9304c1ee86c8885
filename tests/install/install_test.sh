#!/usr/bin/env bash
# Installs a build into a temporary prefix and runs the installed programs from there.
#   install_test.sh BUILD_DIR VERSION layout     files, version, export, cross-fade library
#   install_test.sh BUILD_DIR VERSION readonly   the cache of a read-only program folder
# The read-only case mounts the program folder read-only in a private mount namespace, as
# permission bits do not stop root; where no namespace can be made it exits 77 (skipped).
set -euo pipefail
build=$1 version=$2 mode=$3

if [ "$mode" = readonly ] && [ "${KORVANE_IN_NAMESPACE:-}" != 1 ]; then
  if ! unshare -m -r true 2>/dev/null; then
    echo "no private mount namespace here: skipped"
    exit 77
  fi
  KORVANE_IN_NAMESPACE=1 exec unshare -m -r "$0" "$@"
fi

work=$(mktemp -d)
prefix=$work/prefix
trap 'umount "$prefix/bin" 2>/dev/null || true; rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
"$build/bin/make_samples" "$work/maps" >/dev/null
map=$work/maps/DM-KorvaneSunrise.ut2
export HOME=$work/home
unset XDG_CACHE_HOME

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The installed korvane-cli exports the sample map into `expected` (ending with "/").
expect_export_into() {
  local expected=$1 out
  out=$("$prefix/bin/korvane-cli" export "$map") || fail "export meant for $expected failed"
  [ "$(head -n1 <<<"$out")" = "${expected}DM-KorvaneSunrise_0.dds" ] ||
    fail "export wrote elsewhere than $expected: $out"
  [ -f "${expected}DM-KorvaneSunrise.inf" ] || fail "no info file in $expected"
}
# Starts the installed viewer without a display, waits until `condition` (a command) holds or
# a minute has passed, and ends it; the loader's trace is in viewer.log.
run_viewer_until() {
  mkdir -p -m 0700 "$work/run"
  LD_DEBUG=files QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run \
    "$prefix/bin/korvane" 2>"$work/viewer.log" >/dev/null &
  local viewer=$! waited=0
  until "$@" || [ $waited -ge 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill "$viewer" 2>/dev/null || true
  wait "$viewer" || true
}

case $mode in
layout)
  for file in bin/korvane bin/korvane-cli lib/korvane/libAlphablending.so \
    share/applications/io.github.korvane.korvane.desktop share/mime/packages/korvane.xml \
    share/icons/hicolor/scalable/apps/korvane.svg share/icons/hicolor/48x48/apps/korvane.png \
    share/man/man1/korvane.1.gz share/man/man1/korvane-cli.1.gz share/doc/korvane/copyright \
    share/doc/korvane/changelog.gz share/bash-completion/completions/korvane-cli \
    share/zsh/vendor-completions/_korvane-cli \
    share/metainfo/io.github.korvane.korvane.metainfo.xml; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
  done
  [ "$("$prefix/bin/korvane-cli" --version)" = "korvane-cli $version" ] || fail "--version"

  # Installed, even in a folder it may write (root and /usr/bin), the cache is the user's.
  expect_export_into "$HOME/.cache/korvane/MapsDDS/"
  [ ! -e "$prefix/bin/MapsDDS" ] || fail "an installed copy made a cache beside the program"
  rm -rf "$HOME"

  # Not beside it, the viewer finds the cross-fade library in lib/korvane/.
  library="calling init: $prefix/bin/../lib/korvane/libAlphablending.so"
  run_viewer_until grep -q "$library" "$work/viewer.log"
  grep -q "$library" "$work/viewer.log" ||
    fail "the installed viewer did not load lib/korvane/libAlphablending.so"

  if command -v update-mime-database >/dev/null; then
    update-mime-database "$prefix/share/mime" >/dev/null 2>&1
    grep -qx "50:application/x-ut2-map:\*.ut2" "$prefix/share/mime/globs2" ||
      fail "the MIME database does not give *.ut2 the map package type"
  fi
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/io.github.korvane.korvane.desktop" ||
      fail "desktop entry"
  fi
  # The screenshots' addresses cannot be reached from here: --no-net. Pedantic and
  # informational notes fail too.
  if command -v appstreamcli >/dev/null; then
    metainfo=$prefix/share/metainfo/io.github.korvane.korvane.metainfo.xml
    appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 &&
      ! grep -q "^[EWIP]: " "$work/appstream.log" ||
      fail "AppStream metadata: $(cat "$work/appstream.log")"
  fi
  ;;
readonly)
  mount --bind -o ro "$prefix/bin" "$prefix/bin"
  ! touch "$prefix/bin/probe" 2>/dev/null || fail "the program folder is still writable"

  # XDG_CACHE_HOME counts only when absolute; the folders on the way are made.
  while IFS='|' read -r setting expected; do
    if [ "$setting" = "(unset)" ]; then unset XDG_CACHE_HOME; else export XDG_CACHE_HOME=$setting; fi
    expect_export_into "$expected"
    rm -rf "$HOME" "$work/xdg"
  done <<EOT
$work/xdg/deeper|$work/xdg/deeper/korvane/MapsDDS/
(unset)|$HOME/.cache/korvane/MapsDDS/
relative/cache|$HOME/.cache/korvane/MapsDDS/
|$HOME/.cache/korvane/MapsDDS/
EOT

  # A cache folder that cannot be made is named with its own cause.
  echo "in the way" >"$work/blocker"
  export XDG_CACHE_HOME=$work/blocker/cache
  status=0
  "$prefix/bin/korvane-cli" export "$map" >/dev/null 2>"$work/stderr" || status=$?
  [ "$status" = 1 ] || fail "export into an uncreatable cache gave status $status"
  grep -qF "cache folder $XDG_CACHE_HOME/korvane/MapsDDS/: $work/blocker/: Not a directory" \
    "$work/stderr" ||
    fail "the error does not name the cause: $(cat "$work/stderr")"

  # The viewer makes the same per-user folder at start-up.
  export XDG_CACHE_HOME=$work/viewer-cache
  run_viewer_until test -d "$work/viewer-cache/korvane/MapsDDS"
  [ -d "$work/viewer-cache/korvane/MapsDDS" ] || fail "the viewer made no per-user cache"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "ok"
