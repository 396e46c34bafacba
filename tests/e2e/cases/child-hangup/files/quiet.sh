#!/bin/sh
# Never reads what is typed.
printf 'quiet\n'
exec sleep 100000
