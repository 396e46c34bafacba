#!/bin/sh
# The README's `zorvane render` example, run as a new user runs it in a
# checkout: it must make the picture the README shows beside it and write
# nothing into the checkout. A fresh folder stands for the checkout and
# another for HOME, so that the example's picture is this run's own.
# With ZORVANE_UPDATE_EXPECTED=1 (`make update-expected`) the run's picture
# becomes examples/henon.png.
binary=$1
source_dir=$2
example=$(grep -E '^    build/app/zorvane render ' "$source_dir/README.md")
[ -n "$example" ] || { echo "README.md shows no render example"; exit 1; }
[ "$(printf '%s\n' "$example" | wc -l)" -eq 1 ] || { echo "README.md shows more than one render example"; exit 1; }

work=$(mktemp -d /tmp/zorvane-readme.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/checkout/examples" "$work/checkout/build/app" "$work/home"
cp "$source_dir/examples/henon.inf" "$work/checkout/examples/"
ln -s "$binary" "$work/checkout/build/app/zorvane"
cd "$work/checkout" || exit 1
before=$(find . | sort)
if ! HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" sh -c "$example" </dev/null; then
  echo "the example failed: $example"; exit 1
fi
after=$(find . | sort)
if [ "$before" != "$after" ]; then
  echo "the example wrote into the checkout: $example"
  printf '%s\n' "$after"
  exit 1
fi
picture=$(find "$work/home" -name '*.png')
[ -n "$picture" ] || { echo "the example wrote no picture in the user's folder: $example"; exit 1; }
if [ "${ZORVANE_UPDATE_EXPECTED:-0}" = 1 ]; then cp "$picture" "$source_dir/examples/henon.png"; exit 0; fi
cmp "$picture" "$source_dir/examples/henon.png" || { echo "the example's picture is not examples/henon.png"; exit 1; }
