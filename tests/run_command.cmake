# run(<command> [<arg>...])
#
# Runs a command that must succeed, for the test scripts run with cmake -P.
# Sets `output` in the caller to what it printed, standard error included.
# A command that fails, or that runs longer than RUN_TIMEOUT seconds (when
# the script sets it: a hung emulator), stops the script with the command
# line, its status and its output.
function(run)
  set(timeout "")
  if(RUN_TIMEOUT)
    set(timeout TIMEOUT ${RUN_TIMEOUT})
  endif()
  execute_process(COMMAND ${ARGN} ${timeout} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()
