#!/bin/sh
# The web page's test in headless chromium: run.sh ZORVANE BUILD_WEB. Skipped
# (77) where emscripten, chromium or node is missing or the page is not built;
# `make test` installs them and builds the page first.
zorvane=$1
build_web=$2
for tool in em++ chromium node; do
  if ! command -v $tool >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (make test installs it)"
    exit 77
  fi
done
# make test builds the page before it runs the tests (and stops when it cannot).
if [ ! -f "$build_web/zorvane.js" ] || [ ! -f "$build_web/zorvane.wasm" ]; then
  echo "skipped: the web page is not built in $build_web (make web, or make test, builds it)"
  exit 77
fi
exec node "$(dirname "$0")/page_test.js" "$zorvane" "$build_web" "$(command -v chromium)"
