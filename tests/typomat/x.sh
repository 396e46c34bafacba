#!/bin/sh
# Typomat against a real X server: it finds the keyboard extension and sends
# the repeat request without an error (Xvfb takes it but does not apply it);
# without a display or a console it says it found no extended keyboard.
#   x.sh TYPOMAT
typomat=$(realpath "$1")
test_name=typomat.x
. "$(dirname "$(realpath "$0")")/../hosts/window/lib.sh"
for args in "0 0" "3 31" "\$3 \$1F"; do
  # shellcheck disable=SC2086
  "$typomat" $args </dev/null >out 2>err
  status=$?
  [ "$status" = 0 ] || fail "typomat $args: exit status $status"
  [ -s out ] && fail "typomat $args wrote: $(cat out)"
  [ -s err ] && fail "typomat $args: $(cat err)"
done
env -u DISPLAY "$typomat" 0 0 </dev/null >out 2>err
grep -q "^An extended keyboard is not detected.$" out || fail "no display, no console: $(cat out)"
env -u DISPLAY "$typomat" </dev/null >out 2>err
grep -q "^Usage: Typomat DE RR$" out || fail "bare typomat: $(cat out)"
grep -q "not detected" out && fail "bare typomat looked at the keyboard"
finish
