#!/bin/sh
# zorvane --terminal started from an interactive shell in tmux: Ctrl-Z
# suspends it with the terminal given back, fg brings it back drawn afresh,
# and SIGNAL (TERM or HUP: the connection gone) ends it with the terminal
# given back as it was and the settings written, the status line that H hid
# among them.
#   signals.sh ZORVANE SIGNAL
zorvane=$(realpath "$1")
signal=$2
test_name=terminal.signals
. "$(dirname "$(realpath "$0")")/lib.sh"
reference "$(printf 'text help.txt\nkey x\nkey h\nkey Esc\ntext command.txt')"
settings="$work/.config/zorvane/Zorvane!.ini"
t new-session -d -x 80 -y 25 -s test \
  "env -i PATH='$PATH' HOME='$work' HISTFILE=/dev/null TERM=tmux-256color PS1='ready> ' bash --norc --noprofile -i"
# The shell waits for a command: its prompt is the pane's last line.
prompt() { [ "$(pane_text 0 | grep . | tail -1)" = "ready>" ]; }
eventually prompt || fail "no shell prompt"
keys -l "cd '$work' && XDG_CONFIG_HOME='$work/.config' ./zorvane --terminal NOMOUSE 2>err"
keys Enter
expect_text help.txt 0 0 "the start-up page"
on_main_screen() { [ "$(t display -p -t test:0 '#{alternate_on}')" = 0 ]; }
keys C-z
eventually on_main_screen || fail "Ctrl-Z left the program's screen on"
eventually prompt || fail "no shell prompt after Ctrl-Z"
expect_modes_restored
# The alternate screen comes back empty: fg draws the program's screen afresh.
keys -l "fg"
keys Enter
expect_text help.txt 0 0 "the start-up page after fg"
# H on the graphics screen, taken once the command screen shows after it.
keys x h Escape
expect_text command.txt 0 0 "the command screen"
[ -e "$settings" ] && fail "a settings file before the end"
# The program is the shell's child.
pid=$(pgrep -x -P "$(t display -p -t test:0 '#{pane_pid}')" zorvane)
[ -n "$pid" ] || fail "no program running after fg"
kill -s "$signal" "$pid"
eventually prompt || fail "the program did not end on SIG$signal"
eventually on_main_screen || fail "SIG$signal left the program's screen on"
expect_modes_restored
[ "$(sed -n 9p "$settings" 2>/dev/null | tr -d '\r')" = 1 ] ||
  fail "SIG$signal: the settings file does not keep the status line hidden: $(cat "$settings" 2>&1)"
finish
