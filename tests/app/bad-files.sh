#!/bin/sh
# The real zorvane given files that are not what their place claims: a folder,
# a file that cannot be read, a device that never ends, a file far longer than
# any strip, a PNG that libpng refuses. stitch and --script each say so in one
# line on standard error, exit with 2 and write nothing; each run is in an
# empty folder that must stay empty.
binary=$1
source_dir=$2
work=$(mktemp -d /tmp/zorvane-bad-files.XXXXXX)
trap 'rm -rf "$work"' EXIT
in=$work/in
mkdir "$work/run" "$in" "$in/folder"
export HOME="$work/run" XDG_CONFIG_HOME="$work/run/.config"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
cp "$source_dir/examples/henon.inf" "$in/"
(cd "$in" && XDG_CONFIG_HOME="$in/.config" "$binary" render henon.inf --orbit-diagram a=0:1.4 --size 20x10 \
  --iterations 10 --transient 10 --tile 0/2 -o s0.png) || { echo "the strip was not rendered"; exit 1; }
head -c 33 "$in/s0.png" >"$in/cut.png"  # the signature and the header, and no more
# A PNG header whose checksum is wrong.
printf '\211PNG\r\n\032\n\0\0\0\rIHDR\0\0\0\24\0\0\0\12\10\3\0\0\0\0\0\0\0' >"$in/crc.png"
truncate -s 76546049 "$in/long.png"  # a byte longer than a strip can be
cd "$work/run" || exit 1

# arguments (as the shell reads them, $in the fixtures' folder)|standard input|the one line
failed=0
while IFS='|' read -r arguments input line; do
  eval "set -- $arguments"
  eval "expected=\"$line\""
  "$binary" "$@" >"$work/stdout" 2>"$work/stderr" <"$input"
  seen=$?
  fail() { echo "zorvane $arguments: $1"; failed=1; }
  [ "$seen" = 2 ] || fail "exit status $seen, expected 2"
  [ "$(cat "$work/stderr")" = "$expected" ] || fail "said '$(cat "$work/stderr")', expected '$expected'"
  [ "$(wc -l <"$work/stderr")" = 1 ] || fail "said $(wc -l <"$work/stderr") lines"
  [ -s "$work/stdout" ] && fail "wrote on stdout: $(head -n 1 "$work/stdout")"
  [ -z "$(ls -A .)" ] || fail "wrote files: $(ls -A .)"
  rm -rf ./* ./.[!.]*
done <<'EOF'
stitch out.png "$in/s0.png" "$in/folder"|/dev/null|zorvane stitch: cannot read $in/folder: Is a directory
stitch out.png /proc/self/mem|/dev/null|zorvane stitch: cannot read /proc/self/mem: Input/output error
stitch out.png "$in/s0.png" /dev/zero|/dev/null|zorvane stitch: /dev/zero is longer than a strip can be (at most 76546048 bytes)
stitch out.png "$in/long.png"|/dev/null|zorvane stitch: $in/long.png is longer than a strip can be (at most 76546048 bytes)
stitch out.png "$in/henon.inf"|/dev/null|zorvane stitch: file 1 is not a strip of a render (Not a PNG file)
stitch out.png "$in/s0.png" "$in/crc.png"|/dev/null|zorvane stitch: file 2 is not a strip of a render (IHDR: CRC error)
stitch out.png "$in/cut.png"|/dev/null|zorvane stitch: file 1 is not a strip of a render (the file ends early)
stitch '' "$in/s0.png"|/dev/null|zorvane stitch: OUT.png needs a file name, not ''
--script "$in/folder"|/dev/null|zorvane: cannot read the script $in/folder: Is a directory
--script /proc/self/mem|/dev/null|zorvane: cannot read the script /proc/self/mem: Input/output error
--script /dev/zero|/dev/null|zorvane: cannot read the script /dev/zero: longer than a script can be (at most 67108864 bytes)
--script -|/dev/zero|zorvane: cannot read the script -: longer than a script can be (at most 67108864 bytes)
EOF
exit $failed
