#!/bin/sh
# 100 lines scroll the screen; then the bytes of the keys typed and of the mouse wheel
# (reported once asked for), as the terminal sends them.
i=1
while [ $i -le 100 ]; do
  echo "line $i"
  i=$((i + 1))
done
printf '\033[?1000h'
stty raw -echo
printf 'keys: '
dd bs=1 count=21 2>/dev/null | od -An -tx1
stty sane
printf '\033[?1000l'
printf 'END.'
read -r ignored
