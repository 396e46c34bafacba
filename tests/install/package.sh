#!/bin/sh
# The Debian package as `make package` builds it: its file name, the
# libraries it depends on (dpkg-shlibdeps), lintian finding no error in it, a
# changelog whose latest entry is this version, and the programs unpacked
# into a scratch root (dpkg -x) running there headless: the versions, and a
# first start of zorvane copying the installed example user function file
# into the user's settings folder and using it.
# With the Python module's file name and its Python: the module too, under
# /usr where that Python finds it, and the package depending on its Python and NumPy.
#   package.sh CPACK BUILD_DIR VERSION [MODULE PYTHON]
cpack=$1
build=$(realpath "$2")
version=$3
module=$4
python=$5
here=$(dirname "$(realpath "$0")")
. "$here/lib.sh"
(cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; exit 1; }
deb="$work/out/zorvane_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $(basename "$deb")"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng libx11 libcairo2 libpango fonts-dejavu-core libstdc++6 libc6; do
  echo "$depends" | grep -q "$library" || fail "Depends has no $library: $depends"
done
dpkg-deb -c "$deb" | grep -q ' ./usr/bin/zorvane$' || fail "no /usr/bin/zorvane in the package"
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
else
  fail "no lintian (make package and make test install it)"
fi
changelog="$here/../../packaging/debian/changelog"
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not version $version: add one"
root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
bin="$root/usr/bin"
check_versions "$bin" "$version"
if [ -n "$module" ]; then
  check_python "$root" /usr "$module" "$python"
  for package in "python3 (>=" python3-numpy; do
    echo "$depends" | grep -qF "$package" || fail "Depends has no $package: $depends"
  done
fi
# Function U of a first run is the installed example (nothing beside the
# program or in the settings folder), copied into the settings folder.
printf 'key x\nkey f\ntext list.txt\nkey Esc\nkey q\n' > "$work/script"
(cd "$work" && XDG_CONFIG_HOME="$work/config" "$bin/zorvane" --script script) || fail "the installed zorvane's run"
grep -q '^ U\. IKEDA MAP' "$work/list.txt" || { cat "$work/list.txt"; fail "Function U is not the installed example"; }
cmp -s "$root/usr/share/zorvane/ZORVANE!.FRM" "$work/config/zorvane/ZORVANE!.FRM" ||
  fail "the first start did not copy the example into the settings folder"
exit $failed
