#!/bin/sh
# Counts the instructions of one kavro conversion with callgrind, beside
# `xxd -i` on the same file and beside a program that does nothing (the cost
# of starting a process at all). Counts, unlike times, repeat exactly.
#
# Usage: bench/callgrind.sh [path/to/kavro]   (default: build/kavro, the
# release build with the distribution's hardening, as it ships)
# Counts kavro-cursor, kavro-picture (and its PNG, with no target) and
# kavro-embed from the same folder too, kavro-embed's colour forms from a
# PNG beside xxd -i on the PNG's pixels. Exits with 1 when a program is over
# a target.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
kavro=${1:-$root/build/kavro}
kavro=$(cd "$(dirname "$kavro")" && pwd)/$(basename "$kavro")
for tool in valgrind xxd cc truncate; do
  command -v "$tool" >/dev/null || { echo "bench: needs $tool" >&2; exit 2; }
done
# stb_image_write (libstb-dev) makes the colour forms' PNG source.
stb=/usr/include/stb
[ -f "$stb/stb_image_write.h" ] || stb=/usr/include
[ -f "$stb/stb_image_write.h" ] ||
  { echo "bench: needs stb_image_write.h (libstb-dev)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'int main(void) { return 0; }\n' >"$work/empty.c"
cc -O2 -o "$work/empty" "$work/empty.c"
cp "$root/examples/arrow.cur" "$work/arrow.cur"
truncate -s 1G "$work/huge.cur"

# Instructions of one run, under an empty environment: the loader's share
# moves with the size of the environment.
count() {
  (cd "$work" && env -i valgrind --tool=callgrind \
     --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>"$work/valgrind.log")
  sed -n 's/^summary: //p' "$work/callgrind.out"
}

empty=$(count "$work/empty")
xxd=$(count "$(command -v xxd)" -i arrow.cur xxd.c)
kavro_small=$(count "$kavro" arrow.cur)
kavro_huge=$(count "$kavro" huge.cur)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
over=0
# Prints a ratio beside its target; marks it, and fails the run, when over.
check() {
  if awk -v r="$2" -v t="$3" 'BEGIN { exit !(r > t) }'; then
    printf '%-30s %s  (target <= %s)  OVER\n' "$1" "$2" "$3"
    over=1
  else
    printf '%-30s %s  (target <= %s)\n' "$1" "$2" "$3"
  fi
}

printf '%-28s %10s\n' "program" "instructions"
printf '%-28s %10d\n' "empty C program" "$empty"
printf '%-28s %10d\n' "xxd -i (70 bytes)" "$xxd"
printf '%-28s %10d\n' "kavro (70 bytes)" "$kavro_small"
printf '%-28s %10d\n' "kavro (1 GiB, sparse)" "$kavro_huge"
echo
check "kavro / xxd -i, in all:" "$(ratio "$kavro_small" "$xxd")" 0.80
check "kavro 1 GiB / 70 bytes:" "$(ratio "$kavro_huge" "$kavro_small")" 1.02
# What kavro does beyond starting a process, for comparison only: a few
# thousand instructions are far below what a run's wall time can show.
printf '%-30s %s\n' "kavro / xxd -i, own work:" \
  "$(ratio $((kavro_small - empty)) $((xxd - empty)))"

# kavro-cursor and kavro-picture, found beside kavro: a picture made into a
# cursor file, and a cursor file's picture printed.
tools=$(dirname "$kavro")
cp "$root/examples/arrow.txt" "$work/arrow.txt"
kavro_cursor=$(count "$tools/kavro-cursor" arrow.txt made.cur)
cmp -s "$work/made.cur" "$work/arrow.cur" ||
  { echo "bench: kavro-cursor did not make arrow.cur" >&2; exit 2; }
kavro_picture=$(count "$tools/kavro-picture" arrow.cur)
echo
printf '%-28s %10d\n' "kavro-cursor (arrow.txt)" "$kavro_cursor"
printf '%-28s %10d\n' "kavro-picture (arrow.cur)" "$kavro_picture"
check "kavro-cursor / xxd -i:" "$(ratio "$kavro_cursor" "$xxd")" 0.80
check "kavro-picture / xxd -i:" "$(ratio "$kavro_picture" "$xxd")" 0.80

# kavro-picture --png: the cursor's image encoded by stb_image_write and
# written whole. Printed for comparison only: a PNG is no text, and no
# target holds it to xxd's.
kavro_png=$(count "$tools/kavro-picture" --png arrow.png arrow.cur)
[ -s "$work/arrow.png" ] ||
  { echo "bench: kavro-picture --png did not write arrow.png" >&2; exit 2; }
printf '%-28s %10d\n' "kavro-picture --png" "$kavro_png"
printf '%-30s %s\n' "kavro-picture --png / xxd -i:" "$(ratio "$kavro_png" "$xxd")"

# kavro-embed, from a picture and from a cursor file, each writing both of
# its files; then once more over what it wrote, which it leaves as it is, as
# a build's runs that change nothing do.
embed_picture=$(count "$tools/kavro-embed" -o . arrow arrow.txt)
embed_cursor=$(count "$tools/kavro-embed" -o . --const cross arrow.cur)
embed_again=$(count "$tools/kavro-embed" -o . arrow arrow.txt)
[ -s "$work/arrow.c" ] && [ -s "$work/arrow.h" ] && [ -s "$work/cross.c" ] ||
  { echo "bench: kavro-embed did not write its files" >&2; exit 2; }
echo
printf '%-28s %10d\n' "kavro-embed (arrow.txt)" "$embed_picture"
printf '%-28s %10d\n' "kavro-embed (arrow.cur)" "$embed_cursor"
printf '%-28s %10d\n' "kavro-embed (unchanged)" "$embed_again"
check "kavro-embed picture / xxd -i:" "$(ratio "$embed_picture" "$xxd")" 0.80
check "kavro-embed cursor / xxd -i:" "$(ratio "$embed_cursor" "$xxd")" 0.80
check "kavro-embed unchanged / xxd:" "$(ratio "$embed_again" "$xxd")" 0.80

# kavro-embed's colour forms, from a 32x32 RGBA PNG: the image decoded and
# its 4096 bytes of pixels written as each form's C source, beside xxd -i
# on the same 4096 bytes. The target is lower, as the work is larger.
cc -O2 -I"$stb" -o "$work/rgba_png" "$root/bench/rgba_png.c"
"$work/rgba_png" 32 "$work/rgba.png" "$work/rgba.raw"
xxd_rgba=$(count "$(command -v xxd)" -i rgba.raw rgba.c)
echo
printf '%-28s %10d\n' "xxd -i (4096 bytes)" "$xxd_rgba"
for form in sdl-color glfw xcursor windows-color; do
  rm -f "$work/colour.c"
  colour=$(count "$tools/kavro-embed" -o . --for "$form" --hot-spot 0 0 \
    colour rgba.png)
  [ -s "$work/colour.c" ] ||
    { echo "bench: kavro-embed --for $form did not write colour.c" >&2; exit 2; }
  printf '%-28s %10d\n' "embed $form (PNG)" "$colour"
  check "embed $form / xxd -i:" "$(ratio "$colour" "$xxd_rgba")" 0.30
done
exit "$over"
