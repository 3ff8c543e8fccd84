# Installs a build tree into a staging folder and checks what users get.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCHECK=<check> -P install_test.cmake
# CHECK is one of:
#   package  the Debian package holds exactly the files that install does
#   manual   groff finds nothing to warn about in the manual page
#   preview  examples/preview builds against the installed package and draws
#            the expected picture; a changed cursor is converted again; a
#            target given two cursors is refused
cmake_minimum_required(VERSION 3.16)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed:\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# The 64 mask bytes of a cursor file in decimal, one a line, as
# print_cursor prints them.
function(mask_values file result)
  file(READ "${file}" hex OFFSET 6 LIMIT 64 HEX)
  set(values "")
  foreach(at RANGE 0 126 2)
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR byte "0x${byte}")
    string(APPEND values "${byte}\n")
  endforeach()
  set(${result} "${values}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(stage "${WORK_DIR}/stage")

if(CHECK STREQUAL "package")
  run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${stage}")
  file(STRINGS "${BUILD_DIR}/install_manifest.txt" installed)
  list(TRANSFORM installed REPLACE "^${stage}/" "")
  list(SORT installed)
  if(NOT "bin/kavro" IN_LIST installed)
    message(FATAL_ERROR "install did not list bin/kavro:\n  ${installed}")
  endif()
  run(cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/deb")
  file(GLOB deb "${WORK_DIR}/deb/*.deb")
  run(dpkg-deb --contents "${deb}")
  string(REGEX MATCHALL "\\./usr/[^\n]*[^/\n]\n" packaged "${output}")
  list(TRANSFORM packaged REPLACE "^\\./usr/|\n$" "")
  list(SORT packaged)
  if(NOT packaged STREQUAL installed)
    message(FATAL_ERROR "package holds\n  ${packaged}\ninstall makes\n  ${installed}")
  endif()
  run(dpkg-deb --field "${deb}" Maintainer Description)
  if(NOT output MATCHES "Maintainer: [^\n]*@" OR NOT output MATCHES "cursor.c")
    message(FATAL_ERROR "package metadata incomplete:\n${output}")
  endif()

elseif(CHECK STREQUAL "manual")
  run(groff -man -ww -z "${SOURCE_DIR}/docs/kavro.1")
  if(NOT output STREQUAL "")
    message(FATAL_ERROR "groff warns:\n${output}")
  endif()

elseif(CHECK STREQUAL "preview")
  run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${stage}")
  run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/examples/preview" -B "${WORK_DIR}/preview"
      "-DCMAKE_PREFIX_PATH=${stage}")
  run("${CMAKE_COMMAND}" --build "${WORK_DIR}/preview")
  run("${WORK_DIR}/preview/preview")
  file(READ "${SOURCE_DIR}/examples/preview/expected.txt" expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "preview drew\n${output}\nexpected\n${expected}")
  endif()

  # A cursor that changes is converted again on the next build.
  set(project "${SOURCE_DIR}/tests/cursor_project")
  set(cursor "${WORK_DIR}/changing.cur")
  configure_file("${SOURCE_DIR}/examples/arrow.cur" "${cursor}" COPYONLY)
  run("${CMAKE_COMMAND}" -S "${project}" -B "${WORK_DIR}/changing"
      "-DCMAKE_PREFIX_PATH=${stage}" "-DCURSOR=${cursor}")
  foreach(example arrow hourglass)
    configure_file("${SOURCE_DIR}/examples/${example}.cur" "${cursor}" COPYONLY)
    run("${CMAKE_COMMAND}" --build "${WORK_DIR}/changing")
    run("${WORK_DIR}/changing/print_cursor")
    mask_values("${cursor}" expected)
    if(NOT output STREQUAL expected)
      message(FATAL_ERROR "built with ${example}.cur, the array holds\n${output}")
    endif()
    # Make's clock counts whole seconds on some file systems.
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  endforeach()

  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${WORK_DIR}/two_cursors"
            "-DCMAKE_PREFIX_PATH=${stage}" "-DCURSOR=${cursor}"
            "-DSECOND_CURSOR=${SOURCE_DIR}/examples/cross.cur"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0 OR NOT output MATCHES "already has the cursor")
    message(FATAL_ERROR "a second cursor was not refused:\n${output}")
  endif()

else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
