# Installs a build tree and checks what users get: the package and the
# projects that use it.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DSTAGE=...
#         [-DCONFIG=<config>] [-DNINJA=<ninja>] -DCHECK=<check> -P install_test.cmake
# CONFIG is the configuration to install from a multi-config build. STAGE is
# where install_stage installs, for the consumer_* checks to share; each of
# them builds in its own WORK_DIR. CHECK is one of:
#   install_stage        installs into STAGE
#   install_package      the Debian package holds exactly the files that
#                        install does
#   install_manual       groff finds nothing to warn about in the manual pages
#   consumer_preview     examples/preview draws the three cursors as
#                        examples/README.md shows them
#   consumer_cursors     a C and a C++ program built with -Werror hold the
#                        cursors' bytes; a build with nothing changed runs
#                        nothing; a changed cursor and a rebuilt kavro are
#                        converted again; a build fails unless kavro says Done!
#   consumer_errors      each misuse of kavro_add_cursor stops the configure
#                        step; the run script takes relative paths and
#                        refuses what it cannot convert
#   consumer_32bit       the consumer built with -m32 and -Werror holds the
#                        same bytes, converted by the kavro of KAVRO_EXECUTABLE,
#                        and again when that kavro changes
#   consumer_mingw_i686  the consumer cross-builds for 32-bit Windows
#   consumer_subproject  a project that builds kavro through FetchContent
#   consumer_pictures    a project runs kavro::kavro-cursor and
#                        kavro::kavro-picture, installed and built through
#                        FetchContent, on a shipped example
# A check whose tool is not installed prints "kavro-test-skip:" and a reason.
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/readme_pictures.cmake")

include("${CMAKE_CURRENT_LIST_DIR}/run_command.cmake")

# Runs a command that must fail, printing what matches <pattern> once line
# breaks and indents are made single blanks (CMake wraps long messages).
function(run_fails pattern)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " flat "${output}")
  if(status EQUAL 0 OR NOT flat MATCHES "${pattern}")
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} ended with ${status}, and was to fail "
      "printing '${pattern}':\n${output}")
  endif()
endfunction()

function(skip reason)
  # The caller then returns: a success that SKIP_REGULAR_EXPRESSION turns
  # into a skip.
  message("kavro-test-skip: ${reason}")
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

# Stops unless the programs of tests/cursor_project built in <build> hold
# <cursor> (print_cursor) and the three shipped cursors (print_cursors).
function(check_cursor_project build cursor)
  run("${build}/print_cursor")
  mask_values("${cursor}" expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "print_cursor holds\n${output}\nnot\n${expected}")
  endif()
  run("${build}/named/print_cursors")
  set(expected "")
  foreach(example arrow cross hourglass)
    mask_values("${SOURCE_DIR}/examples/${example}.cur" values)
    string(APPEND expected "${example}\n${values}")
  endforeach()
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "print_cursors holds\n${output}\nnot\n${expected}")
  endif()
endfunction()

# Stops unless <file> is a program for a 32-bit machine: ELF class 1, or a
# PE file for i386 (machine 0x14c).
function(check_32bit file)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    file(READ "${file}" class OFFSET 4 LIMIT 1 HEX)
    set(found "${class}")
    set(wanted "01")
  else()
    file(READ "${file}" at OFFSET 60 LIMIT 4 HEX)
    string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" at "${at}")
    math(EXPR at "${at}")
    file(READ "${file}" header OFFSET ${at} LIMIT 6 HEX)
    set(found "${header}")
    set(wanted "504500004c01")
  endif()
  if(NOT found STREQUAL wanted)
    message(FATAL_ERROR "${file} is not a 32-bit program: ${found}, not ${wanted}")
  endif()
endfunction()

