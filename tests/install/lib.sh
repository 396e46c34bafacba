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
