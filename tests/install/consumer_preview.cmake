# consumer_preview: the installed examples/preview draws the three cursors as
# examples/README.md shows them, and as the expected.txt installed beside it
# holds
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

# The installed example, as its users build it. What preview is to draw
# is kept beside it for them; it must be the pictures that
# examples/README.md shows.
set(preview "${STAGE}/share/doc/kavro/examples/preview")
file(READ "${preview}/expected.txt" expected)
set(pictures "")
foreach(example arrow cross hourglass)
  readme_picture(${example} picture)
  string(APPEND pictures "${example}\n${picture}\n")
endforeach()
string(APPEND pictures ". transparent  # black  O white  ~ inverted\n")
if(NOT expected STREQUAL pictures)
  message(FATAL_ERROR "examples/preview/expected.txt\n${expected}\n"
    "is not what examples/README.md shows\n${pictures}")
endif()
run("${CMAKE_COMMAND}" -S "${preview}" -B "${WORK_DIR}/preview" "${with_stage}")
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/preview")
run("${WORK_DIR}/preview/preview")
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "preview drew\n${output}\nexpected\n${expected}")
endif()
