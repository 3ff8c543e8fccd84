# Runs kavro on CURSOR in FOLDER for kavro_add_cursor. kavro's status is 0
# after some failures too, so only the message "Done!" counts as success.
execute_process(
  COMMAND "${KAVRO}" "${CURSOR}"
  WORKING_DIRECTORY "${FOLDER}"
  OUTPUT_VARIABLE output
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output MATCHES "^Done!\r?\n$")
  message(FATAL_ERROR "kavro ${CURSOR}: ${output}")
endif()
