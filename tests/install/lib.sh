# What the install tests share: a scratch folder of their own, removed at the
# end, that an ordinary user may enter; failures are counted, not fatal.
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# Runs a command as an ordinary user: as itself, or as nobody when root (a
# read-only folder does not stop root).
as_user() {
  if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi
}

# The printed version of each installed program: zorvane's the package's
# (and on its second line the plane's kernels, the two-lane one on every
# processor), typomat's its own 1.0, which its usage text names too.
check_versions() {
  for expected in "zorvane $2" "typomat 1.0"; do
    program=${expected%% *}
    got=$("$1/$program" --version | sed -n 1p)
    [ "$got" = "$expected" ] || fail "$program --version printed '$got', not '$expected'"
  done
  got=$("$1/zorvane" --version | sed -n 2p)
  case "$got" in
    "parameter plane kernels on this processor"*"(2 lanes)") ;;
    *) fail "zorvane --version's second line is '$got', not the plane's kernels" ;;
  esac
  got=$("$1/typomat" | sed -n 2p)
  [ "$got" = "Typomat 1.0" ] || fail "typomat's usage text names '$got', not 'Typomat 1.0'"
}

# The Python module installed under PREFIX in ROOT (MODULE its extension's
# file name, PYTHON the Python it is built for): the package's files in a
# folder that Python lists for that prefix, and imported from there, its
# numbers at hand.
#   check_python ROOT PREFIX MODULE PYTHON
check_python() {
  site=$("$4" -c 'import site, sys; print("\n".join(p for p in site.getsitepackages() if p.startswith(sys.argv[1] + "/")))' "$2")
  found=""
  for folder in $site; do [ -f "$1$folder/zorvane/__init__.py" ] && found=$folder; done
  [ -n "$found" ] || { fail "no zorvane package in a folder that $4 lists under $2 ($site)"; return; }
  for file in __init__.py __init__.pyi dask.py py.typed "$3"; do
    [ -f "$1$found/zorvane/$file" ] || fail "no $found/zorvane/$file"
  done
  got=$(cd "$work" && PYTHONPATH="$1$found" PYTHONDONTWRITEBYTECODE=1 "$4" -c \
    'import zorvane; print(zorvane.__file__.startswith(__import__("sys").argv[1]), "%.12g" % zorvane.orbit(zorvane.Map("D", a=1.4, b=-0.3), 0, 0, 2)[1, 0])' "$1")
  # x of the second iterate of (0, 0): 1.4 - 1.4 * 1.4 in 6-byte reals.
  [ "$got" = "True -0.559999999999" ] || fail "the installed module says '$got', not 'True -0.559999999999'"
}
