# Follows README.md's "Making a cursor of your own" as a newcomer would, in
# a new folder, with the built programs first on PATH:
#   cmake -DSOURCE_DIR=... -DPROGRAMS=<folder of kavro> -DWORK_DIR=... -P readme_walkthrough.cmake
# Of the section's fenced blocks, one whose opening line names a file after
# its language (```text hand.txt) is saved under that name, and each ```sh
# block is run, in the order they stand. The last command must print the
# rows of the picture that the section draws, which proves the program was
# built from that picture.
cmake_minimum_required(VERSION 3.16)
set(RUN_TIMEOUT 60)
include("${CMAKE_CURRENT_LIST_DIR}/run_command.cmake")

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
# Each pass takes one block off the front of `section`.
while(TRUE)
  string(FIND "${section}" "```" open)
  if(open EQUAL -1)
    break()
  endif()
  math(EXPR open "${open} + 3")
  string(SUBSTRING "${section}" ${open} -1 section)
  string(FIND "${section}" "\n" line_end)
  string(SUBSTRING "${section}" 0 ${line_end} info)
  math(EXPR line_end "${line_end} + 1")
  string(SUBSTRING "${section}" ${line_end} -1 section)
  string(FIND "${section}" "```" close)
  if(close EQUAL -1)
    message(FATAL_ERROR "README.md: the block ```${info} is never closed")
  endif()
  string(SUBSTRING "${section}" 0 ${close} body)
  math(EXPR close "${close} + 3")
  string(SUBSTRING "${section}" ${close} -1 section)

  if(info MATCHES "^[a-z]+ ([^ ]+)$")
    file(WRITE "${WORK_DIR}/${CMAKE_MATCH_1}" "${body}")
    list(APPEND files "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_1 MATCHES "\\.txt$")
      set(picture "${body}")
    endif()
  elseif(info STREQUAL "sh")
    file(APPEND "${script}" "${body}")
  endif()
endwhile()
if(picture STREQUAL "" OR NOT files MATCHES "\\.c" OR
   NOT EXISTS "${script}")
  message(FATAL_ERROR "README.md's walk-through saves no picture or no C "
    "source (it saved: ${files})")
endif()

# The picture's rows, without its hot spot line.
string(REGEX REPLACE "^hot spot [^\n]*\n" "" rows "${picture}")
set(ENV{PATH} "${PROGRAMS}:$ENV{PATH}")
run(sh "${script}" WORKING_DIRECTORY "${WORK_DIR}")
if(NOT output STREQUAL "Done!\n${rows}")
  message(FATAL_ERROR "README.md's walk-through printed\n${output}\n"
    "where kavro's \"Done!\" and the picture's rows were expected:\n${rows}")
endif()
