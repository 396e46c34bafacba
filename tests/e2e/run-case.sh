#!/bin/sh
# run-case.sh [--update] BINARY CASE
# Runs one end-to-end case in a fresh folder: BINARY --script script [CASE/words]
# with CASE/script copied there, or BINARY with the words of CASE/args. The
# files of CASE/files/ (a fixture folder's contents) are copied there too. Then it
# compares the exit status with CASE/status (0 when missing), each file of
# CASE/expected/ with the dump of the same path, and CASE/stdout and
# CASE/stderr (when present) with what the run printed; the files named in
# CASE/produces must exist. CASE/env holds NAME=value lines for the run's
# environment (values without blanks).
# The run's folder is /tmp/zorvane-case.XXXXXX with six random characters:
# a text dump that shows it (the picker's path, an editor's title) is compared
# with that path written as /tmp/zorvane-case.XXXXXX (or upper-cased as the
# program upper-cases it), so the expected screens keep their layout.
# With --update (or ZORVANE_UPDATE_EXPECTED=1 in the environment, which
# `make update-expected` sets for every case) the case is not compared: what
# the run made is written over the case's expected files, stdout, stderr and
# status, and a dump of the script that is neither expected nor in
# CASE/produces becomes an expected file, so that `git diff` shows the change.
update=${ZORVANE_UPDATE_EXPECTED:-0}
[ "$1" = --update ] && { update=1; shift; }
binary=$1
case_dir=$2
work=$(mktemp -d /tmp/zorvane-case.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# Scripted runs need no display; a run without a script must say it has none.
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
words=""
[ -f "$case_dir/words" ] && words=$(cat "$case_dir/words")
[ -f "$case_dir/script" ] && cp "$case_dir/script" script
[ -d "$case_dir/files" ] && cp -R "$case_dir/files/." .
if [ -f "$case_dir/env" ]; then
  while read -r assignment; do export "$assignment"; done <"$case_dir/env"
fi
# The program runs from a link in the case's folder, so that the program's
# folder is the case's own; its settings folder is the case's too, so the
# settings of the user who runs the tests never enter a case.
ln -s "$binary" "$(basename "$binary")"
export XDG_CONFIG_HOME="$work/.config"
binary="$work/$(basename "$binary")"
if [ -f "$case_dir/args" ]; then set -- $(cat "$case_dir/args"); else set -- --script script $words; fi
"$binary" "$@" >stdout 2>stderr </dev/null
status=$?
# What a dump file is once the run's folder in it is written as the placeholder.
as_expected() {
  case $1 in
    *.txt)
      upper_work=$(printf '%s' "$work" | tr a-z A-Z)
      sed -e "s|$work|/tmp/zorvane-case.XXXXXX|g" -e "s|$upper_work|/TMP/ZORVANE-CASE.XXXXXX|g" "$1" ;;
    *) cat "$1" ;;
  esac
}
if [ "$update" = 1 ]; then
  if [ "$status" = 0 ]; then rm -f "$case_dir/status"; else echo "$status" >"$case_dir/status"; fi
  for out in stdout stderr; do
    [ -f "$case_dir/$out" ] && cp "$out" "$case_dir/$out"
  done
  new=""
  [ -f "$case_dir/script" ] && new=$(sed -n 's/^\(text\|png\|state\) \([^ ]*\).*/\2/p' "$case_dir/script")
  failed=0
  for name in $new; do
    grep -Fxq -- "$name" "$case_dir/produces" 2>/dev/null && continue
    [ -f "$name" ] || { echo "no dump $name"; failed=1; continue; }
    mkdir -p "$case_dir/expected/$(dirname "$name")" && touch "$case_dir/expected/$name"
  done
  if [ -d "$case_dir/expected" ]; then
    for name in $(cd "$case_dir/expected" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); do
      if [ -f "$name" ]; then as_expected "$name" >"$case_dir/expected/$name"
      else echo "no dump $name"; failed=1; fi
    done
  fi
  exit $failed
fi
expected_status=0
[ -f "$case_dir/status" ] && expected_status=$(cat "$case_dir/status")
failed=0
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"; cat stderr; failed=1
fi
for out in stdout stderr; do
  if [ -f "$case_dir/$out" ] && ! diff -u "$case_dir/$out" "$out"; then failed=1; fi
done
# Dumps whose bytes are not compared (pictures) must at least be there.
if [ -f "$case_dir/produces" ]; then
  for name in $(cat "$case_dir/produces"); do
    [ -s "$name" ] || { echo "no dump $name"; failed=1; }
  done
fi
# An expected file in a folder is the file of that path in the run's folder
# (.config/zorvane/Zorvane!.ini: the settings file the run wrote).
if [ -d "$case_dir/expected" ]; then
  for name in $(cd "$case_dir/expected" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); do
    want="$case_dir/expected/$name"
    if [ ! -f "$name" ]; then echo "no dump $name"; failed=1; continue; fi
    case $name in
      *.txt) as_expected "$name" >"$name.seen"; diff -u "$want" "$name.seen" || failed=1 ;;
      *) diff -u "$want" "$name" || failed=1 ;;
    esac
  done
fi
exit $failed
