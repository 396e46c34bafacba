#!/bin/sh
# The README's Slurm recipe run word for word on a Slurm cluster of this
# machine alone: munged, slurmctld and slurmd started with a configuration of
# the test's own in a folder of the build tree, on ports no other daemon has,
# and stopped at the end. The stitched poster must be the one render's byte
# for byte. Where the daemons cannot start the test is skipped (status 77),
# with one line saying why.
binary=$1
source_dir=$2
build_dir=$3
. "$source_dir/tests/readme/recipes.sh"
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "slurmd runs jobs as their users only as root"
for tool in munged mungekey slurmctld slurmd sbatch squeue sinfo scontrol ss; do
  command -v $tool >/dev/null || { echo "$tool is not installed (make deps installs slurm-wlm and munge)"; exit 1; }
done
recipe=$(readme_block "$source_dir/README.md" "cat > strips.sh")
[ -n "$recipe" ] || { echo "README.md shows no Slurm recipe"; exit 1; }
one=$(printf '%s\n' "$recipe" | one_render_words)
[ -n "$one" ] || { echo "the README's Slurm recipe renders nothing: $recipe"; exit 1; }

mkdir -p "$build_dir" || exit 1
work=$(mktemp -d "$build_dir/slurm.XXXXXX") || exit 1
daemons=""
stop() {
  for pid in $daemons; do kill "$pid" 2>/dev/null; done
  for pid in $daemons; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP
mkdir -p "$work/bin" "$work/share" "$work/one" "$work/state" "$work/spool" || exit 1
ln -s "$binary" "$work/bin/zorvane"
PATH="$work/bin:$PATH"
export PATH HOME="$work/share" XDG_CONFIG_HOME="$work/share/.config" SLURM_CONF="$work/slurm.conf"

# Waits for `$@` to succeed, up to a patience far beyond a slow machine's
# need, looking again every tenth of a second.
await() {
  patience=$1
  shift
  tries=$((patience * 10))
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}
alive() { kill -0 "$1" 2>/dev/null; }
# The last line of a daemon's log, for the reason it did not start.
last_line() { tail -n 1 "$1" 2>/dev/null; }

# munge: a key of the test's own, a socket in its folder.
mungekey --create --keyfile="$work/munge.key" 2>"$work/mungekey.log" ||
  skip "no munge key could be made: $(last_line "$work/mungekey.log")"
munged -F --force --key-file="$work/munge.key" --socket="$work/munge.socket" --pid-file="$work/munged.pid" \
  --log-file="$work/munged.log" --seed-file="$work/munged.seed" 2>>"$work/munged.log" &
daemons="$!"
munged_pid=$!
await 60 test -S "$work/munge.socket" || skip "munged did not start: $(last_line "$work/munged.log")"
alive "$munged_pid" || skip "munged did not start: $(last_line "$work/munged.log")"

# Two ports no one listens on, from a place of this run's own.
port=$((20000 + $$ % 20000))
next_free_port() { while [ -n "$(ss -Htan "sport = :$port")" ]; do port=$((port + 1)); done; }
next_free_port
ctld_port=$port
port=$((port + 1))
next_free_port
slurmd_port=$port
cat >"$SLURM_CONF" <<CONF
ClusterName=zv$$
SlurmctldHost=$(hostname -s)(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge.socket
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
# A strip that fails cancels the stitch, which would otherwise wait for ever.
DependencyParameters=kill_invalid_depend
ReturnToService=2
SlurmdParameters=config_overrides
MailProg=/bin/true
NodeName=zv1 NodeHostname=localhost NodeAddr=127.0.0.1 CPUs=16 State=UNKNOWN
PartitionName=zv Nodes=zv1 Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D -c >"$work/slurmctld.out" 2>&1 &
ctld_pid=$!
daemons="$ctld_pid $daemons"
await 120 scontrol ping || skip "slurmctld did not start: $(last_line "$work/slurmctld.log")"
slurmd -D -N zv1 >"$work/slurmd.out" 2>&1 &
slurmd_pid=$!
daemons="$slurmd_pid $daemons"
node_idle() { alive "$slurmd_pid" && [ "$(sinfo -h -n zv1 -o %t)" = idle ]; }
await 120 node_idle || skip "slurmd did not start: $(last_line "$work/slurmd.log")"

quick_poster "$source_dir/examples/mandelbrot.inf" "$work/share/poster.inf" || exit 1
cp "$work/share/poster.inf" "$work/one/"
(cd "$work/one" && eval "$one -o one.png") || { echo "the one render failed: $one"; exit 1; }
cd "$work/share" || exit 1
sh -ec "$recipe" </dev/null || { echo "the README's Slurm recipe failed:"; printf '%s\n' "$recipe"; exit 1; }
queue_empty() { [ -z "$(squeue -h)" ]; }
if ! await 900 queue_empty; then
  echo "the jobs never left the queue:"
  squeue
  exit 1
fi
if ! cmp poster.png "$work/one/one.png"; then
  echo "the stitched poster is not the one render's picture; the jobs said:"
  tail -n 5 slurm-*.out
  exit 1
fi
