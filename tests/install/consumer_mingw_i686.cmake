# consumer_mingw_i686: the consumer cross-builds for 32-bit Windows with the
# installed toolchain file, as docs/builds.md has it
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

find_program(mingw i686-w64-mingw32-g++)
if(NOT mingw)
  skip("g++-mingw-w64-i686 is not installed")
  return()
endif()
# 32-bit Wine is not at hand, so building is the test. The toolchain
# file is the one docs/builds.md names, in the install.
file(READ "${SOURCE_DIR}/docs/builds.md" page)
if(NOT page MATCHES "-DCMAKE_TOOLCHAIN_FILE=/usr/local/([^ \n]*)")
  message(FATAL_ERROR "docs/builds.md names no installed toolchain file")
endif()
set(toolchain "${STAGE}/${CMAKE_MATCH_1}")
set(build "${WORK_DIR}/build")
run("${CMAKE_COMMAND}" -S "${cursor_project}" -B "${build}"
    "-DCMAKE_TOOLCHAIN_FILE=${toolchain}"
    "-Dkavro_DIR=${STAGE}/lib/cmake/kavro"
    "-DCURSOR=${SOURCE_DIR}/examples/arrow.cur")
run("${CMAKE_COMMAND}" --build "${build}")
check_32bit("${build}/print_cursor.exe")
check_32bit("${build}/named/print_cursors.exe")
