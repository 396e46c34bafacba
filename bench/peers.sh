#!/bin/sh
# Function E's parameter plane from the origin (the Mandelbrot set) drawn by
# zorvane render --plane and by Debian's fractalnow: the same region (real
# -2 .. 0.6, imaginary -1.3 .. 1.3), size, iterations and escape radius,
# every pixel computed (fractalnow: no interpolation of quads, no
# anti-aliasing, doubles), on one thread (pinned to one core) and on all.
# Checks that the two agree on the bounded pixels within 0.1 % and prints
# each one's best time of REPEATS runs and the ratio, fractalnow's time over
# zorvane's (above 1: zorvane is the faster). Goals: at least 3 on one
# thread, above 1 on all threads.
#   sh bench/peers.sh ZORVANE SOURCE_DIR   (make bench-peers)
# PEER_SIZE (default 2048), PEER_ITERATIONS (1000), PEER_REPEATS (3) and
# PEER_CORE (the core of the one-thread runs, default 0) change the run.
zorvane=$(realpath "$1") || exit 1
source_dir=$(realpath "$2") || exit 1
size=${PEER_SIZE:-2048}
iterations=${PEER_ITERATIONS:-1000}
repeats=${PEER_REPEATS:-3}
core=${PEER_CORE:-0}
radius=1e4
"$source_dir/tools/install-deps" fractalnow imagemagick || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/mandelbrot.inf" "$work/"
cd "$work" || exit 1
# A settings file of the run's own, away from the user's.
export HOME="$work" XDG_CONFIG_HOME="$work/.config"

# The same plane for fractalnow: its centre and spans, bounded pixels white,
# escaped ones black.
printf 'F075\nMANDELBROT\n-0.7 0 2.6 2.6\n%s %s\n' "$radius" "$iterations" >plane.frac
printf 'R075\n1 0xFFFFFF\nITERATIONCOUNT\nDISCRETE\nIDENTITY\n1 0\n0 0x0 1 0x0\n' >plane.rend

now() { date +%s.%N; }
# best_time COMMAND...: the shortest wall time of `repeats` runs, in seconds.
best_time() {
  best=""
  i=0
  while [ "$i" -lt "$repeats" ]; do
    start=$(now)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(now)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b) b = t; print b }')
    i=$((i + 1))
  done
  echo "$best"
}
all=$(nproc)
echo "Mandelbrot plane ${size}x${size}, $iterations iterations, escape radius $radius, best of $repeats"
"$zorvane" --version | sed -n 2p
for threads in 1 "$all"; do
  pin=""
  [ "$threads" = 1 ] && pin="taskset -c $core"
  z=$(best_time $pin "$zorvane" render mandelbrot.inf --plane a=-2:0.6,b=-1.3:1.3 --size "${size}x${size}" \
    --iterations "$iterations" --escape "$radius" --threads "$threads" -o zorvane.png) || exit 1
  f=$(best_time $pin fractalnow -q -f plane.frac -r plane.rend -x "$size" -y "$size" -i 1 -a none -l double \
    -j "$threads" -o fractalnow.ppm) || exit 1
  awk -v t="$threads" -v z="$z" -v f="$f" \
    'BEGIN { printf "%2d thread(s): zorvane %.3f s, fractalnow %.3f s, fractalnow / zorvane %.2f\n", t, z, f, f / z }'
done

# Bounded pixels: white in both pictures, everything else black.
convert zorvane.png -fill black +opaque white zorvane.pbm
convert fractalnow.ppm -fill black +opaque white fractalnow.pbm
bounded=$(convert zorvane.pbm -format '%[fx:round(mean*w*h)]' info:)
differing=$(compare -metric AE zorvane.pbm fractalnow.pbm null: 2>&1)
awk -v b="$bounded" -v d="$differing" 'BEGIN {
  printf "bounded pixels: %d in zorvane'"'"'s picture, %d differ from fractalnow'"'"'s (%.4f %%)\n", b, d, (b > 0 ? 100 * d / b : 0)
  exit !(b > 0 && d <= 0.001 * b) }' || { echo "FAILED: the two planes differ on more than 0.1 % of the bounded pixels"; exit 1; }
