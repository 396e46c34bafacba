#!/bin/sh
# The user's shell, with a prompt of its own.
unset ENV
PS1='C> ' exec /bin/sh
