# Follows README.md's "Making a cursor of your own" as a newcomer would, in
# a new folder, with the built programs first on PATH:
#   cmake -DSOURCE_DIR=... -DPROGRAMS=<folder of kavro> -DWORK_DIR=... -P readme_walkthrough.cmake
# Of the section's fenced blocks, one whose opening line names a file after
# its language (```text hand.txt) is saved under that name, and each ```sh
# block is run, in the order they stand. What they print must be the
# picture that the section draws, hot spot line and rows, which proves that
# the program was built from that picture and its header, and then kavro's
# "Done!".
cmake_minimum_required(VERSION 3.16)
set(RUN_TIMEOUT 60)
include("${CMAKE_CURRENT_LIST_DIR}/run_command.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/markdown_blocks.cmake")

file(READ "${SOURCE_DIR}/README.md" readme)
set(heading "## Making a cursor of your own\n")
string(FIND "${readme}" "${heading}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "README.md has no section \"${heading}\"")
endif()
string(SUBSTRING "${readme}" ${start} -1 section)
string(LENGTH "${heading}" skip)
string(SUBSTRING "${section}" ${skip} -1 section)
string(FIND "${section}" "\n## " end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${section}" 0 ${end} section)
endif()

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