set(install "${CMAKE_COMMAND}" --install "${BUILD_DIR}")
set(cpack_config "")
if(CONFIG)
  list(APPEND install --config "${CONFIG}")
  set(cpack_config -C "${CONFIG}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
set(cursor_project "${SOURCE_DIR}/tests/cursor_project")
set(with_stage "-DCMAKE_PREFIX_PATH=${STAGE}")
# The warnings of a consumer that takes them seriously.
set(strict "-Wall -Wextra -Wpedantic -Werror")

if(CHECK STREQUAL "install_stage")
  run(${install} --prefix "${STAGE}")

elseif(CHECK STREQUAL "install_package")
  set(stage "${WORK_DIR}/stage")
  run(${install} --prefix "${stage}")
  file(STRINGS "${BUILD_DIR}/install_manifest.txt" installed)
  list(TRANSFORM installed REPLACE "^${stage}/" "")
  list(SORT installed)
  foreach(file bin/kavro bin/kavro-cursor bin/kavro-picture
          share/man/man1/kavro-cursor.1.gz share/man/man1/kavro-picture.1.gz
          share/doc/kavro/examples/arrow.txt share/doc/kavro/examples/arrow.cur)
    if(NOT file IN_LIST installed)
      message(FATAL_ERROR "install did not list ${file}:\n  ${installed}")
    endif()
  endforeach()
  run(cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" ${cpack_config}
      -B "${WORK_DIR}/deb")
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

elseif(CHECK STREQUAL "install_manual")
  foreach(page kavro.1 kavro-cursor.1 kavro-picture.1)
    run(groff -man -ww -z "${SOURCE_DIR}/docs/${page}")
    if(NOT output STREQUAL "")
      message(FATAL_ERROR "groff warns of ${page}:\n${output}")
    endif()
  endforeach()

elseif(CHECK STREQUAL "consumer_preview")
  # What preview is to draw is kept beside it for its users; it must be
  # the pictures that examples/README.md shows.
  file(READ "${SOURCE_DIR}/examples/preview/expected.txt" expected)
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
  run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/examples/preview"
      -B "${WORK_DIR}/preview" "${with_stage}")
  run("${CMAKE_COMMAND}" --build "${WORK_DIR}/preview")
  run("${WORK_DIR}/preview/preview")
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "preview drew\n${output}\nexpected\n${expected}")
  endif()

elseif(CHECK STREQUAL "consumer_cursors")
  if(NOT NINJA)
    skip("ninja is not installed; the check reads its \"no work to do\"")
    return()
  endif()
  # A prefix of its own, whose kavro can be rebuilt without disturbing the
  # other checks.
  file(COPY "${STAGE}/" DESTINATION "${WORK_DIR}/prefix")
  set(cursor "${WORK_DIR}/changing.cur")
  set(build "${WORK_DIR}/build")
  configure_file("${SOURCE_DIR}/examples/arrow.cur" "${cursor}" COPYONLY)
  # clang, where installed, also warns about cursor.c's last line; the
  # 32-bit check builds with gcc.
  find_program(clang clang)
  find_program(clangxx clang++)
  set(compilers "")
  if(clang AND clangxx)
    set(compilers "-DCMAKE_C_COMPILER=${clang}" "-DCMAKE_CXX_COMPILER=${clangxx}")
  endif()
  run("${CMAKE_COMMAND}" -S "${cursor_project}" -B "${build}" -G Ninja
      "-DCMAKE_MAKE_PROGRAM=${NINJA}" "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix"
      "-DCURSOR=${cursor}" ${compilers} "-DCMAKE_C_FLAGS=${strict}"
      "-DCMAKE_CXX_FLAGS=${strict}")
  run("${CMAKE_COMMAND}" --build "${build}")
  check_cursor_project("${build}" "${cursor}")

  run("${CMAKE_COMMAND}" --build "${build}")
  if(NOT output MATCHES "no work to do")
    message(FATAL_ERROR "a build with nothing changed ran\n${output}")
  endif()

  # Ninja and make see a change only when the clock moved past the output's
  # time, which counts whole seconds on some file systems.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  configure_file("${SOURCE_DIR}/examples/hourglass.cur" "${cursor}" COPYONLY)
  run("${CMAKE_COMMAND}" --build "${build}")
  check_cursor_project("${build}" "${cursor}")

  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(TOUCH "${WORK_DIR}/prefix/bin/kavro")
  run("${CMAKE_COMMAND}" --build "${build}")
  string(REGEX MATCHALL "Converting [^\n]* into" converted "${output}")
  list(LENGTH converted count)
  if(NOT count EQUAL 4)
    message(FATAL_ERROR "with kavro rebuilt, not all four cursors were "
      "converted again:\n${output}")
  endif()

  # kavro ends with status 0 when it cannot open the cursor file, and leaves
  # the cursor.c of the last build; only "Done!" tells.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(REMOVE "${cursor}")
  file(MAKE_DIRECTORY "${cursor}")
  run_fails("status: 0 output: Error opening file : [^ ]*changing.cur"
            "${CMAKE_COMMAND}" --build "${build}")

