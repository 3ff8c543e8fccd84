# Builds examples/dos with its Makefile, runs the program in DOSBox with no
# window and no sound by the Makefile's `run`, and compares what DOSBox's
# mouse driver drew, and where it put the hot spot, with what the cursor
# file holds.
#   cmake -DKAVRO=... -DKAVRO_CURSOR=... -DSOURCE_DIR=... -DWORK_DIR=...
#         -DCHECK=<check> -P dos_test.cmake
# CHECK is one of:
#   arrow, cross, hourglass  that cursor, drawn by the driver as
#                            examples/README.md shows it, at its hot spot
#   hot_spot                 cursors of the test's own whose hot spots differ
#                            on each axis, one negative, one from a picture:
#                            the driver is seen to use the file's, neither
#                            swapped nor lost
#   make_stops               the Makefile stops when kavro fails with status
#                            0, at a file that cannot be a cursor file, and
#                            at a picture kavro-cursor refuses
#   make_rebuilds            the Makefile, copied to a folder with a blank,
#                            takes the hot spot from the cursor file and
#                            makes again what a change needs, nothing more,
#                            a picture's too
# A missing tool makes the test print "dos test skipped: ..." and end there,
# which CTest reports as a skip; every other failure fails it.
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/readme_pictures.cmake")

if(CHECK STREQUAL "make_stops")
  set(tools make)
elseif(CHECK STREQUAL "make_rebuilds")
  set(tools make bcc as86 ld86)
else()
  set(tools make bcc as86 ld86 dosbox)
endif()
foreach(tool ${tools})
  find_program(tool_${tool} ${tool})
  if(NOT tool_${tool})
    message("dos test skipped: ${tool} is not installed")
    return()
  endif()
endforeach()

# Each command must succeed within a minute; one that hangs fails.
set(RUN_TIMEOUT 60)
include("${CMAKE_CURRENT_LIST_DIR}/run_command.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home")

# The make of a build that runs the tests must not hand its jobs down.
unset(ENV{MAKEFLAGS})
unset(ENV{MFLAGS})
unset(ENV{MAKELEVEL})
set(make "${tool_make}" -C "${WORK_DIR}" -f "${SOURCE_DIR}/examples/dos/Makefile"
    "KAVRO=${KAVRO}" "KAVRO_CURSOR=${KAVRO_CURSOR}")

# Writes <file>: the hot spot x, y and the third word (each -32768..65535,
# written low byte first as 16-bit words), then the masks of
# examples/<example>.cur.
function(write_cursor file x y third example)
  set(hex "")
  foreach(word ${x} ${y} ${third})
    math(EXPR low "(${word}) & 255" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR high "((${word}) >> 8) & 255" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND hex "${low} ${high} ")
  endforeach()
  # No ; in the script: CMake would split the command there.
  run(sh -c [[for byte in $2
              do printf "\\$(printf %o "$byte")"
              done >"$1" && tail -c +7 "$3" >>"$1"]]
      sh "${file}" "${hex}" "${SOURCE_DIR}/examples/${example}.cur")
endfunction()

