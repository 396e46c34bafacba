#!/bin/sh
# Measures the window host on a virtual X display (not a test: it prints):
# the processor time of a waiting program, the frames presented while one
# computes, and how long a key takes to reach a computing program.
#   measure.sh PC_DEMO
# Its sleeps are the spans it measures over, or give the program time to
# settle before a measurement: they make numbers, not pass or fail.
demo=$(realpath "$1")
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
# A display of its own (Xvfb takes a free number), told once it accepts clients.
mkfifo display.fifo
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.fifo 2>/dev/null &
xvfb_pid=$!
read -r display_number <display.fifo
DISPLAY=:$display_number
export DISPLAY
send() { xdotool type --delay 10 "$1"; xdotool key Return; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# The window of the process started last.
window_of() {
  until wid=$(xdotool search --all --onlyvisible --pid "$1" --name '^pc_demo$' 2>/dev/null | head -1); [ -n "$wid" ]; do
    sleep 0.05  # the pace of looking again
  done
  xdotool windowfocus --sync "$wid"
}

ZORVANE_WINDOW_STATS=$work/stats "$demo" echo >out 2>err &
pid=$!
window_of $pid
# Start-up's own work is not the waiting program's.
sleep 1

cpu_while_waiting() {
  # Ten seconds of the waiting program's processor time.
  t0=$(ticks $pid); sleep 10; t1=$(ticks $pid)
  echo "$1: $(echo "scale=2; ($t1 - $t0) * 100 / $hz / 10" | bc) % of one core"
}
cpu_while_waiting "waiting, text mode, cursor blinking"
send "graph 9 2"
sleep 0.5  # the switch to graphics is not waiting
cpu_while_waiting "waiting, graphics mode"

for i in 1 2 3 4 5; do
  send "busyclock"
  sleep 0.5  # the program is computing by then
  # Milliseconds of the local day, as the machine's clock tells them.
  sent=$(date +'%-H %-M %-S %N' | awk '{print (($1 * 60 + $2) * 60 + $3) * 1000 + int($4 / 1000000)}')
  xdotool key Return
  sleep 0.3  # the program has told the time by then, unless a key takes longer
  seen=$(sed -n 's/^key at //p' out | tail -1)
  echo "key $i reached the computing program $(( seen - sent )) ms after xdotool was started"
done
send "exit 0"
wait $pid
echo "longest time between two deliveries of input while computing: $(sed -n 's/^max_busy_gap_ms //p' stats) ms"

# Frames while a program computes and draws all the time.
ZORVANE_WINDOW_STATS=$work/stats "$demo" echo >out 2>err &
pid=$!
window_of $pid
send "graph 9 2"
send "spin"
sleep 5  # five seconds of computing and drawing
xdotool key Return
send "exit 0"
wait $pid
busy_frames=$(sed -n 's/^busy_frames //p' stats)
busy_seconds=$(sed -n 's/^busy_seconds //p' stats)
echo "while computing and drawing: $busy_frames frames in $busy_seconds s = $(echo "scale=1; $busy_frames / $busy_seconds" | bc) a second"
