#!/bin/sh
# Strips of a parameter plane and of an orbit diagram rendered as separate
# jobs by GNU parallel, as a user spreads them over machines, then stitched:
# each must be the one render's picture byte for byte.
binary=$1
source_dir=$2
command -v parallel >/dev/null || { echo "GNU parallel is not installed (make deps installs it)"; exit 1; }
work=$(mktemp -d /tmp/zorvane-strips.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/henon.inf" "$source_dir/examples/mandelbrot.inf" "$work/"
cd "$work" || exit 1
# A settings file of the run's own, away from the user's.
export HOME="$work" XDG_CONFIG_HOME="$work/.config"
check() {
  name=$1
  shift
  "$binary" render "$@" -o "$name-one.png" || { echo "$name: the one render failed"; exit 1; }
  parallel --will-cite -j 3 "$binary" render "$@" --tile {}/5 -o "$name-strip{}.png" ::: 0 1 2 3 4 ||
    { echo "$name: a strip failed"; exit 1; }
  "$binary" stitch "$name-whole.png" "$name"-strip*.png || { echo "$name: stitch failed"; exit 1; }
  cmp "$name-one.png" "$name-whole.png" || { echo "$name: the stitched strips are not the one render's picture"; exit 1; }
}
check plane mandelbrot.inf --plane a=-2:0.5,b=-1.25:1.25 --size 97x61 --iterations 200
check lyapunov henon.inf --plane a=0:1.5,b=-0.5:0.5 --size 43x20 --iterations 300 --colour lyapunov
check diagram henon.inf --orbit-diagram a=0:1.4 --size 83x40 --iterations 100 --transient 100 --density
