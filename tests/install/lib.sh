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

# The printed version of each installed program, and typomat's usage text
# naming the same one.
check_versions() {
  for program in zorvane typomat; do
    got=$("$1/$program" --version)
    [ "$got" = "$program $2" ] || fail "$program --version printed '$got', not '$program $2'"
  done
  got=$("$1/typomat" | sed -n 2p)
  [ "$got" = "Typomat $2" ] || fail "typomat's usage text names '$got', not 'Typomat $2'"
}