if(CHECK STREQUAL "make_stops")
  # kavro cannot open a folder, says so, and ends with status 0.
  file(MAKE_DIRECTORY "${WORK_DIR}/folder.cur")
  execute_process(COMMAND ${make} "CURSOR=${WORK_DIR}/folder.cur" TIMEOUT 60
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0 OR NOT output MATCHES "kavro failed \\(status 0\\): Error opening file"
     OR EXISTS "${WORK_DIR}/showcur.com")
    message(FATAL_ERROR "make went on past kavro's failure (${status}):\n${output}")
  endif()
  # Files that kavro would convert, and that cannot be cursor files: each is
  # refused before kavro runs, by name and with what it holds.
  file(WRITE "${WORK_DIR}/notes.cur" "\
# pointer: a text file given by mistake, whose first four bytes read as a
# hot spot far outside the range.
")
  file(WRITE "${WORK_DIR}/short.cur" "#define\n")
  # A Windows .cur: reserved 0, type 2, then one image; as a cursor file,
  # hot spot (0, 2) with a third word of 1.
  write_cursor("${WORK_DIR}/windows.cur" 0 2 1 arrow)
  write_cursor("${WORK_DIR}/wide.cur" 17 0 0 arrow)
  write_cursor("${WORK_DIR}/high.cur" 0 -17 0 arrow)
  set(refusals
    "notes.cur|its hot spot \\(8227, 28528\\) is outside -16..16 \\(is it a text file\\?\\)"
    "short.cur|it holds 8 bytes, and a cursor file at least 70"
    "windows.cur|its third word is 1, not 0 \\(a Windows .cur counts its images there\\)"
    "wide.cur|its hot spot \\(17, 0\\) is outside -16..16"
    "high.cur|its hot spot \\(0, -17\\) is outside -16..16")
  foreach(refusal IN LISTS refusals)
    string(REPLACE "|" ";" refusal "${refusal}")
    list(GET refusal 0 name)
    list(GET refusal 1 pattern)
    execute_process(COMMAND ${make} "CURSOR=${WORK_DIR}/${name}" TIMEOUT 60
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    # The Makefile echoes kavro's command line before it runs kavro; the
    # paths themselves may hold the word kavro (a clone named so).
    string(FIND "${output}" "${KAVRO} " kavro_ran)
    if(status EQUAL 0 OR NOT output MATCHES "${WORK_DIR}/${name} is no cursor file: ${pattern}"
       OR NOT kavro_ran EQUAL -1 OR output MATCHES "kavro failed"
       OR EXISTS "${WORK_DIR}/cursor.c")
      message(FATAL_ERROR "make took ${name} for a cursor file (${status}):\n${output}")
    endif()
  endforeach()
  # A picture that kavro-cursor refuses stops the build with its message.
  file(WRITE "${WORK_DIR}/bad.txt" "hot spot 2 x\n")
  execute_process(COMMAND ${make} "CURSOR=${WORK_DIR}/bad.txt" TIMEOUT 60
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0 OR NOT output MATCHES "${WORK_DIR}/bad.txt:1:12: "
     OR EXISTS "${WORK_DIR}/showcur.cur" OR EXISTS "${WORK_DIR}/cursor.c")
    message(FATAL_ERROR "make went on past a bad picture (${status}):\n${output}")
  endif()
  # Half a hot spot given still takes the other half from the header.
  execute_process(COMMAND ${make} "CURSOR=${WORK_DIR}/windows.cur" HOT_Y=2 TIMEOUT 60
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0 OR NOT output MATCHES "windows.cur is no cursor file")
    message(FATAL_ERROR "make took windows.cur's header with HOT_Y alone (${status}):\n${output}")
  endif()
  return()
endif()

if(CHECK STREQUAL "make_rebuilds")
  # make's commands show what is made again, and with which hot spot: a
  # cursor of its own, whose hot spot differs on each axis.
  set(source "${WORK_DIR}/dos source")
  set(cursor "${WORK_DIR}/my cursors/pointer.cur")
  file(MAKE_DIRECTORY "${WORK_DIR}/my cursors" "${WORK_DIR}/build")
  file(COPY "${SOURCE_DIR}/examples/dos/Makefile" "${SOURCE_DIR}/examples/dos/showcur.c"
       DESTINATION "${source}")
  set(make "${tool_make}" -C "${WORK_DIR}/build" -f "${source}/Makefile"
      "KAVRO=${KAVRO}" "KAVRO_CURSOR=${KAVRO_CURSOR}" "CURSOR=${cursor}")
  # Runs make with these arguments; fails unless its commands match pattern.
  function(make_matches pattern)
    run(${make} ${ARGN})
    if(NOT output MATCHES "${pattern}")
      message(FATAL_ERROR "make ${ARGN} ran no command that matches '${pattern}':\n${output}")
    endif()
  endfunction()
  write_cursor("${cursor}" 3 9 0 arrow)
  make_matches("-DHOT_X=3 -DHOT_Y=9 ")
  execute_process(COMMAND ${make} -q TIMEOUT 60 RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "a second make, with nothing changed, would make something (${status}):\n${output}")
  endif()
  # Make's clock counts whole seconds on some file systems.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  write_cursor("${cursor}" 3 9 0 cross)
  make_matches("-c -o cursor.o cursor.c")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(TOUCH "${source}/showcur.c")
  make_matches("-c -o showcur.o")
  make_matches("-DHOT_X=1 -DHOT_Y=9 " HOT_X=1)
  # The whole hot spot given takes a header that holds something else.
  write_cursor("${cursor}" 0 2 1 arrow)
  make_matches("-DHOT_X=4 -DHOT_Y=-2 " HOT_X=4 HOT_Y=-2)
  # A picture: its hot spot is read once kavro-cursor has made showcur.cur,
  # on the first make and after an edit, and nothing is made twice.
  readme_picture(arrow arrow)
  set(picture "CURSOR=${WORK_DIR}/my cursors/pointer.txt")
  file(WRITE "${WORK_DIR}/my cursors/pointer.txt" "hot spot 2 -4\n${arrow}")
  make_matches("kavro-cursor.*-DHOT_X=2 -DHOT_Y=-4 " "${picture}")
  execute_process(COMMAND ${make} "${picture}" -q TIMEOUT 60 RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "a second make of the picture would make something (${status}):\n${output}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(WRITE "${WORK_DIR}/my cursors/pointer.txt" "hot spot 2 5\n${arrow}")
  make_matches("kavro-cursor.*-DHOT_X=2 -DHOT_Y=5 " "${picture}")
  return()
endif()

# The hot spot in the header of cursor file <file>, as "X Y".
function(header_hot_spot file result)
  file(READ "${file}" header LIMIT 4 HEX)
  string(REGEX MATCHALL ".." bytes "${header}")
  list(GET bytes 0 x_low)
  list(GET bytes 1 x_high)
  list(GET bytes 2 y_low)
  list(GET bytes 3 y_high)
  math(EXPR x "((0x${x_low} + 256 * 0x${x_high}) ^ 32768) - 32768")
  math(EXPR y "((0x${y_low} + 256 * 0x${y_high}) ^ 32768) - 32768")
  set(${result} "${x} ${y}" PARENT_SCOPE)
endfunction()

# DOSBox's own settings stay out of the user's home.
set(ENV{HOME} "${WORK_DIR}/home")

# Builds showcur.com for <cursor>, runs it by the Makefile's headless run and
# fails unless it prints "hot spot <hot_spot>", then <picture> and the legend.
function(check_drawn cursor hot_spot picture)
  run(${make} "CURSOR=${cursor}")
  run(${make} --no-print-directory -s "CURSOR=${cursor}" "DOSBOX=${tool_dosbox}" run)
  set(expected "hot spot ${hot_spot}\n${picture}\n. transparent  # black  O white  ~ inverted\n")
  if(NOT output STREQUAL expected)
    # Indented, so that CMake shows the lines as they are.
    string(REPLACE "\n" "\n  " output "  ${output}")
    string(REPLACE "\n" "\n  " expected "  ${expected}")
    message(FATAL_ERROR "For ${cursor}, the mouse driver drew\n${output}\nand should have drawn\n${expected}")
  endif()
endfunction()

if(CHECK STREQUAL "hot_spot")
  # The shipped cursors' hot spots are (0, 0) and (7, 7), which show neither
  # x and y swapped nor a sign lost. A picture that is not symmetric on any
  # axis shows a hot spot read in the wrong place.
  readme_picture(arrow arrow)
  foreach(hot_spot "3 -5" "-16 11" "16 -16")
    separate_arguments(hot_spot)
    set(cursor "${WORK_DIR}/odd.cur")
    write_cursor("${cursor}" ${hot_spot} 0 arrow)
    string(REPLACE ";" " " hot_spot "${hot_spot}")
    check_drawn("${cursor}" "${hot_spot}" "${arrow}")
  endforeach()
  # A picture, made into showcur.cur, is drawn as it is written, hot spot
  # line and all.
  set(picture "${WORK_DIR}/pointer.txt")
  file(WRITE "${picture}" "hot spot 5 -3\n${arrow}")
  check_drawn("${picture}" "5 -3" "${arrow}")
  # A hot spot beyond the range puts the box where showcur.com does not
  # look: it says so, and the run fails.
  run(${make} "CURSOR=${cursor}" HOT_X=20 HOT_Y=0)
  execute_process(COMMAND ${make} --no-print-directory -s "CURSOR=${cursor}"
                          "DOSBOX=${tool_dosbox}" HOT_X=20 HOT_Y=0 run
                  TIMEOUT 60 RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0 OR NOT output MATCHES "^hot spot not found: .*\nshowcur.com failed\n")
    message(FATAL_ERROR "make run passed a hot spot it cannot have seen (${status}):\n${output}")
  endif()
  return()
endif()

set(cursor "${SOURCE_DIR}/examples/${CHECK}.cur")
readme_picture(${CHECK} picture)
header_hot_spot("${cursor}" hot_spot)
check_drawn("${cursor}" "${hot_spot}" "${picture}")
