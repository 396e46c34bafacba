#!/bin/sh
# The example graphs, opened with R as the README says: every information
# file of examples/ has its graph file beside it, both the very files that
# examples/make-graphs.sh has S write today, and R in a copy of the folder
# opens each, the graphics screen then showing the picture that S saved.
#   open-examples.sh ZORVANE SOURCE_DIR
binary=$(realpath "$1")
source_dir=$(realpath "$2")
work=$(mktemp -d /tmp/zorvane-examples.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

sh "$source_dir/examples/make-graphs.sh" "$binary" "$work/made" || { echo "make-graphs.sh failed"; exit 1; }
names=$(cd "$source_dir/examples" && ls ./*.inf | sed 's|^\./||; s|\.inf$||')
[ -n "$names" ] || { echo "no information file in examples/"; exit 1; }
for name in $names; do
  [ -f "$source_dir/examples/$name.gph" ] || { fail "examples/$name.inf has no $name.gph beside it"; continue; }
  for file in "$name.gph" "$name.inf"; do
    [ -f "$work/made/$file" ] || { fail "make-graphs.sh makes no $file"; continue; }
    cmp -s "$source_dir/examples/$file" "$work/made/$file" ||
      fail "examples/$file is not what S saves now: renew it with examples/make-graphs.sh"
  done
done

# The folder as a user has it (the checkout's examples/, or the installed
# one), the program started there: R, the name typed in the picker, Escape
# to the graphics screen.
cp -R "$source_dir/examples" "$work/examples"
cd "$work/examples" || exit 1
{
  printf 'key x\nkey Esc\n'
  for name in $names; do printf 'key r\ntype %s.gph\nkey Enter\ntext %s-after-r.txt\nkey Esc\npng %s-opened.png\nkey Esc\n' \
    "$name" "$name" "$name"; done
  printf 'key q\n'
} >"$work/open.script"
XDG_CONFIG_HOME="$work/config" "$binary" --script "$work/open.script" >"$work/out" 2>"$work/err" </dev/null ||
  fail "the run ended with status $?: $(cat "$work/err")"
for name in $names; do
  if grep -q "Error" "$name-after-r.txt"; then
    fail "R on $name.gph says:"; grep -v '^ *$' "$name-after-r.txt"
  fi
  cmp -s "$name-opened.png" "$work/made/$name-screen.png" ||
    fail "after R on $name.gph the graphics screen is not the picture that S saved"
done
exit $failed
