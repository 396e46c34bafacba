#!/bin/sh
# Draws the icons with zorvane itself: a Henon attractor (Function D with
# a = 1.4, b = -0.3, from a point on the attractor, 60 000 iterations) in
# VGA's 640 x 480, dumped by the script host, cropped to a square and drawn
# yellow on blue at each size; the lines are thickened before shrinking so
# that the small sizes keep the shape. Needs ImageMagick.
#   packaging/icons/make-icons.sh build/app/zorvane
set -e
zorvane=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > henon.script <<'SCRIPT'
key x
key f
key d
key Enter
key Ctrl+End
type 1.4
key Down Ctrl+End
type -0.3
key Enter
key Esc
key w
key Ctrl+End
type -2.6
key Down Ctrl+End
type 2.6
key Down Ctrl+End
type -1.95
key Down Ctrl+End
type 1.95
key Enter
key t
key Ctrl+End
type 60000
key Enter
key p
key Ctrl+End
type 1.77987296071
key Tab Ctrl+End
type -0.0820470560663
key Tab
type d
key Enter
key i
png henon.png
SCRIPT
# The run ends when the script does (status 3): the picture is dumped by then.
XDG_CONFIG_HOME="$work/config" "$zorvane" --script henon.script VGA2 >/dev/null 2>&1 || true
[ -s henon.png ] || { echo "zorvane drew no picture"; exit 1; }
# Below the status line, around the attractor.
convert henon.png -crop 460x460+85+12 +repage -threshold 50% attractor.png
for size in 16 32 48 64 128 256; do
  radius=$((size / 6))
  thickening=$(((460 * 6 / size + 5) / 10))
  inner=$((size * 84 / 100))
  convert attractor.png -morphology Dilate "Disk:$thickening" -resize "${inner}x${inner}" \
    -gravity center -background black -extent "${size}x${size}" mask.png
  convert -size "${size}x${size}" xc:none -fill '#0000aa' \
    -draw "roundrectangle 0,0,$((size - 1)),$((size - 1)),$radius,$radius" back.png
  convert -size "${size}x${size}" xc:'#ffff55' mask.png -alpha off -compose CopyOpacity -composite front.png
  convert back.png front.png -compose over -composite -strip "$here/zorvane-$size.png"
done
