# make_cursors: a make build through kavro.mk holds a cursor's and a picture's
# arrays and hot spots, each its own; a new hot spot remakes what includes the
# header, new pixels do not; a touched kavro-embed converts both again; a bad
# picture and a text file stop the build; a hot spot given takes the file's
# place; kavro.mk refuses, saying why, the paths it cannot take, and
# kavro-embed a NAME.c of the user's own, which is kept; a hot spot changed
# alone converts again; the options mask, inverted and const reach
# kavro-embed; make makes each deleted output again, and runs a KAVRO_EMBED
# set in the Makefile
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

# kavro.mk runs the kavro-embed beside itself: a prefix of the check's own,
# whose program can be touched without disturbing the other checks.
set(prefix "${WORK_DIR}/prefix")
file(COPY "${STAGE}/bin/kavro-embed" DESTINATION "${prefix}/bin")
file(COPY "${STAGE}/share/kavro/kavro.mk" DESTINATION "${prefix}/share/kavro")
set(build "${WORK_DIR}/build")
configure_file("${SOURCE_DIR}/examples/arrow.cur" "${WORK_DIR}/arrow.cur" COPYONLY)
file(MAKE_DIRECTORY "${build}")
set(makefile "${SOURCE_DIR}/tests/make_project/Makefile")
set(make_args "KAVRO_MK=${prefix}/share/kavro/kavro.mk"
    "ARROW=${WORK_DIR}/arrow.cur" "HAND=${WORK_DIR}/hand.txt"
    "CFLAGS=-std=c89 ${strict}")
set(make make -j4 -C "${build}" -f "${makefile}" ${make_args})
check_two_cursors(BUILD ${make} PROGRAM "${build}/two_cursors"
                  MAIN "-c -o two_cursors.o" IDLE ${make}
                  IDLE_OUTPUT "'two_cursors' is up to date"
                  EMBED "${prefix}/bin/kavro-embed"
                  CONVERTED "kavro-embed' -- '[a-z]+'")
# The hot spot given: the text file that check_two_cursors left in
# arrow.cur's place builds, under that hot spot, from a folder whose name
# holds a quote.
file(STRINGS "${SOURCE_DIR}/examples/cross.txt" rows REGEX "^[.#O~]+$")
string(REPLACE ";" "\n" rows "${rows}")
file(WRITE "${WORK_DIR}/hand.txt" "hot spot 1 1\n${rows}\n")
file(COPY "${WORK_DIR}/arrow.cur" DESTINATION "${WORK_DIR}/it's")
run(${make} "ARROW=${WORK_DIR}/it's/arrow.cur" "ARROW_HOT_SPOT=-5 3")
run("${build}/two_cursors")
if(NOT output MATCHES "^arrow -5 3\n")
  message(FATAL_ERROR "with ARROW_HOT_SPOT=-5 3, two_cursors holds\n${output}")
endif()
# The fourth argument, the form, reaches kavro-embed's --for.
run(${make} pointer.o)
file(READ "${build}/pointer.h" header)
if(NOT header MATCHES "for SDL_CreateCursor")
  message(FATAL_ERROR "pointer.h, of the form sdl, holds\n${header}")
endif()

# A changed hot spot alone, the file as it was, converts again.
set(arrow_args "ARROW=${WORK_DIR}/it's/arrow.cur" "ARROW_HOT_SPOT=2 -6")
run(${make} ${arrow_args})
run("${build}/two_cursors")
if(NOT output MATCHES "^arrow 2 -6\n")
  message(FATAL_ERROR "with ARROW_HOT_SPOT=2 -6, two_cursors holds\n${output}")
endif()
# Each output deleted alone is made again, and what needs it.
foreach(deleted hand.c hand.h)
  file(REMOVE "${build}/${deleted}")
  run(${make} ${arrow_args})
  # Nor does make warn of the fragment's rules, one set a cursor.
  if(NOT EXISTS "${build}/${deleted}" OR output MATCHES "warning:")
    message(FATAL_ERROR "make did not make ${deleted} again, or warned:\n${output}")
  endif()
  run("${build}/two_cursors")
endforeach()

