# Builds examples/dos for one shipped cursor with its Makefile, runs the
# program in DOSBox with no window and no sound, and compares what DOSBox's
# mouse driver drew with that cursor's picture in examples/README.md.
#   cmake -DKAVRO=... -DSOURCE_DIR=... -DWORK_DIR=... -DCHECK=<check> -P dos_test.cmake
# CHECK is one of:
#   arrow, cross, hourglass  that cursor, drawn by the driver
#   make_stops               the Makefile stops when kavro fails with status 0
#   make_rebuilds            the Makefile, copied to a folder with a blank,
#                            takes the hot spot from the cursor file and
#                            makes again what a change needs, nothing more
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
    "KAVRO=${KAVRO}")

if(CHECK STREQUAL "make_stops")
  # kavro cannot open a folder, says so, and ends with status 0.
  file(MAKE_DIRECTORY "${WORK_DIR}/folder.cur")
  execute_process(COMMAND ${make} "CURSOR=${WORK_DIR}/folder.cur" TIMEOUT 60
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0 OR NOT output MATCHES "kavro failed \\(status 0\\): Error opening file"
     OR EXISTS "${WORK_DIR}/showcur.com")
    message(FATAL_ERROR "make went on past kavro's failure (${status}):\n${output}")
  endif()
  return()
endif()

if(CHECK STREQUAL "make_rebuilds")
  # The shipped cursors' hot spots are (0, 0) and (7, 7), which cannot show
  # x and y swapped, and the picture looks the same whatever hot spot the
  # program is built with; so a cursor of its own, and make's commands.
  set(source "${WORK_DIR}/dos source")
  set(cursor "${WORK_DIR}/my cursors/pointer.cur")
  file(MAKE_DIRECTORY "${WORK_DIR}/my cursors" "${WORK_DIR}/build")
  file(COPY "${SOURCE_DIR}/examples/dos/Makefile" "${SOURCE_DIR}/examples/dos/showcur.c"
       DESTINATION "${source}")
  set(make "${tool_make}" -C "${WORK_DIR}/build" -f "${source}/Makefile"
      "KAVRO=${KAVRO}" "CURSOR=${cursor}")
  # Runs make with these arguments; fails unless its commands match pattern.
  function(make_matches pattern)
    run(${make} ${ARGN})
    if(NOT output MATCHES "${pattern}")
      message(FATAL_ERROR "make ${ARGN} ran no command that matches '${pattern}':\n${output}")
    endif()
  endfunction()
  # Writes the cursor file: the hot spot x, y (octal, one byte each), then
  # the masks of examples/<example>.cur.
  function(write_cursor x y example)
    run(sh -c [[printf "\\$2\\000\\$3\\000\\000\\000" >"$1" && tail -c +7 "$4" >>"$1"]]
        sh "${cursor}" ${x} ${y} "${SOURCE_DIR}/examples/${example}.cur")
  endfunction()

  write_cursor(003 011 arrow)
  make_matches("-DHOT_X=3 -DHOT_Y=9 ")
  execute_process(COMMAND ${make} -q TIMEOUT 60 RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "a second make, with nothing changed, would make something (${status}):\n${output}")
  endif()
  # Make's clock counts whole seconds on some file systems.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  write_cursor(003 011 cross)
  make_matches("-c -o cursor.o cursor.c")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(TOUCH "${source}/showcur.c")
  make_matches("-c -o showcur.o")
  make_matches("-DHOT_X=1 -DHOT_Y=9 " HOT_X=1)
  return()
endif()

run(${make} "CURSOR=${SOURCE_DIR}/examples/${CHECK}.cur")

# A configuration of its own, never the user's ~/.dosbox: no sound device,
# and a session that runs the program and ends.
file(WRITE "${WORK_DIR}/dosbox.conf" "\
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[dos]
keyboardlayout=none
[autoexec]
mount c \"${WORK_DIR}\"
c:
showcur.com > picture.txt
exit
")
set(ENV{HOME} "${WORK_DIR}/home")
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
run("${tool_dosbox}" -conf "${WORK_DIR}/dosbox.conf" -exit)

# DOS names the files it creates in upper case.
set(picture_file "${WORK_DIR}/PICTURE.TXT")
if(NOT EXISTS "${picture_file}")
  message(FATAL_ERROR "showcur.com wrote no ${picture_file}")
endif()
file(READ "${picture_file}" drawn)
string(REPLACE "\r\n" "\n" drawn "${drawn}")
readme_picture(${CHECK} picture)
set(expected "${picture}\n. transparent  # black  O white  ~ inverted\n")
if(NOT drawn STREQUAL expected)
  # Indented, so that CMake shows the lines as they are.
  string(REPLACE "\n" "\n  " drawn "  ${drawn}")
  string(REPLACE "\n" "\n  " expected "  ${expected}")
  message(FATAL_ERROR "The mouse driver drew\n${drawn}\nexamples/README.md shows\n${expected}")
endif()
