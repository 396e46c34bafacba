#!/bin/sh
# Colours, cursor moves, line drawing and characters beyond ASCII; a line read; an end status.
printf '\033[2J\033[H\033[1;31mBold red\033[0m plain \033[44;33mYellow on blue\033[0m \033[7mreverse\033[0m'
printf ' \033[38;5;46mgreen 46\033[0m \033[5mblink\033[0m\n'
printf '\033[10;20Hrow 10, column 20\033[12;1H'
printf '\033(0lqqqk\033(B caf\303\251 \342\202\254 \342\225\255\342\224\200\342\225\256\n'
printf 'size: '
stty size
printf 'name? '
read -r name
printf 'hello, %s\n' "$name"
printf 'bye'
read -r ignored
exit 7
