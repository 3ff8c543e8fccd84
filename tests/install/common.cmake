# What every install check (tests/install/<check>.cmake, one a file, each
# named as its test) shares: the helpers below and the settings at the end.
# Each check installs a build tree, or takes the install that install_stage
# made, and checks what users get: the package and the projects that use it.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DSTAGE=...
#         [-DCONFIG=<config>] [-DNINJA=<ninja>] -P <check>.cmake
# CONFIG is the configuration to install from a multi-config build. STAGE is
# where install_stage installs, for the consumer_* checks to share; each of
# them builds in its own WORK_DIR. A check whose tool is not installed says
# so with skip() (tests/script_support.cmake) and returns.
include("${CMAKE_CURRENT_LIST_DIR}/../script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../readme_pictures.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../markdown_blocks.cmake")

# Runs a command that must fail, printing what matches <pattern> once line
# breaks and indents are made single blanks (CMake wraps long messages).
function(run_fails pattern)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " flat "${output}")
  if(status EQUAL 0 OR NOT flat MATCHES "${pattern}")
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} ended with ${status}, and was to fail "
      "printing '${pattern}':\n${output}")
  endif()
endfunction()

# The 64 mask bytes of a cursor file in decimal, one a line, as
# print_cursor prints them.
function(mask_values file result)
  file(READ "${file}" hex OFFSET 6 LIMIT 64 HEX)
  set(values "")
  foreach(at RANGE 0 126 2)
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR byte "0x${byte}")
    string(APPEND values "${byte}\n")
  endforeach()
  set(${result} "${values}" PARENT_SCOPE)
endfunction()

# The hot spot of cursor file <file>, "X Y", as its first two words give it,
# each low byte first and signed.
function(hot_spot_of file result)
  file(READ "${file}" hex LIMIT 4 HEX)
  set(spot "")
  foreach(at 0 4)
    string(SUBSTRING "${hex}" ${at} 4 word)
    string(REGEX REPLACE "(..)(..)" "0x\\2\\1" word "${word}")
    math(EXPR word "${word}")
    if(word GREATER 32767)
      math(EXPR word "${word} - 65536")
    endif()
    list(APPEND spot ${word})
  endforeach()
  string(REPLACE ";" " " spot "${spot}")
  set(${result} "${spot}" PARENT_SCOPE)
endfunction()

# Stops unless the programs of tests/cursor_project built in <build> hold
# <cursor> (print_cursor), and the three shipped cursors, the cursor file
# <hand> (made from the project's picture), the text file odd with the
# hot spot ${odd_hot_spot} (-5 3 unless set) and the X bitmap star with its
# mask (print_cursors), each with its hot spot, and the shipped cross for
# XCreatePixmapCursor with its inverted pixels white and black.
function(check_cursor_project build cursor hand)
  if(NOT odd_hot_spot)
    set(odd_hot_spot "-5 3")
  endif()
  run("${build}/print_cursor")
  mask_values("${cursor}" expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "print_cursor holds\n${output}\nnot\n${expected}")
  endif()
  # print_cursor declares the array itself; the unnamed cursor's header
  # gives its hot spot as the named ones' do.
  file(READ "${build}/kavro/print_cursor/QELCursor.h" header)
  hot_spot_of("${cursor}" spot)
  string(REPLACE " " ";" spot "${spot}")
  list(GET spot 0 x)
  list(GET spot 1 y)
  if(NOT header MATCHES "#define QELCursor_hot_x \\(${x}\\)\n#define QELCursor_hot_y \\(${y}\\)\n")
    message(FATAL_ERROR "QELCursor.h does not give the hot spot ${x} ${y}:\n${header}")
  endif()
  # star's pixels as a picture: black, white, then transparent.
  string(REPEAT "................\n" 15 rows)
  file(WRITE "${build}/star.txt" "hot spot 3 4\n#O..............\n${rows}")
  run("${STAGE}/bin/kavro-cursor" "${build}/star.txt" "${build}/star.cur")
  run("${build}/named/print_cursors")
  set(expected "")
  foreach(example arrow cross hourglass hand odd star)
    set(file "${SOURCE_DIR}/examples/${example}.cur")
    if(example STREQUAL "hand")
      set(file "${hand}")
    elseif(example STREQUAL "odd")
      set(file "${SOURCE_DIR}/LICENSE")
    elseif(example STREQUAL "star")
      set(file "${build}/star.cur")
    endif()
    mask_values("${file}" values)
    hot_spot_of("${file}" spot)
    if(example STREQUAL "odd")
      set(spot "${odd_hot_spot}")
    endif()
    string(APPEND expected "${example} ${spot}\n${values}")
  endforeach()
  file(READ "${SOURCE_DIR}/examples/cross.txt" cross)
  string(REGEX MATCHALL "#" black "${cross}")
  string(REGEX MATCHALL "~" inverted "${cross}")
  list(LENGTH black white_count)
  list(LENGTH inverted black_count)
  math(EXPR black_count "${white_count} + ${black_count}")
  string(APPEND expected "cross_x11 ${white_count} ${black_count}\n")
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "print_cursors holds\n${output}\nnot\n${expected}")
  endif()
  # FOR sdl reached kavro-embed.
  file(READ "${build}/named/kavro/print_cursors/arrow_sdl.h" header)
  if(NOT header MATCHES "for SDL_CreateCursor" OR
     NOT header MATCHES "arrow_sdl_data\\[32\\]")
    message(FATAL_ERROR "arrow_sdl.h, FOR sdl, holds\n${header}")
  endif()
