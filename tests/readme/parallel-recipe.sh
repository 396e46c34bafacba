#!/bin/sh
# The README's GNU parallel recipe run word for word over two hosts, alpha
# and beta, and this machine: a stand-in `ssh` gives each host a home folder
# of its own here (the login of a host with rsync and zorvane on its PATH).
# The stitched poster must be the one render's byte for byte, and nothing
# may stay behind on a host.
binary=$1
source_dir=$2
. "$source_dir/tests/readme/recipes.sh"
for tool in parallel rsync; do
  command -v $tool >/dev/null || { echo "$tool is not installed (make deps installs it)"; exit 1; }
done
recipe=$(readme_block "$source_dir/README.md" "parallel ")
[ -n "$recipe" ] || { echo "README.md shows no GNU parallel recipe"; exit 1; }
one=$(printf '%s\n' "$recipe" | one_render_words)
[ -n "$one" ] || { echo "the README's GNU parallel recipe renders nothing: $recipe"; exit 1; }

work=$(mktemp -d /tmp/zorvane-parallel-recipe.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/here" "$work/hosts" "$work/one"
ln -s "$binary" "$work/bin/zorvane"
cat >"$work/bin/ssh" <<STANDIN
#!/bin/sh
# ssh HOST COMMAND: COMMAND in a shell whose home is $work/hosts/HOST, with
# the HOME and SHELL an SSH login sets (parallel's remote end runs its job
# with \$SHELL, and a CI runner may have none).
host=
while [ \$# -gt 0 ]; do
  case \$1 in
    --) shift; break ;;
    -[BbcDEeFIiJLlmOopQRSWw]) shift 2 ;;
    -*) shift ;;
    *) [ -z "\$host" ] || break; host=\$1; shift ;;
  esac
done
[ -n "\$host" ] || { echo "ssh: no host" >&2; exit 255; }
echo "\$host" >>"$work/logins"
mkdir -p "$work/hosts/\$host" && cd "$work/hosts/\$host" || exit 255
HOME=\$PWD SHELL=/bin/sh exec env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME sh -c "\$*"
STANDIN
chmod +x "$work/bin/ssh"
PATH="$work/bin:$PATH"
export PATH HOME="$work/here" XDG_CONFIG_HOME="$work/here/.config"

quick_poster "$source_dir/examples/mandelbrot.inf" "$work/here/poster.inf" || exit 1
cp "$work/here/poster.inf" "$work/one/"
(cd "$work/one" && eval "$one -o one.png") || { echo "the one render failed: $one"; exit 1; }
cd "$work/here" || exit 1
sh -ec "$recipe" </dev/null || { echo "the README's GNU parallel recipe failed:"; printf '%s\n' "$recipe"; exit 1; }
cmp poster.png "$work/one/one.png" || { echo "the stitched poster is not the one render's picture"; exit 1; }
cmp poster.inf "$work/one/poster.inf" || { echo "the recipe lost this machine's information file"; exit 1; }
for host in alpha beta; do
  grep -qx "$host" "$work/logins" || { echo "no strip was rendered on $host"; exit 1; }
  left=$(find "$work/hosts/$host" -mindepth 1 ! -name '.*' ! -path '*/.*')
  [ -z "$left" ] || { echo "left behind on $host:"; printf '%s\n' "$left"; exit 1; }
done
