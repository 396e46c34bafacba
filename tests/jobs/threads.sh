#!/bin/sh
# The default thread count as a user sees it: on a terminal the progress bar
# of render and lyapunov names the threads that ran; under taskset they are
# the CPUs it allows, and --threads N is N whatever it allows.
binary=$1
source_dir=$2
for tool in taskset script; do
  command -v $tool >/dev/null || { echo "$tool is not installed (util-linux)"; exit 1; }
done
work=$(mktemp -d /tmp/zorvane-threads.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/mandelbrot.inf" "$source_dir/examples/henon.inf" "$work/"
cd "$work" || exit 1
export HOME="$work" XDG_CONFIG_HOME="$work/.config"
failed=0

# The threads the last bar names, the words run on a pseudo-terminal (the bar
# shows on a terminal only) under `taskset -c CPUS`, or as they are for "-".
threads() {
  cpus=$1
  shift
  if [ "$cpus" = - ]; then run="'$binary' $*"; else run="taskset -c $cpus '$binary' $*"; fi
  script -qec "$run" /dev/null </dev/null | tr '\r' '\n' | sed -n 's/.* on \([0-9][0-9]*\) threads* .*/\1/p' | tail -n 1
}
expect() {
  want=$1
  shift
  got=$(threads "$@")
  [ "$got" = "$want" ] || { echo "with taskset -c $*: ${got:-no} threads, not $want"; failed=1; }
}

plane="render mandelbrot.inf --plane a=-2:0.5,b=-1.25:1.25 --size 40x30 --iterations 50 -o plane.png"
# A lyapunov job of as many points as a thread could want: henon's start points.
lyapunov="lyapunov henon.inf --iterations 50 --transient 10"
# The first CPU this test may run on, and the one after it.
first=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
next=$((first + 1))
everywhere=$(threads - "$plane")
[ -n "$everywhere" ] || { echo "render's progress bar names no threads"; exit 1; }
expect 1 "$first" "$plane"
expect 3 "$first" "$plane --threads 3"
expect 1 "$first" "$lyapunov"
# Two CPUs where the test may run on both, no more than the whole process
# may use (a cgroup quota of one CPU makes it one).
if taskset -c "$first,$next" true 2>/dev/null; then
  two=$((everywhere < 2 ? everywhere : 2))
  expect "$two" "$first,$next" "$plane"
fi
exit $failed
