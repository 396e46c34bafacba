#!/bin/sh
# The usage texts of the real zorvane as a user meets them: each job's --help
# (or -h, anywhere among its words) prints that job's lines of the program's
# --help on standard output and does nothing else; an unknown option gets the
# program's usage lines, jobs' included, on standard error. Every run is in an
# empty folder that must stay empty.
binary=$1
work=$(mktemp -d /tmp/zorvane-usage.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
cd "$work/run" || exit 1
export HOME="$work/run" XDG_CONFIG_HOME="$work/run/.config"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
"$binary" --help >"$work/help" 2>/dev/null || { echo "zorvane --help failed"; exit 1; }
sed -n '1,/^$/p' "$work/help" | grep -v '^$' >"$work/help-usage"

# arguments|status|stream|first line|which usage lines: the job's own, all
# of --help's, or - (none to check)
failed=0
while IFS='|' read -r arguments status stream first lines; do
  set -- $arguments
  "$binary" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null
  seen=$?
  other=stderr
  [ "$stream" = stderr ] && other=stdout
  fail() { echo "zorvane $arguments: $1"; failed=1; }
  [ "$seen" = "$status" ] || fail "exit status $seen, expected $status"
  [ "$(head -n 1 "$work/$stream")" = "$first" ] || fail "first line on $stream is '$(head -n 1 "$work/$stream")'"
  [ -s "$work/$other" ] && fail "wrote on $other: $(head -n 1 "$work/$other")"
  [ -z "$(ls -A .)" ] || fail "wrote files: $(ls -A .)"
  rm -rf ./* ./.[!.]*
  case $lines in
    job)
      # Its usage lines stand under "Usage: " as in --help, and are its own.
      sed -n '1,/^$/p' "$work/stdout" | grep -v '^$' | sed 's/^Usage: /       /' >"$work/usage"
      while IFS= read -r line; do
        case $line in "       zorvane $1 "*) ;; *) fail "a usage line not of $1: $line" ;; esac
      done <"$work/usage"
      while IFS= read -r line; do
        [ -z "$line" ] || grep -Fxq -- "$line" "$work/help" || fail "a line --help does not show: $line"
      done <"$work/usage"
      sed '1,/^$/d' "$work/stdout" >"$work/options"
      [ -s "$work/options" ] || fail "no options after the usage lines"
      while IFS= read -r line; do
        grep -Fxq -- "$line" "$work/help" || fail "a line --help does not show: $line"
      done <"$work/options" ;;
    all)
      grep -v '^zorvane: ' "$work/$stream" | sed -n '1,/^$/p' | grep -v '^$' >"$work/usage"
      diff -u "$work/help-usage" "$work/usage" || fail "the usage lines are not --help's" ;;
  esac
done <<'EOF'
render --help|0|stdout|Usage: zorvane render NAME.inf --size WxH [--threads N] [--iterations N] [--transient N] [--density] [-o OUT.png]|job
render -h|0|stdout|Usage: zorvane render NAME.inf --size WxH [--threads N] [--iterations N] [--transient N] [--density] [-o OUT.png]|job
render Graph.inf --size 64x48 -o out.png --help|0|stdout|Usage: zorvane render NAME.inf --size WxH [--threads N] [--iterations N] [--transient N] [--density] [-o OUT.png]|job
lyapunov --help|0|stdout|Usage: zorvane lyapunov NAME.inf [--iterations N] [--transient N] [--threads N]|job
lyapunov Graph.inf -h|0|stdout|Usage: zorvane lyapunov NAME.inf [--iterations N] [--transient N] [--threads N]|job
orbits --help|0|stdout|Usage: zorvane orbits NAME.inf --period N [--seeds N] [--threads N]|job
orbits Graph.inf --period 2 -h|0|stdout|Usage: zorvane orbits NAME.inf --period N [--seeds N] [--threads N]|job
dimension --help|0|stdout|Usage: zorvane dimension NAME.inf [--iterations N] [--transient N] [--threads N]|job
dimension Graph.inf -h|0|stdout|Usage: zorvane dimension NAME.inf [--iterations N] [--transient N] [--threads N]|job
dimension --helpful|2|stderr|zorvane dimension: unknown word '--helpful'|-
stitch --help|0|stdout|Usage: zorvane stitch [--axes [--title TEXT]] OUT.png STRIP.png...|job
stitch out.png strip.png -h|0|stdout|Usage: zorvane stitch [--axes [--title TEXT]] OUT.png STRIP.png...|job
render --helpful|2|stderr|zorvane render: unknown word '--helpful'|-
-h|0|stdout|Usage: zorvane [WORDS...]|all
--bogus|2|stderr|zorvane: unknown option --bogus|all
VGA --fast|2|stderr|zorvane: unknown option --fast|all
EOF
exit $failed
