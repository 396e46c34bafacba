# What the terminal tests share: a work folder, a tmux server of their own on
# a socket in it, the program in a pane of a given size, the pane's cells.
# Sourced once test_name is set (and columns and rows for pictures); sets work.
#
# No step waits for a time: each waits for its effect (a screen the pane
# shows, the program's end), however slow or busy the machine is. A wait
# gives up only after patience_s without the effect, so that a broken program
# is reported with what its pane showed rather than hung; once a check has
# failed, later ones give up after 5 s. The test's TIMEOUT bounds the run.
patience_s=${TERMINAL_TEST_PATIENCE_S:-90}
work=$(mktemp -d)
# Characters, not bytes, for cutting the pane's lines.
export LC_ALL=C.UTF-8
t() { tmux -S "$work/tmux.sock" -f /dev/null "$@"; }
cleanup() {
  t kill-server 2>/dev/null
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

# The settings of the user who runs the tests stay out of it; the program
# runs from a link here, so that its settings file is this folder's.
export XDG_CONFIG_HOME="$work/.config"
ln -s "$zorvane" zorvane

# reference SCRIPT: the script host's dumps of the same run, into this folder.
reference() {
  printf '%s\n' "$1" >ref.script
  ./zorvane --script ref.script NOMOUSE >/dev/null 2>&1
  rm -f Zorvane!.ini
}

# start COLUMNS ROWS [ENV=VALUE...] [-- WORDS...]: the program on a terminal
# of that size, in tmux's window 0, with the words (NOMOUSE unless given).
# Its shell keeps the terminal's settings (stty) from before and after it,
# writes the exit status and then stays, for the pane's modes to be read as
# the program left them.
start() {
  columns=$1
  rows=$2
  shift 2
  environment=
  while [ $# -gt 0 ] && [ "$1" != -- ]; do environment="$environment $1"; shift; done
  [ "$1" = -- ] && shift || set -- NOMOUSE
  t new-session -d -x "$columns" -y "$rows" -s test \
    "cd '$work' && stty -g >stty.before && env $environment ./zorvane --terminal $* 2>err; code=\$?; stty -g >stty.after; echo \$code >status; exec cat"
}
keys() { t send-keys -t test:0 "$@"; }

# The pane's text, one line a row (tmux leaves out the blanks at a line's end).
pane_text() { t capture-pane -p -t "test:$1"; }
# region LEFT TOP: the 80 x 25 cells from there, blanks at the lines' ends left out.
region() {
  pane_text 0 | sed -n "$(($2 + 1)),$(($2 + 25))p" | sed -e "s/^.\{0,$1\}//" -e 's/^\(.\{80\}\).*/\1/' -e 's/ *$//'
}
# shows_text REF LEFT TOP: whether the pane shows the script host's text dump there.
shows_text() {
  sed 's/ *$//' "$1" >"$1.trimmed"
  region "$2" "$3" >seen.txt
  [ "$(pane_text 0 | grep -c .)" = "$(grep -c . "$1.trimmed")" ] && cmp -s seen.txt "$1.trimmed"
}
# expect_text REF LEFT TOP WHAT
expect_text() {
  eventually shows_text "$1" "$2" "$3" || {
    fail "$4: the pane differs from $1 at $2,$3:"
    diff "$1.trimmed" seen.txt | head -20
  }
}
# Where the text screen goes on a terminal of COLUMNS x ROWS.
text_left() { echo $((($1 - 80) / 2)); }
text_top() { echo $((($1 - 25) / 2)); }

# The symbols of the graphics screen's pictures (ZORVANE_PICTURES=symbols).
symbols=$(sed -n 's/.*kPictureSymbols = "\(.*\)";/\1/p' "$(dirname "$(realpath "$0")")/../../../hosts/terminal/include/terminal/picture.h")
# drawn_by_chafa PNG: libchafa's command draws the script host's picture in
# the same cells of a window of the same size (tmux's window 1), each row in
# its place: the largest 4:3 area of the pane in cells twice as high as wide
# (8 columns for 3 rows), centred.
drawn_by_chafa() {
  picture_rows=$rows
  picture_columns=$(((rows * 16 + 3) / 6))
  picture_left=$(((columns - picture_columns) / 2))
  chafa --format symbols --symbols "$symbols" --size "${picture_columns}x$picture_rows" --stretch --colors full \
    --dither none --preprocess off --work 5 "$1" |
    awk -v left="$picture_left" '{ printf "\033[%d;%dH%s", NR, left + 1, $0 }' >"$1.ansi"
  t kill-window -t test:1 2>/dev/null
  t new-window -d -t test:1 "printf '\033[?25l'; cat '$work/$1.ansi'; exec cat"
}
cells() { t capture-pane -p -e -t "test:$1"; }
# The picture's rows but its top one, which the status line's text covers.
same_cells() {
  cells 0 | sed 1d >seen.ansi
  cells 1 | sed 1d >want.ansi
  [ -s want.ansi ] && cmp -s seen.ansi want.ansi
}
# expect_picture PNG WHAT: the program's pane shows the cells libchafa draws
# for PNG, the status line aside.
expect_picture() {
  drawn_by_chafa "$1"
  eventually same_cells || {
    fail "$2: the pane's cells differ from libchafa's"
    diff want.ansi seen.ansi | head -10 | cut -c1-200
  }
}

# press_each KEY...: each key once the pane has changed for the one before
# (a key that changes nothing on the screen fails).
press_each() {
  for key in "$@"; do
    cells 0 >before.ansi
    keys "$key"
    changed() { cells 0 >now.ansi; ! cmp -s before.ansi now.ansi; }
    eventually changed || fail "$key did not change the pane"
  done
}

# Waits for the program to end; its exit status must be $1.
ended() { [ -s status ]; }
expect_exit() {
  if eventually ended; then
    status=$(cat status)
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
  else
    fail "the program did not end"
  fi
}
# The pane's modes as a terminal starts: the main screen, the cursor shown,
# no mouse reports, lines wrapping, the keypad as it was.
modes() {
  t display -p -t test:0 \
    '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_all_flag} #{mouse_button_flag} #{mouse_sgr_flag} #{wrap_flag} #{keypad_flag} #{keypad_cursor_flag}'
}
expect_modes_restored() {
  seen_modes=$(modes)
  [ "$seen_modes" = "0 1 0 0 0 0 1 0 0" ] || fail "the pane's modes after the end: $seen_modes"
  if [ -s stty.before ] && ! cmp -s stty.before stty.after; then
    fail "the terminal's settings after the end: $(cat stty.after), before: $(cat stty.before)"
  fi
}

finish() {
  if [ "$failed" != 0 ]; then
    echo "--- the pane:"; pane_text 0
    echo "--- the program's errors:"; cat err 2>/dev/null
  fi
  exit $failed
}
