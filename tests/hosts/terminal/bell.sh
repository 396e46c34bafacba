#!/bin/sh
# The speaker in zorvane on a terminal (tmux): Enter on the graphics screen
# beeps, and the pane rings its bell; with the word NOSOUND it does not
# (looked at once the screen after it shows: the bell would have come first).
#   bell.sh ZORVANE
zorvane=$(realpath "$1")
test_name=terminal.bell
. "$(dirname "$(realpath "$0")")/lib.sh"
reference 'text help.txt
key x
key Esc
text command.txt'
# tmux marks the window of a detached session that rang its bell.
rang() { [ "$(t display -p -t test:0 '#{window_bell_flag}')" = 1 ]; }
beep() {
  expect_text help.txt 0 0 "the start-up page"
  rang && fail "a bell before any tone"
  keys x
  keys Enter
}

start 80 25
beep
eventually rang || fail "no bell for the beep"
keys q
expect_exit 0

# The second run in a session of its own on the same server.
t rename-session -t test sound
rm -f status
start 80 25 -- NOMOUSE NOSOUND
beep
keys Escape
expect_text command.txt 0 0 "the command screen after the beep"
rang && fail "a bell with NOSOUND"
keys q
expect_exit 0
finish
