#!/usr/bin/env bash
# The bash completion the build writes, sourced in bash, against what korvane-cli --help says.
#   completion_test.sh BUILD_DIR
set -euo pipefail
build=$1
script=$build/completion/korvane-cli
cli=$build/bin/korvane-cli

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=/dev/null
source "$script"
[[ $(complete -p korvane-cli) == "complete -F _korvane_cli korvane-cli" ]] ||
  fail "korvane-cli has no completion function"

# Completes the line "korvane-cli WORD..." at its last word; prints the candidates, sorted.
complete_line() {
  COMP_WORDS=(korvane-cli "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _korvane_cli
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

work=$(mktemp -d)
data=$(mktemp -d)
trap 'rm -rf "$work" "$data"' EXIT
mkdir "$work/Maps" "$work/Maps dir" "$work/Maps.zip"
touch "$work/DM-A.ut2" "$work/CTF-B.UT2" "$work/notes.txt" "$work/Pack.ZIP" "$work/Mod.umod" \
  "$work/Old.tar.gz" "$work/DM-C.ut2.uz2" "$work/zip"
# uninstall completes the names of the install records, which the program lists.
export XDG_DATA_HOME=$data PATH=$(dirname "$cli"):$PATH
mkdir -p "$data/korvane/installs"
touch "$data/korvane/installs/DM-A-1a2b3c4d.record" "$data/korvane/installs/Pack-0f0f0f0f.record" \
  "$data/korvane/installs/notes.txt"

# words (| separated) | the candidates
while IFS='|' read -r words expected; do
  IFS=' ' read -r -a argv <<<"${words//@/$work}"
  got=$(complete_line "${argv[@]}")
  [ "$got" = "${expected//@/$work}" ] || fail "'korvane-cli $words': got '$got', expected '$expected'"
done <<'EOT'
ex|export 
export --c|--cache 
export --cache @/M|@/Maps @/Maps dir @/Maps.zip 
list --filter D|
list @/|@/DM-C.ut2.uz2 @/Maps @/Maps dir @/Maps.zip @/Mod.umod @/Old.tar.gz @/Pack.ZIP 
info @/|@/CTF-B.UT2 @/DM-A.ut2 @/Maps @/Maps dir @/Maps.zip 
summary @/|@/CTF-B.UT2 @/DM-A.ut2 @/DM-C.ut2.uz2 @/Maps @/Maps dir @/Maps.zip @/Mod.umod @/Old.tar.gz @/Pack.ZIP 
deps @/P|@/Pack.ZIP 
install --dry-run @/M|@/Maps @/Maps dir @/Maps.zip @/Mod.umod 
list @/O|@/Old.tar.gz 
catalog @/|@/Maps @/Maps dir @/Maps.zip 
export --quality b|best 
export --quality f|fast 
export --quality x|
uninstall P|Pack-0f0f0f0f 
uninstall n|
uninstall --game @/ DM|DM-A-1a2b3c4d 
info -- --j|
catalog --f|--force 
nonsense --j|
--v|--version 
EOT

# Every command and every option of the program's own usage lines is completed.
usage=$("$cli" --help | sed -n 's/^\(usage:\|      \) korvane-cli \([a-z]\+\) \(.*\)$/\2 \3/p')
[ -n "$usage" ] || fail "no usage lines in korvane-cli --help"
commands=$(cut -d' ' -f1 <<<"$usage" | sort | tr '\n' ' ')
first=$(complete_line "")
[ "$first" = "$(printf '%s\n' $commands -h --help --version | sort | tr '\n' ' ')" ] ||
  fail "commands: completed '$first', the help lists '$commands'"
while read -r command rest; do
  options=$(grep -o '\[--[a-z-]\+' <<<"$rest" | tr -d '[' | sort | tr '\n' ' ')
  got=$(complete_line "$command" "--" | tr ' ' '\n' | grep -vx -- '-h\|--help\|--version' |
    sort | tr '\n' ' ' || true)
  # "--" completes to the options that start with it; the common ones are left out above.
  [ "$got" = "$options" ] || fail "$command: completed options '$got', the help lists '$options'"
done <<<"$usage"
echo "ok"
