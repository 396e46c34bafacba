#!/bin/sh
# Runs a command, the test suite (make test runs ctest so), with HOME and the
# XDG folders in a fresh empty folder of its own, and fails when anything was
# written there: each test, and every program it starts, is to keep to the
# home that CTest gives it under the build tree (tests/support/test_homes.cmake).
#   untouched.sh COMMAND [ARGS...]
home=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-home.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime" || exit 1
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share \
  XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/runtime "$@"
status=$?
written=$(cd "$home" && find . -mindepth 1 ! -path ./runtime | LC_ALL=C sort)
if [ -n "$written" ]; then
  echo "FAILED: the tests wrote into the home of whoever runs them (here $home):"
  printf '%s\n' "$written"
  [ "$status" = 0 ] && status=1
fi
exit $status
