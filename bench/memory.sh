#!/bin/sh
# Measures the peak memory (resident set) of kavro-embed's largest colour
# sources with /usr/bin/time: Adwaita's animated watch, 4 MB of 60 frames
# of five sizes of which one image is taken, from its file and from a pipe;
# a 256x256 RGBA PNG to each colour form. Each is held to 4 MiB, which a
# run that held the whole watch would be over.
#
# Usage: bench/memory.sh [path/to/kavro-embed]   (default: build/kavro-embed)
# Needs /usr/bin/time, cc, stb_image_write.h (libstb-dev) and Adwaita's
# cursors (adwaita-icon-theme). Exits with 1 when a run is over its target.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
embed=${1:-$root/build/kavro-embed}
embed=$(cd "$(dirname "$embed")" && pwd)/$(basename "$embed")
watch=/usr/share/icons/Adwaita/cursors/watch
[ -x /usr/bin/time ] || { echo "bench: needs /usr/bin/time" >&2; exit 2; }
command -v cc >/dev/null || { echo "bench: needs cc" >&2; exit 2; }
[ -f "$watch" ] || { echo "bench: needs $watch (adwaita-icon-theme)" >&2; exit 2; }
stb=/usr/include/stb
[ -f "$stb/stb_image_write.h" ] || stb=/usr/include
[ -f "$stb/stb_image_write.h" ] ||
  { echo "bench: needs stb_image_write.h (libstb-dev)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -I"$stb" -o "$work/rgba_png" "$root/bench/rgba_png.c"
"$work/rgba_png" 256 "$work/big.png" "$work/big.raw"

# The peak resident set of one run in $work, in KiB, after checking that it
# wrote colour.c; standard input from $input.
input=/dev/null
peak() {
  rm -f "$work/colour.c"
  (cd "$work" && /usr/bin/time -f '%M' -o "$work/peak" "$@" <"$input" \
     >/dev/null 2>"$work/stderr") ||
    { echo "bench: $* failed:" >&2; cat "$work/stderr" >&2; exit 2; }
  [ -s "$work/colour.c" ] ||
    { echo "bench: $* did not write colour.c" >&2; exit 2; }
  tail -n 1 "$work/peak"
}

over=0
# Prints a peak beside its target; marks it, and fails the run, when over.
check() {
  if [ "$2" -gt "$3" ]; then
    printf '%-36s %6d KiB  (target <= %d)  OVER\n' "$1" "$2" "$3"
    over=1
  else
    printf '%-36s %6d KiB  (target <= %d)\n' "$1" "$2" "$3"
  fi
}

# Starting a process at all, for comparison: a C program that does nothing.
printf 'int main(void) { return 0; }\n' >"$work/empty.c"
cc -O2 -o "$work/empty" "$work/empty.c"
(cd "$work" && /usr/bin/time -f '%M' -o "$work/peak" ./empty)
printf '%-36s %6d KiB\n' "empty C program" "$(tail -n 1 "$work/peak")"

kib=$(peak "$embed" --for glfw --size 24 colour "$watch")
check "watch --size 24 --for glfw (file)" "$kib" 4096
input=$watch
kib=$(peak "$embed" --for glfw --size 24 colour -)
check "watch --size 24 --for glfw (pipe)" "$kib" 4096
input=/dev/null
for form in sdl-color glfw xcursor windows-color; do
  kib=$(peak "$embed" --for "$form" --hot-spot 0 0 colour big.png)
  check "256x256 PNG --for $form" "$kib" 4096
done
exit "$over"
