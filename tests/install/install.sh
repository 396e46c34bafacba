#!/bin/sh
# An install into a scratch DESTDIR: exactly the expected files; a menu entry
# that desktop-file-validate passes without a word; manual pages that render
# without a warning and name the install's own folders; the README's
# pictures beside it; the installed programs' versions; the installed zorvane in its
# read-only folder keeping a changed setting in the user's settings folder
# across two runs; and the uninstall by the install's record leaving no file.
# With the Python module's file name and its Python, the module too, where
# that Python finds it.
#   install.sh CMAKE BUILD_DIR VERSION [MODULE PYTHON]
cmake=$1
build=$(realpath "$2")
version=$3
module=$4
python=$5
here=$(dirname "$(realpath "$0")")
. "$here/lib.sh"
root="$work/root"
# The tests' own manifest (install_manifest_zorvane.txt), not make install's.
DESTDIR="$root" "$cmake" --install "$build" --prefix /usr/local --component zorvane >/dev/null || fail "the install"
(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) > "$work/files"
{
  cat "$here/expected-files"
  if [ -n "$module" ]; then
    site=usr/local/lib/python$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')/dist-packages/zorvane
    for file in __init__.py __init__.pyi dask.py py.typed "$module"; do echo "$site/$file"; done
  fi
} | LC_ALL=C sort > "$work/expected"
diff -u "$work/expected" "$work/files" || fail "the installed files"

share="$root/usr/local/share"
out=$(desktop-file-validate "$share/applications/zorvane.desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
grep -qx 'Name=Zorvane' "$share/applications/zorvane.desktop" || fail "the entry's name is not the window's"
for page in zorvane typomat; do
  gz="$share/man/man1/$page.1.gz"
  out=$(gzip -dc "$gz" | groff -man -ww -z -Tutf8 2>&1)
  [ -z "$out" ] || fail "groff warns on $page.1: $out"
  out=$(man --warnings -l "$gz" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man warns on $page.1: $out"
  man -l "$gz" 2>/dev/null | grep -q "zorvane $version" || fail "$page.1 does not show version $version"
done
# The manual page names the folders of this install, where the example is.
example=$(gzip -dc "$share/man/man1/zorvane.1.gz" | grep -o '/[^ ]*ZORVANE!\.FRM' | sort -u)
[ "$example" = "/usr/local/share/zorvane/ZORVANE!.FRM" ] || fail "zorvane.1 names the example as '$example'"
[ -f "$root$example" ] || fail "no example at $example"
# Every picture that the installed README shows is installed beside it.
for picture in $(grep -o '](\([^)]*\.png\))' "$share/doc/zorvane/README.md" | sed 's/^](//; s/)$//'); do
  [ -f "$share/doc/zorvane/$picture" ] || fail "the README shows $picture, which is not installed"
done
bin="$root/usr/local/bin"
check_versions "$bin" "$version"
[ -z "$module" ] || check_python "$root" /usr/local "$module" "$python"

# An installed program: its folder may not be written. The first run hides
# the status line (H), the second only quits: what the second writes back is
# what it read, so a 1 on the file's ninth line shows it read the first's.
chmod 555 "$bin"
home="$work/home"
mkdir "$home"
[ "$(id -u)" != 0 ] || chown 65534:65534 "$home"
printf 'key x\nkey h\nkey q\n' > "$work/first"
printf 'key x\nkey q\n' > "$work/second"
settings="$home/.config/zorvane/Zorvane!.ini"
hidden() { sed -n 9p "$settings" 2>/dev/null | tr -d '\r'; }
as_user env -u XDG_CONFIG_HOME HOME="$home" "$bin/zorvane" --script "$work/first" || fail "the first run"
[ "$(hidden)" = 1 ] || fail "the first run kept no hidden status line in $settings"
as_user env -u XDG_CONFIG_HOME HOME="$home" "$bin/zorvane" --script "$work/second" || fail "the second run"
[ "$(hidden)" = 1 ] || fail "the second run did not read what the first wrote"
[ -e "$bin/Zorvane!.ini" ] && fail "a settings file in the program's folder"
# With XDG_CONFIG_HOME the folder is that one.
as_user env XDG_CONFIG_HOME="$home/elsewhere" HOME="$home" "$bin/zorvane" --script "$work/second" || fail "the third run"
[ -f "$home/elsewhere/zorvane/Zorvane!.ini" ] || fail "no settings file in \$XDG_CONFIG_HOME/zorvane/"
chmod 755 "$bin"

# The record and the removal of make install and make uninstall, with a record of
# the test's own.
manifest="$here/../../packaging/manifest.cmake"
DESTDIR="$root" "$cmake" -DACTION=record -DMANIFEST="$build/install_manifest_zorvane.txt" \
  -DRECORD="$work/installed-files.txt" -P "$manifest" || fail "the record of the install"
"$cmake" -DACTION=remove -DRECORD="$work/installed-files.txt" -P "$manifest" >/dev/null || fail "the uninstall"
left=$(cd "$root" && find . ! -type d)
[ -z "$left" ] || fail "left after the uninstall: $left"
[ -e "$share/doc/zorvane" ] && fail "the documentation folder is left"
[ -e "$share/zorvane" ] && fail "the data folder is left"
exit $failed
