#!/bin/sh
# The README's `zorvane render` examples, run as a new user runs them in a
# checkout: each must make the picture the README shows beside it
# (examples/NAME.png for `-o ~/NAME.png`) and write nothing into the
# checkout. A fresh folder stands for the checkout and another for HOME, so
# that each example's picture is this run's own.
# With ZORVANE_UPDATE_EXPECTED=1 (`make update-expected`) each run's picture
# becomes its examples/NAME.png.
binary=$1
source_dir=$2
examples=$(grep -E '^    (\$ )?build/app/zorvane render ' "$source_dir/README.md" | sed -E 's/^    (\$ )?//')
[ -n "$examples" ] || { echo "README.md shows no render example"; exit 1; }

work=$(mktemp -d /tmp/zorvane-readme.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/checkout/examples" "$work/checkout/build/app"
cp "$source_dir"/examples/*.inf "$work/checkout/examples/"
ln -s "$binary" "$work/checkout/build/app/zorvane"
cd "$work/checkout" || exit 1
before=$(find . | sort)
status=0
printf '%s\n' "$examples" > "$work/examples"
while IFS= read -r example; do
  name=$(printf '%s\n' "$example" | sed -nE 's|.* -o ~/([^ ]+\.png)( .*)?$|\1|p')
  [ -n "$name" ] || { echo "the example writes no ~/NAME.png: $example"; status=1; continue; }
  [ -f "$source_dir/examples/$name" ] || [ "${ZORVANE_UPDATE_EXPECTED:-0}" = 1 ] ||
    { echo "the example's picture is not in examples/: $example"; status=1; continue; }
  rm -rf "$work/home" && mkdir -p "$work/home"
  if ! HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" sh -c "$example" </dev/null; then
    echo "the example failed: $example"; status=1; continue
  fi
  [ -f "$work/home/$name" ] || { echo "the example wrote no $name in the user's folder: $example"; status=1; continue; }
  if [ "${ZORVANE_UPDATE_EXPECTED:-0}" = 1 ]; then cp "$work/home/$name" "$source_dir/examples/$name"; continue; fi
  cmp "$work/home/$name" "$source_dir/examples/$name" ||
    { echo "the example's picture is not examples/$name: $example"; status=1; }
done < "$work/examples"
after=$(find . | sort)
if [ "$before" != "$after" ]; then
  echo "an example wrote into the checkout"
  printf '%s\n' "$after"
  exit 1
fi
exit $status
