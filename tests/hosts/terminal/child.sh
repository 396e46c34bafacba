#!/bin/sh
# Child programs in zorvane on a terminal of COLUMNS x ROWS (tmux), inside
# the machine's terminal as in the window, as the script host's dumps show
# them: O from the graphics screen, the "Shell to DOS" box and the shell's
# prompt on row 14, a command typed to it and its answer, exit and a key back
# to the picture as it was; then E with an external editor (named in the
# settings) that shows a screen of its own and adds the line typed to the
# file, and the command screen with the file's function in use.
#   child.sh ZORVANE COLUMNS ROWS
zorvane=$(realpath "$1")
columns=$2
rows=$3
test_name=terminal.child
. "$(dirname "$(realpath "$0")")/lib.sh"
cat >shell.sh <<'END'
#!/bin/sh
unset ENV
PS1='C> ' exec /bin/sh
END
cat >ed.sh <<'END'
#!/bin/sh
printf '\033[2J\033[HEditing %s\r\nA line to add: ' "$1"
read -r line
printf '%s\r\n' "$line" >>"$1"
END
chmod +x shell.sh ed.sh
export COMSPEC=./shell.sh
# The settings name the editor, for both runs.
settings() {
  mkdir -p .config/zorvane
  printf '%s\r\n' 7 3 15 ' 1.3333333333E+00' Y ZORVANE!.FRM ./ed.sh 14 0 Y >.config/zorvane/Zorvane!.ini
}
settings
command='echo $((6 * 7)); PS1=E$((2 + 3))"> "'
reference "text help.txt
key x
png start.png
key Right Up
png graphics.png
key o
wait C>
text box.txt
type $command
key Enter
wait E5>
text shell.txt
type exit
key Enter
wait Returning to Zorvane!
text back.txt
key x
key Esc
text command.txt
key e
text picker.txt
type t
text name.txt
key Enter
wait A line to add:
text editor.txt
type a = 3
key Enter
wait (user function)
text edited.txt
key q"
# The reference's settings and file are not the run's.
rm -rf .config
settings

left=$(text_left "$columns")
top=$(text_top "$rows")
start "$columns" "$rows" ZORVANE_PICTURES=symbols COLORTERM=truecolor
expect_text help.txt "$left" "$top" "the start-up page"
keys x
expect_picture start.png "the graphics screen"
# The cursor moved: a picture that a redraw must bring back whole (with
# nothing plotted, E asks nothing before it erases it).
press_each Right Up
expect_picture graphics.png "the graphics screen after the cursor moved"
keys o
expect_text box.txt "$left" "$top" "the shell's prompt under the box"
keys -l "$command"
keys Enter
expect_text shell.txt "$left" "$top" "the shell's answer and its new prompt"
keys -l exit
keys Enter
expect_text back.txt "$left" "$top" "the shell's end"
keys x
expect_picture graphics.png "the graphics screen after the shell"
keys Escape
expect_text command.txt "$left" "$top" "the command screen"

# The program takes a key once the screen before it shows (it throws away
# what was typed ahead).
keys e
expect_text picker.txt "$left" "$top" "the file picker"
keys t
expect_text name.txt "$left" "$top" "the name typed in the picker"
keys Enter
expect_text editor.txt "$left" "$top" "the external editor's screen"
keys -l "a = 3"
keys Enter
expect_text edited.txt "$left" "$top" "the command screen with the edited file's function"
# The picker started in the settings folder, where the first start copied the
# example: the new file is there.
edited=.config/zorvane/T.FRM
[ "$(cat $edited)" = "$(printf 'a = 3\r')" ] || fail "the edited file holds: $(od -c $edited | head -3)"
keys q
expect_exit 0
expect_modes_restored
finish