elseif(CHECK STREQUAL "consumer_errors")
  set(build "${WORK_DIR}/build")
  foreach(case_and_message
      "bad_name|kavro_add_cursor: NAME '9lives' is not a C identifier; use"
      "type_name|kavro_add_cursor: NAME TUC is the type that cursor.c declares"
      "library_name|kavro_add_cursor: NAME time would make the header time.h, which hides the C library's <time.h>"
      "same_name_but_case|kavro_add_cursor: target 'program' already has a cursor named 'arrow' .* choose another NAME for"
      "no_value|kavro_add_cursor: NAME needs a value: write NAME <identifier>"
      "same_name|kavro_add_cursor: target 'program' already has a cursor named 'arrow' \\('[^']*arrow.cur'\\); choose another NAME"
      "second_unnamed|kavro_add_cursor: target 'program' already has an unnamed cursor \\('[^']*arrow.cur'\\), whose array is QELCursor. Give each further cursor its own array"
      "unnamed_after_qelcursor|kavro_add_cursor: target 'program' already has a cursor named 'qelcursor' \\('[^']*arrow.cur'\\); choose another NAME"
      "unknown_argument|kavro_add_cursor: unknown argument 'SIZE'. The form is"
      "missing_file|kavro_add_cursor: the cursor file '[^']*/missing.cur' does not exist. Fix the path"
      "no_c|kavro_add_cursor: the C language is not enabled, .* enable_language\\(C\\)"
      "other_directory|kavro_add_cursor: target 'program' is defined in [^ ]*cursor_errors, not in [^ ]*cursor_errors/b; call kavro_add_cursor in"
      "not_visible|kavro_add_cursor: kavro::kavro is not visible in [^ ]*cursor_errors/b. Call find_package\\(kavro\\)"
      "bad_executable|kavro_add_cursor: KAVRO_EXECUTABLE is '[^']*', which is not a program; set it"
      "no_target|kavro_add_cursor: no target named 'nothing'; define it"
      "no_cursor_file|kavro_add_cursor: give a target and its cursor file: kavro_add_cursor\\(<target> <cursor-file>")
    string(REPLACE "|" ";" case_and_message "${case_and_message}")
    list(GET case_and_message 0 case)
    list(GET case_and_message 1 message)
    # One build folder for all: the compilers are found once.
    run_fails("${message}" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/cursor_errors"
              -B "${build}" "${with_stage}" "-DCASE=${case}")
  endforeach()

  # A project whose variable for the cursor file is empty.
  run_fails("kavro_add_cursor: '[^']*/cursor_project' is a folder, not a cursor file"
            "${CMAKE_COMMAND}" -S "${cursor_project}" -B "${WORK_DIR}/no_cursor"
            "${with_stage}" -DCURSOR=)

  # The run script as users' own add_custom_command runs it.
  set(script "${STAGE}/lib/cmake/kavro/KavroRun.cmake")
  set(kavro "${STAGE}/bin/kavro")
  run("${CMAKE_COMMAND}" "-DKAVRO=${kavro}"
      "-DCURSOR=${SOURCE_DIR}/examples/cross.cur" "-DFOLDER=${WORK_DIR}/run"
      -P "${script}")
  file(READ "${WORK_DIR}/run/cursor.c" source)
  if(NOT output STREQUAL "" OR NOT source MATCHES "QELCursor")
    message(FATAL_ERROR "the run script printed\n${output}\nand wrote\n${source}")
  endif()
  # As README runs it from a shell or a makefile: every path relative, and
  # kavro runs in FOLDER.
  file(COPY "${SOURCE_DIR}/examples/cross.cur" DESTINATION "${WORK_DIR}")
  file(RELATIVE_PATH relative_kavro "${WORK_DIR}" "${kavro}")
  run("${CMAKE_COMMAND}" -E chdir "${WORK_DIR}" "${CMAKE_COMMAND}"
      "-DKAVRO=${relative_kavro}" -DCURSOR=cross.cur -DFOLDER=relative
      -P "${script}")
  file(READ "${WORK_DIR}/relative/cursor.c" relative_source)
  if(NOT relative_source STREQUAL source)
    message(FATAL_ERROR "given relative paths, the run script wrote\n"
      "${relative_source}\nnot\n${source}")
  endif()
  run_fails("status: 0 output: Error opening file : [^ ]*/examples"
            "${CMAKE_COMMAND}" "-DKAVRO=${kavro}" "-DCURSOR=${SOURCE_DIR}/examples"
            "-DFOLDER=${WORK_DIR}/run" -P "${script}")
  run_fails("program: [^ ]*/kavroConfig.cmake status: [A-Za-z]"
            "${CMAKE_COMMAND}" "-DKAVRO=${STAGE}/lib/cmake/kavro/kavroConfig.cmake"
            "-DCURSOR=${SOURCE_DIR}/examples/cross.cur"
            "-DFOLDER=${WORK_DIR}/run" -P "${script}")
  run_fails("KavroRun.cmake: KAVRO is not set"
            "${CMAKE_COMMAND}" "-DCURSOR=${SOURCE_DIR}/examples/cross.cur"
            "-DFOLDER=${WORK_DIR}/run" -P "${script}")

