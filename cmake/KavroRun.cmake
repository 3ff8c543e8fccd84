# Runs kavro on a cursor file in a folder, and fails unless kavro says Done!:
#
#   cmake -DKAVRO=<kavro> -DCURSOR=<cursor-file> -DFOLDER=<folder>
#         -P <prefix>/lib/cmake/kavro/KavroRun.cmake
#
# kavro writes cursor.c in FOLDER, which is made if missing. A relative
# CURSOR is taken from the current directory. kavro's status is 0 after some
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
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(
  COMMAND "${KAVRO}" "${cursor}"
  WORKING_DIRECTORY "${FOLDER}"
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output MATCHES "^Done!\r?\n$")
  message(FATAL_ERROR "kavro did not convert ${cursor}:\n"
    "  program: ${KAVRO}\n"
    "  status: ${status}\n"
    "  output: ${output}${errors}")
endif()
