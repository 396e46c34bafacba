#!/bin/sh
# An abnormal end of zorvane on a terminal (tmux): a crash signal (SIGSEGV)
# becomes run-time error 216, reported on the program's screen with its offer
# to save; once answered, the program ends with status 216, the terminal is
# given back as it was and the report stays on its main screen as plain text.
#   crash.sh ZORVANE
zorvane=$(realpath "$1")
test_name=terminal.crash
. "$(dirname "$(realpath "$0")")/lib.sh"
reference 'text help.txt
key x
key Esc
text command.txt'
start 80 25
expect_text help.txt 0 0 "the start-up page"
keys x
keys Escape
expect_text command.txt 0 0 "the command screen"
pid=$(pgrep -x -P "$(t display -p -t test:0 '#{pane_pid}')" zorvane)
[ -n "$pid" ] || fail "no program running"
# The signal comes while the program's thread sleeps, waiting for a key, as
# a fault comes in the program's own code and not in the midst of the host's
# writing to the terminal.
sleeping() { [ "$(sed 's/.*) //' "/proc/$pid/task/$pid/stat" | cut -d' ' -f1)" = S ]; }
eventually sleeping || fail "the program never waits"
kill -s SEGV "$pid"
report='The program is terminating abnormally as a result of runtime
error 216: General Protection fault'
offer='Zorvane! can attempt to save the current graphics screen.
Do you want to do this? (Y/N)'
shows() { pane_text 0 | grep -qxF "$1"; }
shows_all() {
  printf '%s\n' "$1" >lines.txt
  while IFS= read -r line; do shows "$line" || return 1; done <lines.txt
}
eventually shows_all "$report
$offer" || fail "no report with the offer to save"
keys n
expect_exit 216
expect_modes_restored
# On the main screen: the report as text, with no escape sequences left in it.
shows_all "$report
Please report to the programmer these numbers, the version number
of the program, and what you were doing when the error happened." || fail "the report is not left on the terminal"
t capture-pane -p -e -t test:0 | grep -q "$(printf '\033')" && fail "escape sequences in the report"
finish
