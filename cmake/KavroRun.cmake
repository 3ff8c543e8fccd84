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
# and everything it wrote. kavro_add_cursor runs this script, and so can a
# build's own add_custom_command (find_package(kavro) sets KAVRO_RUN_SCRIPT
# to its path).
foreach(setting KAVRO CURSOR FOLDER)
  if("${${setting}}" STREQUAL "")
    message(FATAL_ERROR "KavroRun.cmake: ${setting} is not set. Run it as\n"
      "  cmake -DKAVRO=<kavro> -DCURSOR=<cursor-file> -DFOLDER=<folder> "
      "-P KavroRun.cmake")
  endif()
endforeach()
get_filename_component(cursor "${CURSOR}" ABSOLUTE)
# kavro runs in FOLDER, where a relative path would name another file.
set(kavro "${KAVRO}")
if(kavro MATCHES "[/\\]")
  get_filename_component(kavro "${kavro}" ABSOLUTE)
endif()
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(
  COMMAND "${kavro}" "${cursor}"
  WORKING_DIRECTORY "${FOLDER}"
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output MATCHES "^Done!\r?\n$")
  message(FATAL_ERROR "kavro did not convert ${cursor}:\n"
    "  program: ${kavro}\n"
    "  status: ${status}\n"
    "  output: ${output}${errors}")
endif()
