# What the window tests share: a work folder, a virtual X display of their
# own, the program in its window, screenshots and their pixels.
# Sourced by run.sh, zorvane.sh and x.sh once they have set test_name; sets
# work, DISPLAY, wid, app_pid.
#
# No step waits for a time: each waits for its effect (a line the program
# wrote, a picture the window shows, the program's end), however slow or busy
# the machine is. A wait gives up only after patience_s without the effect,
# so that a broken program is reported with its screenshots rather than hung;
# once a check has failed, later ones give up after 5 s (they only add to the
# report of a run that failed already). The test's TIMEOUT in
# tests/CMakeLists.txt bounds the whole run.
patience_s=${WINDOW_TEST_PATIENCE_S:-90}
work=$(mktemp -d)
app_pid=""
xvfb_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# eventually CHECK [ARGS...]: runs CHECK until it succeeds; false when it has
# not within patience_s (5 s once a check has failed).
eventually() {
  if [ "$failed" = 0 ]; then deadline=$(($(date +%s) + patience_s)); else deadline=$(($(date +%s) + 5)); fi
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    # The pace of looking again; the loop ends on the effect, not on a time.
    sleep 0.05
  done
}

# A display of its own: with -displayfd Xvfb takes the first display number
# whose lock it can create, so tests started together never share one, and it
# writes the number once it accepts clients. -noreset: the server stays as it
# is when its last client leaves (typomat's runs come and go).
mkfifo display.fifo
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>display.fifo 2>xvfb.log &
xvfb_pid=$!
read -r display_number <display.fifo
[ -n "$display_number" ] || { echo "Xvfb did not start:"; cat xvfb.log; exit 1; }
DISPLAY=:$display_number
export DISPLAY
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# start_window PROGRAM TITLE [ARGS...]: the program's window, at 0,0 and
# focused: the viewable window of that title of the process started here
# (the window host gives the title to the window that stays).
start_window() {
  program=$1
  title=$2
  shift 2
  "$program" "$@" >out 2>err &
  app_pid=$!
  eventually window_shown || { echo "no window of process $app_pid"; cat err; exit 1; }
  xdotool windowmove "$wid" 0 0
  xdotool windowfocus --sync "$wid"
}
window_shown() {
  kill -0 "$app_pid" 2>/dev/null || { echo "the program ended without a window:"; cat err; exit 1; }
  wid=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$title\$" 2>/dev/null | head -1)
  [ -n "$wid" ]
}

# shows FILE CHECK [ARGS...]: a screenshot of the window into FILE, then CHECK FILE ARGS.
# A shot that has not come in 30 s is taken again: import can stall on a
# window that changes under it, however long it is given.
shows() {
  file=$1
  check=$2
  shift 2
  timeout 30 import -window "$wid" "$file" 2>/dev/null && "$check" "$file" "$@"
}
# The colour of one pixel of a picture, as RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'; }
# pixels_are FILE "X Y RRGGBB"...: whether each pixel has its colour; $mismatch tells which do not.
pixels_are() {
  file=$1
  shift
  mismatch=""
  for spot in "$@"; do
    x=${spot%% *} y=${spot#* } want=${spot##* }
    y=${y%% *}
    got=$(pixel "$file" "$x" "$y")
    [ "$got" = "$want" ] || mismatch="$mismatch; pixel $x,$y is $got, expected $want"
  done
  [ -z "$mismatch" ]
}
# expect_pixels FILE WHAT "X Y RRGGBB"...: waits for a picture with each pixel in its colour.
expect_pixels() {
  file=$1
  what=$2
  shift 2
  eventually shows "$file" pixels_are "$@" || fail "$what: in $file$mismatch"
}
# same_text_screen FILE REF: whether a shot of the 640 x 480 window is the
# script host's picture REF, rows stretched to 4:3.
same_text_screen() {
  convert "$1" -sample '640x400!' "$1.sampled.png"
  diff_pixels=$(compare -metric AE "$1.sampled.png" "$2" null: 2>&1)
  [ "$diff_pixels" = "0" ]
}
# expect_text_screen FILE REF WHAT: waits for the window to show the machine's picture.
expect_text_screen() {
  eventually shows "$1" same_text_screen "$2" ||
    fail "$3: the screen differs from the machine's in $diff_pixels pixels"
}
# Waits for the program to end; its exit status must be $1.
expect_exit() {
  if eventually app_ended; then
    wait "$app_pid"
    status=$?
    app_pid=""
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
  else
    fail "the program did not end"
  fi
}
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# Keeps what a failed run saw in a folder of its own: under
# ZORVANE_TEST_FAILURES (the build tree's, set by CTest), named by the test.
finish() {
  if [ "$failed" != 0 ]; then
    echo "--- what the program wrote:"; cat out 2>/dev/null; echo "--- its errors:"; cat err 2>/dev/null
    base=${ZORVANE_TEST_FAILURES:-${TMPDIR:-/tmp}}
    mkdir -p "$base" && keep=$(mktemp -d "$base/$test_name.XXXXXX") &&
      cp ./*.png out err xvfb.log "$keep/" 2>/dev/null
    echo "(screenshots kept in $keep)"
  fi
  exit $failed
}

# For the pc_demo tests, whose program echoes what it carries out on its
# standard output (the file out). A command line, typed at xdotool's own pace between keys (the program takes
# them whenever it reads: it need not keep up).
send() { xdotool type --delay 10 "$1"; xdotool key Return; }
# expect LINE: waits for a line the program wrote (a basic regular expression
# of the whole line or its start), after the line the last expect found.
seen=0
expect() {
  eventually written "$1" || { fail "the program did not write '$1'"; return 1; }
}
written() {
  at=$(tail -n +$((seen + 1)) out | grep -n -m 1 "^$1" | cut -d: -f1)
  [ -n "$at" ] && seen=$((seen + at))
}
