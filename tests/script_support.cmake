# What the test scripts run with cmake -P share: run() (run_command.cmake),
# and skip(), the one way a script says that it cannot check for want of a
# tool.
include("${CMAKE_CURRENT_LIST_DIR}/run_command.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/skip_marker.cmake")

# Prints the skip marker and <reason>, the tool that is not installed. The
# caller then returns: a success that the test's SKIP_REGULAR_EXPRESSION
# turns into a skip. Only for a missing tool: a setup that fails stops the
# script with FATAL_ERROR, which fails the test.
function(skip reason)
  message("${KAVRO_TEST_SKIP} ${reason}")
endfunction()
