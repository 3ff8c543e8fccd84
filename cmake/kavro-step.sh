#!/bin/sh
# One cursor of a build: its cursor file checked, converted by kavro, and a
# header with the array and its hot spot.
#
#   sh kavro-step.sh [-c C-FILE] [-t STAMP] [--hot-spot X Y] KAVRO
#      KAVRO-CURSOR KAVRO-PICTURE SOURCE FOLDER HEADER NAME
#
# SOURCE is a cursor file, or a picture when its name ends in .txt, which
# KAVRO-CURSOR makes into FOLDER/cursor.cur first. KAVRO-PICTURE checks that
# the cursor file is one and gives its hot spot; with --hot-spot the file's
# header is not read, for a file whose header holds something else. KAVRO
# runs in FOLDER (made if missing), writes FOLDER/cursor.c, and must print
# "Done!". HEADER (NAME.h) declares the array NAME and defines NAME_hot_x
# and NAME_hot_y; it is written only when its text changes, so that a build
# remakes only what includes it. With -c, C-FILE (beside HEADER) is cursor.c
# compiled as the array NAME, for builds that cannot give one file its own
# -D. With -t, STAMP is written at the end of every run, for builds that
# cannot tell that an output they were promised is as it was. A program not
# needed may be given as -. Every path is an argument, never script text;
# relative ones are taken from the current folder. Status 0 only on success.
set -u

fail() {
  printf 'kavro-step.sh: %s\n' "$1" >&2
  exit 1
}
usage() {
  fail 'usage: kavro-step.sh [-c C-FILE] [-t STAMP] [--hot-spot X Y] KAVRO KAVRO-CURSOR KAVRO-PICTURE SOURCE FOLDER HEADER NAME'
}
absolute() {
  case $1 in
  /*) path=$1 ;;
  *) path=$PWD/$1 ;;
  esac
}
# Sets hot to "X Y" when both are whole numbers in -16..16, written without
# leading zeros: in the header, C would read 010 as 8 and refuse 08.
hot_spot() {
  hot=
  for coordinate in "$1" "$2"; do
    digits=${coordinate#-}
    case $digits in
    '' | *[!0-9]*) return 1 ;;
    esac
    while [ "${#digits}" -gt 1 ] && [ "${digits#0}" != "$digits" ]; do
      digits=${digits#0}
    done
    [ "${#digits}" -le 2 ] || return 1
    coordinate=$((${coordinate%%[0-9]*}$digits))
    [ "$coordinate" -ge -16 ] && [ "$coordinate" -le 16 ] || return 1
    hot=$hot${hot:+ }$coordinate
  done
}

c_file=
stamp=
hot=
while [ $# -gt 0 ]; do
  case $1 in
  -c)
    [ $# -ge 2 ] || usage
    c_file=$2
    shift 2
    ;;
  -t)
    [ $# -ge 2 ] || usage
    stamp=$2
    shift 2
    ;;
  --hot-spot)
    [ $# -ge 3 ] || usage
    hot_spot "$2" "$3" || fail "the hot spot '$2 $3' is not two whole numbers from -16 to 16"
    shift 3
    ;;
  *) break ;;
  esac
done
[ $# -eq 7 ] || usage
kavro=$1 kavro_cursor=$2 kavro_picture=$3 source=$4 folder=$5 header=$6 name=$7
case $name in
'' | [0-9]* | *[!A-Za-z0-9_]*) fail "NAME '$name' is not a C identifier" ;;
esac

# kavro runs in FOLDER, where a relative path would name another file.
absolute "$source"
cursor=$path
case $kavro in
*/*) absolute "$kavro" && kavro=$path ;;
esac
absolute "$folder"
folder=$path
[ -d "$folder" ] || mkdir -p -- "$folder" || exit 1

case $cursor in
*.txt)
  "$kavro_cursor" -- "$cursor" "$folder/cursor.cur" || exit 1
  cursor=$folder/cursor.cur
  ;;
esac

# The programs' output goes through files in FOLDER, read by the shell
# itself: a process fewer each than $(...) would take.
nl='
'
if [ -z "$hot" ]; then
  # Its refusal names the file and what was read; its first line is
  # "hot spot X Y".
  "$kavro_picture" -- "$cursor" >"$folder/picture.txt" || exit 1
  first=
  IFS= read -r first <"$folder/picture.txt"
  set -f
  set -- $first
  [ $# -eq 4 ] && [ "$1 $2" = 'hot spot' ] && hot_spot "$3" "$4" ||
    fail "$kavro_picture printed no 'hot spot X Y' line for $cursor"
fi

# kavro's status is 0 after some failures too, so only "Done!" counts.
start=$PWD
cd -- "$folder" || exit 1
"$kavro" "$cursor" >kavro.out 2>&1
status=$?
output=
while IFS= read -r line || [ -n "$line" ]; do
  output=$output${output:+$nl}$line
done <kavro.out || output="(its output, kavro.out, cannot be read)"
cd -- "$start" || exit 1
[ "$output" = 'Done!' ] || cr=$(printf '\r') # a Windows kavro's CR LF
if [ "$status" -ne 0 ] || [ "${output%"${cr-}"}" != 'Done!' ]; then
  printf 'kavro did not convert %s:\n  program: %s\n  status: %s\n  output: %s\n' \
    "$cursor" "$kavro" "$status" "$output" >&2
  exit 1
fi

# Writes $2 to the file $1 unless it holds that text already. An earlier
# file is replaced by one of its own, so a reader never sees half of it; a
# new one is written in place, saving a process a file in a full build,
# and removed if the run fails or is stopped.
replace() {
  temporary=$1
  if [ -f "$1" ]; then
    old=
    while IFS= read -r line; do old=$old$line$nl; done <"$1"
    [ "$old" = "$2" ] && return 0
    temporary=$1.kavro-$$
  fi
  trap 'rm -f -- "$temporary"; exit 1' HUP INT TERM
  if printf '%s' "$2" >"$temporary" &&
    { [ "$temporary" = "$1" ] || mv -f -- "$temporary" "$1"; }; then
    trap - HUP INT TERM
  else
    rm -f -- "$temporary"
    fail "cannot write $1"
  fi
}

# Before the header, so that make finds the header the newer of the two.
if [ -n "$c_file" ]; then
  # The header beside it declares the array that cursor.c defines. The
  # comment opener inside the banner is the format's, not a fault; TUC
  # gets a name of the cursor's own, for builds that join C files.
  c_text="/* Made by kavro: cursor.c, as the array $name. */
#if defined(__GNUC__) && !defined(__PCC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored \"-Wcomment\"
#endif
#include \"${header##*/}\"
#define QELCursor $name
#define TUC kavro_TUC_$name
"
  while IFS= read -r line || [ -n "$line" ]; do
    c_text=$c_text$line$nl
  done <"$folder/cursor.c" || fail "cannot read $folder/cursor.c"
  replace "$c_file" "$c_text#undef TUC
#undef QELCursor
#if defined(__GNUC__) && !defined(__PCC__)
#pragma GCC diagnostic pop
#endif
"
fi

set -- $hot
replace "$header" "/* Made by kavro: the cursor array $name and its hot spot. */
#ifndef KAVRO_CURSOR_${name}_H
#define KAVRO_CURSOR_${name}_H
#ifdef __cplusplus
extern \"C\" {
#endif
extern unsigned char $name[64];
#ifdef __cplusplus
}
#endif
#define ${name}_hot_x ($1)
#define ${name}_hot_y ($2)
#endif
"
if [ -n "$stamp" ]; then
  : >"$stamp" || fail "cannot write $stamp"
fi
