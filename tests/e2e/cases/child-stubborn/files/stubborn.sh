#!/bin/sh
# Ignores the hang-up.
trap '' HUP
printf 'stubborn\n'
exec sleep 100000
