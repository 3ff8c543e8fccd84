# consumer_guest: the project of consumer_subproject configures and builds
# without gzip, installs nothing of kavro's and packages nothing; with
# -DKAVRO_INSTALL=ON it installs what kavro's own install does
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(parent "${SOURCE_DIR}/tests/subproject")
# Every program of PATH but gzip, and none of the system's own folders
# searched: kavro inside another project must not need gzip.
set(bin "${WORK_DIR}/bin")
file(MAKE_DIRECTORY "${bin}")
string(REPLACE ":" ";" path "$ENV{PATH}")
foreach(folder IN LISTS path)
  # Not "[", which would open a bracket in a CMake list.
  file(GLOB programs LIST_DIRECTORIES false "${folder}/[A-Za-z0-9_]*")
  foreach(program IN LISTS programs)
    get_filename_component(name "${program}" NAME)
    if(NOT name STREQUAL "gzip" AND NOT IS_SYMLINK "${bin}/${name}")
      file(CREATE_LINK "${program}" "${bin}/${name}" SYMBOLIC)
    endif()
  endforeach()
endforeach()
set(without_gzip "${CMAKE_COMMAND}" -E env "PATH=${bin}" "${CMAKE_COMMAND}")
set(guest_args -S "${parent}" "-DKAVRO_SOURCE_DIR=${SOURCE_DIR}"
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF)
# Asked to install, kavro needs gzip: so gzip is out of reach here.
run_fails("gzip not found" ${without_gzip} ${guest_args}
          -B "${WORK_DIR}/asked" -DKAVRO_INSTALL=ON)

set(build "${WORK_DIR}/guest")
run(${without_gzip} ${guest_args} -B "${build}")
run(${without_gzip} --build "${build}" --parallel 4)
run("${CMAKE_COMMAND}" --install "${build}" --prefix "${WORK_DIR}/guest_prefix")
installed_files("${WORK_DIR}/guest_prefix" installed)
if(NOT installed STREQUAL "bin/print_cursor")
  message(FATAL_ERROR "the project installed, besides its own bin/print_cursor, "
    "kavro's files:\n  ${installed}")
endif()
if(EXISTS "${build}/CPackConfig.cmake")
  message(FATAL_ERROR "kavro made a package configuration in its parent's build")
endif()

set(build "${WORK_DIR}/host")
run("${CMAKE_COMMAND}" -S "${parent}" -B "${build}" "-DKAVRO_SOURCE_DIR=${SOURCE_DIR}"
    -DCMAKE_BUILD_TYPE=Release -DKAVRO_INSTALL=ON)
run("${CMAKE_COMMAND}" --build "${build}" --parallel 4)
run("${CMAKE_COMMAND}" --install "${build}" --prefix "${WORK_DIR}/host_prefix")
installed_files("${WORK_DIR}/host_prefix" installed)
installed_files("${STAGE}" expected)
list(APPEND expected bin/print_cursor)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "with KAVRO_INSTALL=ON the project installed\n  ${installed}\n"
    "not its bin/print_cursor and what kavro's own install makes\n  ${expected}")
endif()