endfunction()

# Sets <result> to the files under <prefix>, relative to it and sorted, with
# the build type in the name of the CMake export's file made <config>.
function(installed_files prefix result)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
  list(TRANSFORM files REPLACE "/kavroTargets-[a-z]+\\.cmake$" "/kavroTargets-<config>.cmake")
  list(SORT files)
  set(${result} "${files}" PARENT_SCOPE)
endfunction()

# Stops unless <file> is a program for a 32-bit machine: ELF class 1, or a
# PE file for i386 (machine 0x14c).
function(check_32bit file)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    file(READ "${file}" class OFFSET 4 LIMIT 1 HEX)
    set(found "${class}")
    set(wanted "01")
  else()
    file(READ "${file}" at OFFSET 60 LIMIT 4 HEX)
    string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" at "${at}")
    math(EXPR at "${at}")
    file(READ "${file}" header OFFSET ${at} LIMIT 6 HEX)
    set(found "${header}")
    set(wanted "504500004c01")
  endif()
  if(NOT found STREQUAL wanted)
    message(FATAL_ERROR "${file} is not a 32-bit program: ${found}, not ${wanted}")
  endif()
endfunction()

# Builds tests/two_cursors.c as a make or Meson build of a user's does, and
# checks what it holds and what each change remakes:
#   check_two_cursors(BUILD <command>... PROGRAM <file> MAIN <pattern>
#                     IDLE <command>... IDLE_OUTPUT <pattern>
#                     EMBED <file> CONVERTED <pattern>)
# BUILD builds, leaving PROGRAM; MAIN matches its output where it compiles
# two_cursors.c; IDLE succeeds, printing what IDLE_OUTPUT matches, only
# when nothing is left to do. EMBED is the kavro-embed the build runs, and
# CONVERTED matches the output of each cursor's run. The build takes arrow
# from ${WORK_DIR}/arrow.cur and hand from ${WORK_DIR}/hand.txt.
function(check_two_cursors)
  cmake_parse_arguments(PARSE_ARGV 0 arg ""
                        "PROGRAM;MAIN;IDLE_OUTPUT;EMBED;CONVERTED" "BUILD;IDLE")
  file(STRINGS "${SOURCE_DIR}/examples/cross.txt" rows REGEX "^[.#O~]+$")
  string(REPLACE ";" "\n" rows "${rows}")
  string(REPLACE "#" "O" white_rows "${rows}")
  # Each step: the hand's hot spot and rows, whether two_cursors.c, which
  # includes hand.h, is to be compiled again, and the program touched
  # instead, which must convert both cursors again.
  foreach(step "-3 5|rows|first|" "4 -2|rows|again|" "4 -2|white_rows|not|"
               "||not|${arg_EMBED}")
    string(REPLACE "|" ";" step "${step}")
    list(GET step 0 spot)
    list(GET step 1 pixels)
    list(GET step 2 main)
    list(GET step 3 touched)
    # The program alone is touched, the picture left as it was.
    if(touched)
      file(TOUCH "${touched}")
    else()
      file(WRITE "${WORK_DIR}/hand.txt" "hot spot ${spot}\n${${pixels}}\n")
      run("${STAGE}/bin/kavro-cursor" "${WORK_DIR}/hand.txt" "${WORK_DIR}/hand.cur")
    endif()
    run(${arg_BUILD})
    if(main STREQUAL "not" AND output MATCHES "${arg_MAIN}")
      message(FATAL_ERROR "the same hot spot compiled two_cursors.c "
        "again:\n${output}")
    elseif(NOT main STREQUAL "not" AND NOT output MATCHES "${arg_MAIN}")
      message(FATAL_ERROR "a new hot spot did not compile two_cursors.c "
        "again:\n${output}")
    endif()
    if(touched)
      string(REGEX MATCHALL "${arg_CONVERTED}" converted "${output}")
      list(LENGTH converted count)
      if(NOT count EQUAL 2)
        message(FATAL_ERROR "with ${touched} touched, ${count} cursors, not "
          "2, were converted again:\n${output}")
      endif()
    endif()
    set(expected "")
    foreach(cursor arrow hand)
      mask_values("${WORK_DIR}/${cursor}.cur" values)
      hot_spot_of("${WORK_DIR}/${cursor}.cur" cursor_spot)
      string(APPEND expected "${cursor} ${cursor_spot}\n${values}")
    endforeach()
    run("${arg_PROGRAM}")
    if(NOT output STREQUAL expected)
      message(FATAL_ERROR "two_cursors holds\n${output}\nnot\n${expected}")
    endif()
    run(${arg_IDLE})
    if(NOT output MATCHES "${arg_IDLE_OUTPUT}")
      message(FATAL_ERROR "with nothing changed, the build ran\n${output}")
    endif()
    # Ninja and make see a change only when the clock moved past the
    # output's time, which counts whole seconds on some file systems.
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  endforeach()

  # A bad picture, and a text file where a cursor file belongs, stop the
  # build with the message of the program that found it.
  file(WRITE "${WORK_DIR}/hand.txt" "hot spot 1 1\n${rows}\n")
  file(READ "${WORK_DIR}/hand.txt" text)
  string(REGEX REPLACE "^(hot spot 1 1\n[^\n]*\n..)." "\\1x" text "${text}")
  file(WRITE "${WORK_DIR}/hand.txt" "${text}")
  run_fails("hand.txt:3:3: 'x' is no pixel" ${arg_BUILD})
  file(WRITE "${WORK_DIR}/hand.txt" "${rows}\n")
  file(WRITE "${WORK_DIR}/arrow.cur"
       "Mouse cursors for the game: the arrow, the hand, the hourglass and a few more.\n")
  # Text that is no cursor file gets the picture reader's message.
  run_fails("arrow.cur:1:1: 'M' starts no row and no hot spot line"
            ${arg_BUILD})
