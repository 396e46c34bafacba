# What the tests of the README's recipes share, sourced by them: a recipe's
# text as the README prints it, the one render's words in it, and a poster's
# graph that renders quickly.

# The indented block of README.md ($1) whose first line begins with $2, as
# the README prints it, without the indent.
readme_block() {
  awk -v first="    $2" '
    !inside && index($0, first) == 1 { inside = 1 }
    inside && !/^    / { exit }
    inside { print substr($0, 5) }' "$1"
}

# The words of the recipe's render (on standard input) without those that
# pick its strip or its threads: the picture one render makes of the poster.
one_render_words() {
  sed -e ':more' -e '/\\$/{N' -e 's/\\\n//' -e 'b more' -e '}' |
    sed -n 's/.*\(zorvane render .*\)/\1/p' | sed 's/ --t\(ile\|hreads\) .*//' | head -n 1
}

# Copies the graph $1 to $2 with 12 iterations: the poster's 64 million
# pixels are then a matter of seconds.
quick_poster() {
  cp "$1" "$2" && chmod u+w "$2" &&
    # The iteration count is the seventh 6-byte real: 12 = 1.5 * 2^3.
    printf '\204\0\0\0\0\100' | dd of="$2" bs=1 seek=36 conv=notrunc 2>/dev/null
}
