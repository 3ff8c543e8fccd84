# Follows README.md's "Making a cursor of your own" as a newcomer would, in
# a new folder, with the built programs first on PATH:
#   cmake -DSOURCE_DIR=... -DPROGRAMS=<folder of kavro> -DWORK_DIR=... -P readme_walkthrough.cmake
# Of the section's fenced blocks, one whose opening line names a file after
# its language (```text hand.txt) is saved under that name, and each ```sh
# block is run, in the order they stand. What they print must be the
# picture that the section draws, hot spot line and rows, which proves that
# the program was built from that picture and its header, and then kavro's
# "Done!". Then, beside the walk-through's hand.txt, the kavro-embed
# commands of kavro-embed(1)'s EXAMPLES run as written (the shipped
# cursors taken from the source), and the messages that
# docs/cursor-file.md shows for a first line that is a comment, a title or
# "Hot spot" are the ones kavro-cursor prints.
cmake_minimum_required(VERSION 3.16)
set(RUN_TIMEOUT 60)
include("${CMAKE_CURRENT_LIST_DIR}/run_command.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/markdown_blocks.cmake")

file(READ "${SOURCE_DIR}/README.md" readme)
markdown_section("${readme}" "Making a cursor of your own" section)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(script "${WORK_DIR}/walkthrough.sh")
file(WRITE "${script}" "set -e\n")
set(files "")
set(picture "")
markdown_blocks("${section}" block)
math(EXPR last "${block_count} - 1")
foreach(i RANGE ${last})
  set(info "${block_${i}_info}")
  set(body "${block_${i}_body}")
  if(info MATCHES "^[a-z]+ ([^ ]+)$")
    file(WRITE "${WORK_DIR}/${CMAKE_MATCH_1}" "${body}")
    list(APPEND files "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_1 MATCHES "\\.txt$")
      set(picture "${body}")
    endif()
  elseif(info STREQUAL "sh")
    file(APPEND "${script}" "${body}")
  endif()
endforeach()
if(picture STREQUAL "" OR NOT files MATCHES "\\.c" OR
   NOT EXISTS "${script}")
  message(FATAL_ERROR "README.md's walk-through saves no picture or no C "
    "source (it saved: ${files})")
endif()

set(ENV{PATH} "${PROGRAMS}:$ENV{PATH}")
run(sh "${script}" WORKING_DIRECTORY "${WORK_DIR}")
if(NOT output STREQUAL "${picture}Done!\n")
  message(FATAL_ERROR "README.md's walk-through printed\n${output}\n"
    "where the picture, hot spot line and rows, and kavro's \"Done!\" were "
    "expected:\n${picture}Done!")
endif()

# kavro-embed(1)'s examples, on the walk-through's own files.
file(READ "${SOURCE_DIR}/docs/kavro-embed.1" page)
string(FIND "${page}" "\n.SH EXAMPLES\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "docs/kavro-embed.1 has no EXAMPLES")
endif()
string(SUBSTRING "${page}" ${start} -1 examples)
string(REGEX MATCHALL "\nkavro-embed [^\n]*" commands "${examples}")
if(NOT commands)
  message(FATAL_ERROR "kavro-embed(1)'s EXAMPLES run no kavro-embed")
endif()
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  string(REPLACE "\\-" "-" command "${command}")
  string(REPLACE "/usr/share/doc/kavro/" "${SOURCE_DIR}/" command "${command}")
  run(sh -c "${command}" WORKING_DIRECTORY "${WORK_DIR}")
endforeach()

# cursor-file.md's messages for a first line that is neither a row nor
# the hot spot line, each the one kavro-cursor prints for the walk-through's
# picture with that first line.
file(READ "${SOURCE_DIR}/docs/cursor-file.md" page)
string(REGEX REPLACE "^[^\n]*\n" "" rows "${picture}")
file(MAKE_DIRECTORY "${WORK_DIR}/first_lines")
foreach(first "# the hand" "Hand cursor" "Hot spot 5 0")
  file(WRITE "${WORK_DIR}/first_lines/hand.txt" "${first}\n${rows}")
  execute_process(COMMAND kavro-cursor hand.txt hand.cur
                  WORKING_DIRECTORY "${WORK_DIR}/first_lines"
                  RESULT_VARIABLE status ERROR_VARIABLE message)
  string(FIND "${page}" "\n    ${message}" at)
  if(status EQUAL 0 OR message STREQUAL "" OR at EQUAL -1)
    message(FATAL_ERROR "For a first line '${first}', kavro-cursor ended with "
      "${status} and printed\n${message}\nwhich docs/cursor-file.md does not show")
  endif()
endforeach()
