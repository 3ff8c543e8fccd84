# consumer_subproject: a project that builds kavro through FetchContent
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(build "${WORK_DIR}/build")
run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/subproject" -B "${build}"
    "-DKAVRO_SOURCE_DIR=${SOURCE_DIR}")
file(STRINGS "${build}/CMakeCache.txt" build_type REGEX "^CMAKE_BUILD_TYPE:")
if(NOT build_type MATCHES ":[A-Z]+=$")
  message(FATAL_ERROR "kavro as a subproject set the build type: ${build_type}")
endif()
run("${CMAKE_COMMAND}" --build "${build}" --parallel 4)
run("${build}/print_cursor")
mask_values("${SOURCE_DIR}/examples/cross.cur" expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "print_cursor holds\n${output}\nnot\n${expected}")
endif()
