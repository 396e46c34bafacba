#!/bin/sh
# 100 lines scroll the screen; then the bytes of the keys typed, as the terminal sends them.
i=1
while [ $i -le 100 ]; do
  echo "line $i"
  i=$((i + 1))
done
stty raw -echo
printf 'keys: '
dd bs=1 count=15 2>/dev/null | od -An -tx1
stty sane
printf 'END.'
read -r ignored
