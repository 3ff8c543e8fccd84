# consumer_pictures: a project runs kavro::kavro-cursor and
# kavro::kavro-picture, installed and built through FetchContent, on a shipped
# example
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(example "${SOURCE_DIR}/examples/hourglass")
file(READ "${example}.cur" expected HEX)
file(READ "${example}.txt" picture)
foreach(how installed subproject)
  set(build "${WORK_DIR}/${how}")
  set(source "${with_stage}")
  if(how STREQUAL "subproject")
    set(source "-DKAVRO_SOURCE_DIR=${SOURCE_DIR}")
  endif()
  run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/picture_project"
      -B "${build}" "${source}" "-DPICTURE=${example}.txt")
  run("${CMAKE_COMMAND}" --build "${build}" --parallel 4)
  # Again, for the picture alone: a parallel build's other lines may fall
  # between its marks.
  run("${CMAKE_COMMAND}" --build "${build}" --target picture)
  file(READ "${build}/hand.cur" made HEX)
  if(NOT made STREQUAL expected)
    message(FATAL_ERROR "${how}: kavro::kavro-cursor made\n${made}\n"
      "of ${example}.txt, not\n${expected}")
  endif()
  if(NOT output MATCHES "picture:\n(.*\n):picture"
     OR NOT CMAKE_MATCH_1 STREQUAL picture)
    message(FATAL_ERROR "${how}: kavro::kavro-picture printed\n${output}\n"
      "not\n${picture}")
  endif()
endforeach()
