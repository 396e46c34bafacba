#!/bin/sh
# Measures the window host on a virtual X display (not a test: it prints):
# the processor time of a waiting program, the frames presented while one
# computes, and how long a key takes to reach a computing program.
#   measure.sh PC_DEMO
demo=$(realpath "$1")
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
DISPLAY=:$(cat display)
export DISPLAY
send() { xdotool type --delay 10 "$1"; xdotool key Return; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

ZORVANE_WINDOW_STATS=$work/stats "$demo" echo >out 2>err &
pid=$!
wid=$(timeout 10 xdotool search --sync --name '^pc_demo$' | head -1)
xdotool windowfocus --sync "$wid"
sleep 1

cpu_while_waiting() {
  t0=$(ticks $pid); sleep 10; t1=$(ticks $pid)
  echo "$1: $(echo "scale=2; ($t1 - $t0) * 100 / $hz / 10" | bc) % of one core"
}
cpu_while_waiting "waiting, text mode, cursor blinking"
send "graph 9 2"
sleep 0.5
cpu_while_waiting "waiting, graphics mode"

for i in 1 2 3 4 5; do
  send "busyclock"
  sleep 0.5
  # Milliseconds of the local day, as the machine's clock tells them.
  sent=$(date +'%-H %-M %-S %N' | awk '{print (($1 * 60 + $2) * 60 + $3) * 1000 + int($4 / 1000000)}')
  xdotool key Return
  sleep 0.3
  seen=$(sed -n 's/^key at //p' out | tail -1)
  echo "key $i reached the computing program $(( seen - sent )) ms after xdotool was started"
done
send "exit 0"
wait $pid
echo "longest time between two deliveries of input while computing: $(sed -n 's/^max_busy_gap_ms //p' stats) ms"

# Frames while a program computes and draws all the time.
ZORVANE_WINDOW_STATS=$work/stats "$demo" echo >out 2>err &
pid=$!
wid=$(timeout 10 xdotool search --sync --name '^pc_demo$' | head -1)
xdotool windowfocus --sync "$wid"
send "graph 9 2"
send "spin"
sleep 5
xdotool key Return
send "exit 0"
wait $pid
busy_frames=$(sed -n 's/^busy_frames //p' stats)
busy_seconds=$(sed -n 's/^busy_seconds //p' stats)
echo "while computing and drawing: $busy_frames frames in $busy_seconds s = $(echo "scale=1; $busy_frames / $busy_seconds" | bc) a second"
