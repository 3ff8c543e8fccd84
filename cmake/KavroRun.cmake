# Runs kavro on a cursor file in a folder, and fails unless kavro says Done!:
#
#   cmake -DKAVRO=<kavro> -DCURSOR=<cursor-file> -DFOLDER=<folder>
#         -P <prefix>/lib/cmake/kavro/KavroRun.cmake
#
# kavro writes cursor.c in FOLDER, which is made if missing. A relative
# CURSOR, FOLDER or KAVRO path is taken from the current directory; a KAVRO
# without a slash is looked for on PATH. kavro's status is 0 after some
# failures too (its banner, "Error opening file"), so only its message
# "Done!" counts as success; on failure this prints the program, its status
# and everything it wrote. kavro_add_cursor runs this script where there is
# no POSIX shell, and so can a build's own add_custom_command
# (find_package(kavro) sets KAVRO_RUN_SCRIPT to its path).
#
# The rest of kavro-step.sh's work, each part when its settings are given:
#   -DKAVRO_CURSOR=<kavro-cursor>  a CURSOR ending in .txt is a picture,
#                                  made into FOLDER/cursor.cur first
#   -DKAVRO_PICTURE=<kavro-picture>  refuses a file that is no cursor file,
#                                  and reads its hot spot
#   -DHEADER=<file> -DNAME=<name>  writes the header that declares NAME and
#                                  its hot spot, only when its text changes
#   -DHOT_X=<x> -DHOT_Y=<y>        the header's hot spot, the file's unread
#   -DC_FILE=<file>                cursor.c compiled as NAME, beside HEADER
#   -DSTAMP=<file>                 written at the end of every run
foreach(setting KAVRO CURSOR FOLDER)
  if("${${setting}}" STREQUAL "")
    message(FATAL_ERROR "KavroRun.cmake: ${setting} is not set. Run it as\n"
      "  cmake -DKAVRO=<kavro> -DCURSOR=<cursor-file> -DFOLDER=<folder> "
      "-P KavroRun.cmake")
  endif()
endforeach()
get_filename_component(cursor "${CURSOR}" ABSOLUTE)
get_filename_component(folder "${FOLDER}" ABSOLUTE)
# kavro runs in FOLDER, where a relative path would name another file.
set(kavro "${KAVRO}")
if(kavro MATCHES "[/\\]")
  get_filename_component(kavro "${kavro}" ABSOLUTE)
endif()
file(MAKE_DIRECTORY "${folder}")

# Runs a kavro program that prints its own messages, and stops if it fails.
function(kavro_run_tool)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    # Its message names the file and what is wrong; CMake's own frame
    # around it would only bury that.
    message("${errors}")
    message(FATAL_ERROR "${ARGV0} failed (${status})")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

if(cursor MATCHES "\\.txt$")
  if("${KAVRO_CURSOR}" STREQUAL "")
    message(FATAL_ERROR "KavroRun.cmake: ${cursor} is a picture, and "
      "KAVRO_CURSOR is not set to the kavro-cursor that makes it a cursor file")
  endif()
  kavro_run_tool("${KAVRO_CURSOR}" -- "${cursor}" "${folder}/cursor.cur")
  set(cursor "${folder}/cursor.cur")
endif()

set(hot_spot "")
if(NOT "${HOT_X}${HOT_Y}" STREQUAL "")
  foreach(coordinate "${HOT_X}" "${HOT_Y}")
    if(NOT coordinate MATCHES "^-?0*[0-9]?[0-9]$" OR coordinate LESS -16
       OR coordinate GREATER 16)
      message(FATAL_ERROR "KavroRun.cmake: the hot spot '${HOT_X} ${HOT_Y}' "
        "is not two whole numbers from -16 to 16")
    endif()
    # Without leading zeros: in the header, C would read 010 as 8.
    math(EXPR coordinate "${coordinate}")
    list(APPEND hot_spot "${coordinate}")
  endforeach()
elseif(NOT "${KAVRO_PICTURE}" STREQUAL "")
  kavro_run_tool("${KAVRO_PICTURE}" -- "${cursor}")
  if(NOT output MATCHES "^hot spot (-?[0-9]+) (-?[0-9]+)\r?\n")
    message(FATAL_ERROR "KavroRun.cmake: ${KAVRO_PICTURE} printed no "
      "'hot spot X Y' line for ${cursor}")
  endif()
  set(hot_spot "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
endif()

execute_process(
  COMMAND "${kavro}" "${cursor}"
  WORKING_DIRECTORY "${folder}"
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output MATCHES "^Done!\r?\n$")
  message(FATAL_ERROR "kavro did not convert ${cursor}:\n"
    "  program: ${kavro}\n"
    "  status: ${status}\n"
    "  output: ${output}${errors}")
endif()

# Writes <text> to <file> unless it holds that text already: a file of its
# own takes the old one's place, so a reader never sees half of it.
function(kavro_replace file text)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  string(RANDOM LENGTH 8 suffix)
  file(WRITE "${file}.kavro-${suffix}" "${text}")
  file(RENAME "${file}.kavro-${suffix}" "${file}")
endfunction()

if(NOT "${HEADER}" STREQUAL "")
  if(NOT NAME MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "KavroRun.cmake: NAME '${NAME}' is not a C identifier")
  endif()
  if(NOT hot_spot)
    message(FATAL_ERROR "KavroRun.cmake: HEADER needs the hot spot: set "
      "KAVRO_PICTURE to kavro-picture, or HOT_X and HOT_Y")
  endif()
  list(GET hot_spot 0 x)
  list(GET hot_spot 1 y)
  # Before the header, so that make finds the header the newer of the two.
  if(NOT "${C_FILE}" STREQUAL "")
    get_filename_component(header_name "${HEADER}" NAME)
    file(READ "${folder}/cursor.c" source)
    if(NOT source MATCHES "\n$")
      string(APPEND source "\n")
    endif()
    get_filename_component(c_file "${C_FILE}" ABSOLUTE)
    kavro_replace("${c_file}"
"/* Made by kavro: cursor.c, as the array ${NAME}. */
#if defined(__GNUC__) && !defined(__PCC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored \"-Wcomment\"
#endif
#include \"${header_name}\"
#define QELCursor ${NAME}
#define TUC kavro_TUC_${NAME}
${source}#undef TUC
#undef QELCursor
#if defined(__GNUC__) && !defined(__PCC__)
#pragma GCC diagnostic pop
#endif
")
  endif()
  get_filename_component(header "${HEADER}" ABSOLUTE)
  kavro_replace("${header}"
"/* Made by kavro: the cursor array ${NAME} and its hot spot. */
#ifndef KAVRO_CURSOR_${NAME}_H
#define KAVRO_CURSOR_${NAME}_H
#ifdef __cplusplus
extern \"C\" {
#endif
extern unsigned char ${NAME}[64];
#ifdef __cplusplus
}
#endif
#define ${NAME}_hot_x (${x})
#define ${NAME}_hot_y (${y})
#endif
")
endif()
if(NOT "${STAMP}" STREQUAL "")
  file(TOUCH "${STAMP}")
endif()
