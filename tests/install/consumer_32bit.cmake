# consumer_32bit: the consumer built with CMake's Makefiles, -m32 and -Werror
# holds the same bytes, converted by the kavro-embed of
# KAVRO_EMBED_EXECUTABLE, and again when that program changes
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

execute_process(COMMAND g++ -m32 -print-file-name=libstdc++.so
                OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND gcc -m32 -print-file-name=crt1.o
                OUTPUT_VARIABLE crt1 OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT IS_ABSOLUTE "${libstdcxx}" OR NOT IS_ABSOLUTE "${crt1}")
  skip("gcc-multilib and g++-multilib are not installed")
  return()
endif()
set(build "${WORK_DIR}/build")
set(cursor "${SOURCE_DIR}/examples/hourglass.cur")
# The kavro-embed of KAVRO_EMBED_EXECUTABLE, as a cross build names the
# build machine's: a wrapper that counts its runs.
file(WRITE "${WORK_DIR}/script/host-kavro-embed"
     "#!/bin/sh\necho run >>'${WORK_DIR}/runs'\nexec '${STAGE}/bin/kavro-embed' \"$@\"\n")
file(COPY "${WORK_DIR}/script/host-kavro-embed" DESTINATION "${WORK_DIR}/bin"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(wrapper "${WORK_DIR}/bin/host-kavro-embed")
# CMake's Makefiles, the generator of this check; consumer_cursors
# builds with Ninja.
run("${CMAKE_COMMAND}" -S "${cursor_project}" -B "${build}" "${with_stage}"
    -G "Unix Makefiles" "-DCURSOR=${cursor}" -DCMAKE_C_COMPILER=gcc
    -DCMAKE_CXX_COMPILER=g++ "-DCMAKE_C_FLAGS=-m32 ${strict}"
    "-DCMAKE_CXX_FLAGS=-m32 ${strict}" "-DKAVRO_EMBED_EXECUTABLE=${wrapper}")
run("${CMAKE_COMMAND}" --build "${build}" --parallel 4)
file(STRINGS "${WORK_DIR}/runs" runs)
list(LENGTH runs count)
if(NOT count EQUAL 10)
  message(FATAL_ERROR "KAVRO_EMBED_EXECUTABLE ran ${count} times, not once a cursor")
endif()
check_32bit("${build}/print_cursor")
check_32bit("${build}/named/print_cursors")
check_cursor_project("${build}" "${cursor}" "${SOURCE_DIR}/examples/hourglass.cur")
# make has no restat: a build with nothing changed converts nothing.
run("${CMAKE_COMMAND}" --build "${build}")
file(STRINGS "${WORK_DIR}/runs" runs)
list(LENGTH runs count)
if(NOT count EQUAL 10)
  message(FATAL_ERROR "a build with nothing changed ran KAVRO_EMBED_EXECUTABLE again")
endif()

# A changed build machine's kavro-embed converts every cursor again.
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
file(TOUCH "${wrapper}")
run("${CMAKE_COMMAND}" --build "${build}")
file(STRINGS "${WORK_DIR}/runs" runs)
list(LENGTH runs count)
if(NOT count EQUAL 20)
  message(FATAL_ERROR "with KAVRO_EMBED_EXECUTABLE changed, it ran ${count} "
    "times in all, not twice a cursor")
endif()
# CMake's Makefiles track the command too: a changed argument converts
# that cursor again, and only that.
run("${CMAKE_COMMAND}" "-DODD_HOT_SPOT=2 -6" "${build}")
run("${CMAKE_COMMAND}" --build "${build}")
file(STRINGS "${WORK_DIR}/runs" runs)
list(LENGTH runs count)
if(NOT count EQUAL 21)
  message(FATAL_ERROR "with odd's HOT_SPOT changed, KAVRO_EMBED_EXECUTABLE "
    "ran ${count} times in all, not once more")
endif()
set(odd_hot_spot "2 -6")
check_cursor_project("${build}" "${cursor}" "${SOURCE_DIR}/examples/hourglass.cur")