# kavro_cursor's options reach kavro-embed. An X bitmap with its mask
# holds the pixels of the same picture, here a black and a white one.
set(star "${SOURCE_DIR}/tests/cursor_project/named/star")
string(REPEAT "................\n" 15 rows)
file(WRITE "${WORK_DIR}/star.txt" "hot spot 3 4\n#O..............\n${rows}")
run("${STAGE}/bin/kavro-cursor" "${WORK_DIR}/star.txt" "${WORK_DIR}/star.cur")
mask_values("${WORK_DIR}/star.cur" expected)
run(${make} print_cursor "EXTRA=${star}.xbm" "EXTRA_HOT_SPOT=3 4"
    "EXTRA_OPTIONS=mask=${star}-mask.xbm")
run("${build}/print_cursor")
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "with mask=, print_cursor holds\n${output}\nnot\n${expected}")
endif()
run(${make} QELCursor.o "EXTRA=${star}.xbm" "EXTRA_HOT_SPOT=3 4"
    "EXTRA_OPTIONS=mask=${star}-mask.xbm const")
file(READ "${build}/QELCursor.h" header)
if(NOT header MATCHES "const unsigned char QELCursor\\[")
  message(FATAL_ERROR "with const, QELCursor.h declares\n${header}")
endif()
# The hand's inverted pixels, which x11 cannot show, drawn white and then
# black: each converts, and the two differ.
foreach(colour white black)
  run(${make} QELCursor.o "EXTRA=${WORK_DIR}/hand.txt" EXTRA_FORM=x11
      "EXTRA_OPTIONS=inverted=${colour}")
  file(READ "${build}/QELCursor.c" x11_${colour})
endforeach()
if(x11_white STREQUAL x11_black)
  message(FATAL_ERROR "inverted=white and inverted=black made the same:\n${x11_black}")
endif()
run_fails("kavro_cursor: unknown option 'bold'; the options are size=N, mask=FILE"
          ${make} QELCursor.o "EXTRA=${WORK_DIR}/hand.txt" EXTRA_OPTIONS=bold)

# A KAVRO_EMBED set in the Makefile before kavro.mk is the one that runs.
set(log "${WORK_DIR}/embed_runs")
file(WRITE "${WORK_DIR}/script/logging-kavro-embed"
     "#!/bin/sh\necho run >>'${log}'\nexec '${prefix}/bin/kavro-embed' \"$@\"\n")
file(COPY "${WORK_DIR}/script/logging-kavro-embed" DESTINATION "${WORK_DIR}/bin"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE "${WORK_DIR}/own_embed.mk"
     "KAVRO_EMBED = ${WORK_DIR}/bin/logging-kavro-embed\ninclude ${makefile}\n")
run(make -j4 -C "${build}" -f "${WORK_DIR}/own_embed.mk" ${make_args} ${arrow_args})
set(runs "")
if(EXISTS "${log}")
  file(STRINGS "${log}" runs)
endif()
list(LENGTH runs count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "with KAVRO_EMBED set in the Makefile, it ran ${count} "
    "times, not once for each cursor:\n${output}")
endif()

# A hand.c of the user's own is refused by name and kept, and the build
# stops.
file(WRITE "${build}/hand.c" "/* the user's own hand.c */\n")
file(REMOVE "${build}/hand.kavro-made")
run_fails("kavro-embed: hand.c was not written by kavro-embed, so it is kept"
          ${make})
file(READ "${build}/hand.c" text)
if(NOT text STREQUAL "/* the user's own hand.c */\n")
  message(FATAL_ERROR "the user's own hand.c was replaced by\n${text}")
endif()

# Each path that make cannot take in a rule stops it before any rule runs,
# saying why.
foreach(case "a b.cur|the source '[^']*a b.cur' holds a blank, at which make splits"
             "a:b.cur|the source '[^']*a:b.cur' holds ':', which make takes for the end of its targets"
             "a#b.cur|the source '[^']*a#b.cur' holds '#', which make takes for a comment"
             "a%b.cur|the source '[^']*a%b.cur' holds '%', which make takes for a pattern"
             "a\\b.cur|the source '[^']*a\\\\b.cur' holds '\\\\', which make takes for an escape")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 message)
  run_fails("Makefile:[0-9]+: \\*\\*\\* kavro_cursor: ${message}" ${make}
            "ARROW=${WORK_DIR}/${file}")
endforeach()