elseif(CHECK STREQUAL "consumer_32bit")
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
  # The kavro of KAVRO_EXECUTABLE, as a cross build names the build
  # machine's: a wrapper that counts its runs.
  file(WRITE "${WORK_DIR}/script/host-kavro"
       "#!/bin/sh\necho run >>'${WORK_DIR}/runs'\nexec '${STAGE}/bin/kavro' \"$@\"\n")
  file(COPY "${WORK_DIR}/script/host-kavro" DESTINATION "${WORK_DIR}/bin"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(wrapper "${WORK_DIR}/bin/host-kavro")
  run("${CMAKE_COMMAND}" -S "${cursor_project}" -B "${build}" "${with_stage}"
      "-DCURSOR=${cursor}" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
      "-DCMAKE_C_FLAGS=-m32 ${strict}" "-DCMAKE_CXX_FLAGS=-m32 ${strict}"
      "-DKAVRO_EXECUTABLE=${wrapper}")
  run("${CMAKE_COMMAND}" --build "${build}")
  file(STRINGS "${WORK_DIR}/runs" runs)
  list(LENGTH runs count)
  if(NOT count EQUAL 4)
    message(FATAL_ERROR "KAVRO_EXECUTABLE ran ${count} times, not once a cursor")
  endif()
  check_32bit("${build}/print_cursor")
  check_32bit("${build}/named/print_cursors")
  check_cursor_project("${build}" "${cursor}")

  # A changed build machine's kavro converts every cursor again.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(TOUCH "${wrapper}")
  run("${CMAKE_COMMAND}" --build "${build}")
  file(STRINGS "${WORK_DIR}/runs" runs)
  list(LENGTH runs count)
  if(NOT count EQUAL 8)
    message(FATAL_ERROR "with KAVRO_EXECUTABLE changed, it ran ${count} "
      "times in all, not twice a cursor")
  endif()

elseif(CHECK STREQUAL "consumer_mingw_i686")
  find_program(mingw i686-w64-mingw32-g++)
  if(NOT mingw)
    skip("g++-mingw-w64-i686 is not installed")
    return()
  endif()
  # 32-bit Wine is not at hand, so building is the test.
  set(build "${WORK_DIR}/build")
  run("${CMAKE_COMMAND}" -S "${cursor_project}" -B "${build}"
      "-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-w64-i686.cmake"
      "-Dkavro_DIR=${STAGE}/lib/cmake/kavro"
      "-DCURSOR=${SOURCE_DIR}/examples/arrow.cur")
  run("${CMAKE_COMMAND}" --build "${build}")
  check_32bit("${build}/print_cursor.exe")
  check_32bit("${build}/named/print_cursors.exe")

elseif(CHECK STREQUAL "consumer_subproject")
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

elseif(CHECK STREQUAL "consumer_pictures")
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

else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
