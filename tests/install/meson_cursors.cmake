# meson_cursors: a Meson build in a subdirectory, with the programs as
# symbolic links in a folder of their own on PATH, holds a cursor's and a
# picture's arrays and hot spots, each its own; a new hot spot remakes what
# includes the header, new pixels do not; a touched kavro-embed converts both
# again; a bad picture and a text file stop the build; a hot spot given takes
# the file's place; a hot spot changed alone converts again; the options mask,
# inverted and const reach kavro-embed; Meson removes a cursor taken out
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

find_program(meson meson)
if(NOT meson OR NOT NINJA)
  skip("meson or ninja is not installed")
  return()
endif()
# The programs of a prefix of the check's own, as symbolic links in a
# folder of their own on PATH, as stow or ~/bin holds them.
set(prefix "${WORK_DIR}/prefix")
file(COPY "${STAGE}/bin" DESTINATION "${prefix}")
file(GLOB programs "${prefix}/bin/*")
file(MAKE_DIRECTORY "${WORK_DIR}/links")
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  file(CREATE_LINK "${program}" "${WORK_DIR}/links/${name}" SYMBOLIC)
endforeach()
set(build "${WORK_DIR}/build")
configure_file("${SOURCE_DIR}/examples/arrow.cur" "${WORK_DIR}/arrow.cur" COPYONLY)
set(env "${CMAKE_COMMAND}" -E env "PATH=${WORK_DIR}/links:$ENV{PATH}")
# Meson wants its inputs there when it sets up.
file(WRITE "${WORK_DIR}/hand.txt" "")
run(${env} "${meson}" setup "${build}" "${SOURCE_DIR}/tests/meson_project"
    "-Darrow=${WORK_DIR}/arrow.cur" "-Dhand=${WORK_DIR}/hand.txt"
    -Dwarning_level=3 -Dwerror=true -Dc_std=c89)
check_two_cursors(BUILD ${env} "${NINJA}" -C "${build}"
                  PROGRAM "${build}/game/two_cursors" MAIN "two_cursors.c.o"
                  IDLE ${env} "${NINJA}" -C "${build}" IDLE_OUTPUT "no work to do"
                  EMBED "${prefix}/bin/kavro-embed"
                  CONVERTED "Generating game/cursor_[a-z]+")
# The hot spot given: the text file that check_two_cursors left in
# arrow.cur's place builds, under that hot spot.
file(STRINGS "${SOURCE_DIR}/examples/cross.txt" rows REGEX "^[.#O~]+$")
string(REPLACE ";" "\n" rows "${rows}")
file(WRITE "${WORK_DIR}/hand.txt" "hot spot 1 1\n${rows}\n")
run(${env} "${meson}" configure "${build}" "-Darrow_hot_spot=-5,3")
run(${env} "${NINJA}" -C "${build}")
run("${build}/game/two_cursors")
if(NOT output MATCHES "^arrow -5 3\n")
  message(FATAL_ERROR "with arrow_hot_spot=-5,3, two_cursors holds\n${output}")
endif()
# A cursor's form, after its hot spot or without one, reaches --for.
run(${env} "${meson}" configure "${build}" "-Dpointer_for=sdl")
run(${env} "${NINJA}" -C "${build}")
foreach(pointer pointer pointer_at)
  file(READ "${build}/game/${pointer}.h" header)
  if(NOT header MATCHES "for SDL_CreateCursor")
    message(FATAL_ERROR "${pointer}.h, of the form sdl, holds\n${header}")
  endif()
endforeach()
# A changed hot spot alone converts again.
run(${env} "${meson}" configure "${build}" "-Darrow_hot_spot=2,-6")
run(${env} "${NINJA}" -C "${build}")
run("${build}/game/two_cursors")
if(NOT output MATCHES "^arrow 2 -6\n")
  message(FATAL_ERROR "with arrow_hot_spot=2,-6, two_cursors holds\n${output}")
endif()
# Cursors taken out leave no files: Meson removes the outputs that no
# target makes any more.
run(${env} "${meson}" configure "${build}" "-Dpointer_for=")
run(${env} "${NINJA}" -C "${build}")
if(EXISTS "${build}/game/pointer.h" OR EXISTS "${build}/game/pointer.c")
  message(FATAL_ERROR "pointer, taken out, left its files in ${build}/game")
endif()
# An X bitmap with its mask holds the pixels of the same picture, here a
# black and a white one; const reaches kavro-embed.
string(REPEAT "................\n" 15 rows)
file(WRITE "${WORK_DIR}/star.txt" "hot spot 3 4\n#O..............\n${rows}")
run("${STAGE}/bin/kavro-cursor" "${WORK_DIR}/star.txt" "${WORK_DIR}/star.cur")
mask_values("${WORK_DIR}/star.cur" expected)
run("${build}/game/print_cursor")
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "with a mask, print_cursor holds\n${output}\nnot\n${expected}")
endif()
run(${env} "${meson}" configure "${build}" -Dstar_const=true)
run(${env} "${NINJA}" -C "${build}")
file(READ "${build}/game/QELCursor.h" header)
if(NOT header MATCHES "const unsigned char QELCursor\\[")
  message(FATAL_ERROR "with const, QELCursor.h declares\n${header}")
endif()
# The hand's inverted pixels, which x11 cannot show, drawn white and then
# black: each converts, and the two differ.
foreach(colour white black)
  run(${env} "${meson}" configure "${build}" "-Dhand_inverted=${colour}")
  run(${env} "${NINJA}" -C "${build}")
  file(READ "${build}/game/hand_x11.c" x11_${colour})
endforeach()
if(x11_white STREQUAL x11_black)
  message(FATAL_ERROR "inverted white and black made the same:\n${x11_black}")
endif()