endfunction()

# Sets <result> to Markdown <text> without its fenced code blocks, and with
# a line break before it, so that each line starts after one.
function(markdown_prose text result)
  set(prose "")
  set(text "\n${text}")
  while(TRUE)
    string(FIND "${text}" "\n```" start)
    if(start EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${text}" 0 ${start} before)
    string(APPEND prose "${before}")
    math(EXPR start "${start} + 4")
    string(SUBSTRING "${text}" ${start} -1 text)
    # The block ends at the next fence, or with the page.
    string(FIND "${text}" "\n```" end)
    if(end EQUAL -1)
      set(text "")
      break()
    endif()
    math(EXPR end "${end} + 4")
    string(SUBSTRING "${text}" ${end} -1 text)
    # and its fence's line with it.
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(text "")
      break()
    endif()
    string(SUBSTRING "${text}" ${end} -1 text)
  endwhile()
  set(${result} "${prose}${text}" PARENT_SCOPE)
endfunction()

# Sets <result> to the #parts that lead to the headings of Markdown page
# <file>, as the sites that show such pages make them: lower case, blanks
# made dashes, punctuation dropped.
function(markdown_anchors file result)
  file(READ "${file}" text)
  markdown_prose("${text}" text)
  string(REGEX MATCHALL "\n#+ [^\n]*" headings "${text}")
  set(anchors "")
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^\n#+ " "" heading "${heading}")
    string(TOLOWER "${heading}" heading)
    string(REGEX REPLACE "[^a-z0-9 _-]" "" heading "${heading}")
    string(REPLACE " " "-" heading "${heading}")
    list(APPEND anchors "#${heading}")
  endforeach()
  set(${result} "${anchors}" PARENT_SCOPE)
endfunction()

set(install "${CMAKE_COMMAND}" --install "${BUILD_DIR}")
set(cpack_config "")
if(CONFIG)
  list(APPEND install --config "${CONFIG}")
  set(cpack_config -C "${CONFIG}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
set(cursor_project "${SOURCE_DIR}/tests/cursor_project")
set(with_stage "-DCMAKE_PREFIX_PATH=${STAGE}")
# The warnings of a consumer that takes them seriously.
set(strict "-Wall -Wextra -Wpedantic -Werror")
