#!/bin/sh
# Draws the example graphs with zorvane itself and saves each with S, as a
# user would: NAME.gph and NAME.inf into FOLDER, with NAME-screen.png, the
# screen as S saved it (the script host's dump). The PNGs beside the examples
# are zorvane render's, as the README shows them, so S writes none (NOPNG).
# Each run has a settings folder of its own: the user's settings stay out.
#   examples/make-graphs.sh ZORVANE FOLDER
# To renew the shipped graphs, make them into a scratch folder and copy its
# .gph and .inf files into examples/.
#
# henon: Function D at a = 1.4, b = -0.3 over x and y from -2 to 2 (the
# aspect ratio 1 keeps that window as it is), the 4 x 4 points from -0.3 to
# 0.3 typed in (A's grid is 4 x 4 too), a million iterations each.
# basins: Function A at a = b = 2, c = d = 0.7 (a contraction: eleven
# attractors share the plane) over x from -12 to 12 and y from -9 to 9 (the
# screen's shape), the point (0.1, 0.1) on the stack, 1000 iterations.
# mandelbrot: Function E at a = -0.75, b = 0.1 over -2 to 2 by -1.5 to 1.5,
# the point (0, 0) on the stack, 1000 iterations; J draws the Julia set.
set -e
zorvane=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# window XMIN XMAX YMIN YMAX: W's form on the command screen.
window() {
  printf 'key w\nkey Ctrl+End\ntype %s\nkey Tab Ctrl+End\ntype %s\nkey Tab Ctrl+End\ntype %s\nkey Tab Ctrl+End\ntype %s\nkey Enter\n' "$@"
}
# parameters A B: F's form for the function just picked, its defaults refused.
parameters() {
  printf 'key n\nkey Ctrl+End\ntype %s\nkey Down Ctrl+End\ntype %s\nkey Enter\n' "$@"
}
# parameters4 A B C D: the same with c and d too.
parameters4() {
  printf 'key n\nkey Ctrl+End\ntype %s\nkey Down Ctrl+End\ntype %s\nkey Down Ctrl+End\ntype %s\nkey Down Ctrl+End\ntype %s\nkey Enter\n' "$@"
}
# iterations N: T's form.
iterations() { printf 'key t\nkey Ctrl+End\ntype %s\nkey Enter\n' "$1"; }
# point X Y A|D: one point of P's form, then another or done.
point() { printf 'key Ctrl+End\ntype %s\nkey Tab Ctrl+End\ntype %s\nkey Tab Ctrl+End\ntype %s\nkey Enter\n' "$@"; }
# save NAME: the graphics screen as it is, then S on the command screen under
# that name, then Q.
save() { printf 'png %s-screen.png\nkey Esc\nkey s\nkey Ctrl+End\ntype %s\nkey Enter\nkey Esc\nkey q\n' "$1" "$1"; }

{
  printf 'key x\nkey Esc\nkey g\nkey Ctrl+End\ntype 1\nkey Enter\n'
  printf 'key f\nkey d\n'
  parameters 1.4 -0.3
  window -2 2 -2 2
  iterations 1000000
  printf 'key a\nkey Ctrl+End\ntype 4\nkey Tab Ctrl+End\ntype 4\nkey Enter\n'
  printf 'key p\nkey Ctrl+End\ntype e\nkey Enter\n'
  for x in -0.3 -0.1 0.1 0.3; do
    for y in -0.3 -0.1 0.1 0.3; do
      more=A
      [ "$x$y" = 0.30.3 ] && more=D
      point "$x" "$y" "$more"
    done
  done
  printf 'key i\n'
  save henon
} >henon.script

{
  printf 'key x\nkey Esc\n'
  printf 'key f\nkey e\n'
  parameters -0.75 0.1
  window -2 2 -1.5 1.5
  iterations 1000
  printf 'key p\n'
  point 0 0 D
  printf 'key j\nkey Enter\nkey Esc\n'
  save mandelbrot
} >mandelbrot.script

{
  printf 'key x\nkey Esc\n'
  printf 'key f\nkey a\n'
  parameters4 2 2 0.7 0.7
  window -12 12 -9 9
  iterations 1000
  printf 'key p\n'
  point 0.1 0.1 D
  printf 'key i\n'
  save basins
} >basins.script

for name in henon mandelbrot basins; do
  mkdir "$name"
  (cd "$name" && XDG_CONFIG_HOME="$work/$name/.config" "$zorvane" --script ../$name.script NOPNG >out 2>err) || {
    echo "zorvane could not make $name:"; cat "$name/err"; exit 1; }
  for file in "$name.gph" "$name.inf" "$name-screen.png"; do
    [ -s "$name/$file" ] || { echo "zorvane wrote no $file"; exit 1; }
    cp "$name/$file" "$out/"
  done
done
