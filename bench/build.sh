#!/bin/sh
# Times a Ninja build of 1000 cursors through kavro_add_cursor (one
# kavro-embed run each) beside the same arrays from hand-written
# `tail -c +7 | head -c 64 | xxd -i` rules:
# configure, full build and a build with nothing to do, each the median of
# five rounds that take turns, so that both see the same machine. The
# targets are on the time each step took; the processor time is printed
# beside it.
#
# Usage: bench/build.sh [build-dir] [jobs]   (default: build, 8 jobs)
# The build folder's kavro is installed into a scratch prefix first.
# Exits with 1 when a ratio is over its target.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jobs=${2:-8}
count=1000
for tool in cmake ninja xxd tail head awk /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: needs $tool" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null

# The cursors: the three examples by turns, each under a name of its own.
mkdir "$work/cursors" "$work/kavro" "$work/xxd"
i=0
set -- arrow cross hourglass
while [ "$i" -lt "$count" ]; do
  example=$1
  shift
  set -- "$@" "$example"
  cp "$root/examples/$example.cur" "$work/cursors/c$i.cur"
  i=$((i + 1))
done

{
  echo 'cmake_minimum_required(VERSION 3.16)'
  echo 'project(cursors C)'
  echo 'find_package(kavro REQUIRED)'
  echo 'add_library(cursors STATIC)'
  i=0
  while [ "$i" -lt "$count" ]; do
    echo "kavro_add_cursor(cursors $work/cursors/c$i.cur NAME c$i)"
    i=$((i + 1))
  done
} >"$work/kavro/CMakeLists.txt"

{
  echo 'cmake_minimum_required(VERSION 3.16)'
  echo 'project(cursors C)'
  echo 'add_library(cursors STATIC)'
  echo 'target_include_directories(cursors PRIVATE ${CMAKE_CURRENT_BINARY_DIR})'
  i=0
  while [ "$i" -lt "$count" ]; do
    printf 'unsigned char c%d[64] = {\n#include "c%d.inc"\n};\n' "$i" "$i" \
      >"$work/xxd/c$i.c"
    cat <<EOF
add_custom_command(OUTPUT c$i.inc
  COMMAND sh -c "tail -c +7 $work/cursors/c$i.cur | head -c 64 | xxd -i > c$i.inc"
  DEPENDS $work/cursors/c$i.cur VERBATIM)
target_sources(cursors PRIVATE c$i.c c$i.inc)
EOF
    i=$((i + 1))
  done
} >"$work/xxd/CMakeLists.txt"

# Runs a command quietly; prints how long it took and the processor time
# it and its children used, which others' work on a busy machine moves less.
# (to 10 ms: /usr/bin/time's resolution).
timed() {
  start=$(date +%s.%N)
  /usr/bin/time -f '%U %S' -o "$work/time" "$@" >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; exit 2; }
  awk -v a="$start" -v b="$(date +%s.%N)" \
    '{ printf "%.3f %.2f\n", b - a, $1 + $2 }' "$work/time"
}

for round in 1 2 3 4 5; do
  for kind in kavro xxd; do
    rm -rf "$work/build-$kind"
    timed cmake -S "$work/$kind" -B "$work/build-$kind" -G Ninja \
      "-DCMAKE_PREFIX_PATH=$work/prefix" >>"$work/$kind.configure"
    timed ninja -C "$work/build-$kind" -j "$jobs" >>"$work/$kind.full"
    timed ninja -C "$work/build-$kind" >>"$work/$kind.noop"
  done
  echo "bench: round $round of 5 done" >&2
done

# The median of column $2 of file $1.
median() { sort -n -k "$2" "$1" | sed -n 3p | cut -d ' ' -f "$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
over=0
printf '%-10s %9s %9s %6s %8s   %s\n' step kavro xxd ratio target \
  'processor time: kavro xxd ratio'
for step in configure full noop; do
  case $step in
  configure) target=1.2 ;;
  full) target=1.0 ;;
  noop) target=1.3 ;;
  esac
  a=$(median "$work/kavro.$step" 1)
  b=$(median "$work/xxd.$step" 1)
  r=$(ratio "$a" "$b")
  cpu_a=$(median "$work/kavro.$step" 2)
  cpu_b=$(median "$work/xxd.$step" 2)
  mark=
  if awk -v r="$r" -v t="$target" 'BEGIN { exit !(r > t) }'; then
    mark=OVER
    over=1
  fi
  printf '%-10s %8ss %8ss %6s %8s   %8ss %8ss %6s %s\n' "$step" "$a" "$b" "$r" \
    "<= $target" "$cpu_a" "$cpu_b" "$(ratio "$cpu_a" "$cpu_b")" "$mark"
done
exit "$over"
