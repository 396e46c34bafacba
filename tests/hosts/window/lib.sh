# What the window tests share: a work folder, a virtual X display of their
# own, the program in its window, screenshots and their pixels.
# Sourced by run.sh and zorvane.sh; sets work, DISPLAY, wid, app_pid.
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

# A display of its own, whatever number is free.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display 2>xvfb.log &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
[ -s display ] || { echo "Xvfb did not start:"; cat xvfb.log; exit 1; }
DISPLAY=:$(cat display)
export DISPLAY
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# start_window PROGRAM TITLE [ARGS...]: the program's window, at 0,0 and focused.
start_window() {
  program=$1
  title=$2
  shift 2
  "$program" "$@" >out 2>err &
  app_pid=$!
  wid=$(timeout 10 xdotool search --sync --name "^$title\$" | head -1)
  [ -n "$wid" ] || { echo "no window"; cat err; exit 1; }
  xdotool windowmove "$wid" 0 0
  xdotool windowfocus --sync "$wid"
}

shot() { sleep 0.3; import -window "$wid" "$1"; }
# The colour of one pixel of a picture, as RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'; }
expect_pixel() {
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: pixel $2,$3 of $1 is $got, expected $4"
}
# A text screen shot of the 640 x 480 window against the script host's picture.
expect_text_screen() {
  convert "$1" -sample '640x400!' "$1.sampled.png"
  diff_pixels=$(compare -metric AE "$1.sampled.png" "$2" null: 2>&1)
  [ "$diff_pixels" = "0" ] || fail "$3: the screen differs from the machine's in $diff_pixels pixels"
}
# Waits up to 5 s for the program to end; its exit status must be $1.
expect_exit() {
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then
    fail "the program did not end"
  else
    wait "$app_pid"
    status=$?
    app_pid=""
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
  fi
}
finish() {
  if [ "$failed" != 0 ]; then
    echo "--- what the program wrote:"; cat out; echo "--- its errors:"; cat err
    mkdir -p /tmp/window-test-failure && cp ./*.png out err /tmp/window-test-failure/ 2>/dev/null
    echo "(screenshots kept in /tmp/window-test-failure)"
  fi
  exit $failed
}
