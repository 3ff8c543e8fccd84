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
#                        cursors' bytes and hot spots, a picture's too; a
#                        build with nothing changed runs nothing; a changed
#                        cursor and a rebuilt kavro are converted again; a new
#                        hot spot remakes what includes the header, and only
#                        that; a build fails on a bad picture, a file that is
#                        no cursor file, and unless kavro says Done!
#   consumer_errors      each misuse of kavro_add_cursor stops the configure
#                        step (names that hide a system header, paths with a
#                        ';', a line break or a backslash, bad HOT_SPOTs
#                        among them); the run script takes relative paths and
#                        refuses what it cannot convert; kavro-step.sh and
#                        the run script write the same header and C file,
#                        and leave them as they were when nothing changed
#   consumer_32bit       the consumer built with -m32 and -Werror holds the
#                        same bytes, converted by the kavro of KAVRO_EXECUTABLE
#                        through cmake -P, and again when that kavro changes
#   consumer_mingw_i686  the consumer cross-builds for 32-bit Windows
#   consumer_subproject  a project that builds kavro through FetchContent
#   consumer_pictures    a project runs kavro::kavro-cursor and
#                        kavro::kavro-picture, installed and built through
#                        FetchContent, on a shipped example
#   consumer_guest       that project configures and builds without gzip,
#                        installs nothing of kavro's and packages nothing;
#                        with -DKAVRO_INSTALL=ON it installs what kavro's own
#                        install does
#   consumer_bcc         bcc -ansi takes a header's negative hot spot
#   make_cursors         a make build through kavro.mk, and
#   meson_cursors        a Meson build in a subdirectory, hold a cursor's and
#                        a picture's arrays and hot spots; a new hot spot
#                        remakes what includes the header, new pixels do not;
#                        a bad picture and a text file stop the build; a
#                        hot spot given takes the file's place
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

# The hot spot of cursor file <file>, "X Y", as its first two words give it,
# each low byte first and signed.
function(hot_spot_of file result)
  file(READ "${file}" hex LIMIT 4 HEX)
  set(spot "")
  foreach(at 0 4)
    string(SUBSTRING "${hex}" ${at} 4 word)
    string(REGEX REPLACE "(..)(..)" "0x\\2\\1" word "${word}")
    math(EXPR word "${word}")
    if(word GREATER 32767)
      math(EXPR word "${word} - 65536")
    endif()
    list(APPEND spot ${word})
  endforeach()
  string(REPLACE ";" " " spot "${spot}")
  set(${result} "${spot}" PARENT_SCOPE)
endfunction()

# Stops unless the programs of tests/cursor_project built in <build> hold
# <cursor> (print_cursor), and the three shipped cursors, the cursor file
# <hand> (made from the project's picture) and the text file odd with the
# hot spot -5 3 (print_cursors), each with its hot spot.
function(check_cursor_project build cursor hand)
  run("${build}/print_cursor")
  mask_values("${cursor}" expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "print_cursor holds\n${output}\nnot\n${expected}")
  endif()
  # print_cursor declares the array itself; the unnamed cursor's header
  # gives its hot spot as the named ones' do.
  file(READ "${build}/kavro/print_cursor/QELCursor.h" header)
  hot_spot_of("${cursor}" spot)
  string(REPLACE " " ";" spot "${spot}")
  list(GET spot 0 x)
  list(GET spot 1 y)
  if(NOT header MATCHES "#define QELCursor_hot_x \\(${x}\\)\n#define QELCursor_hot_y \\(${y}\\)\n")
    message(FATAL_ERROR "QELCursor.h does not give the hot spot ${x} ${y}:\n${header}")
  endif()
  run("${build}/named/print_cursors")
  set(expected "")
  foreach(example arrow cross hourglass hand odd)
    set(file "${SOURCE_DIR}/examples/${example}.cur")
    if(example STREQUAL "hand")
      set(file "${hand}")
    elseif(example STREQUAL "odd")
      set(file "${SOURCE_DIR}/examples/cross.txt")
    endif()
    mask_values("${file}" values)
    hot_spot_of("${file}" spot)
    if(example STREQUAL "odd")
      set(spot "-5 3")
    endif()
    string(APPEND expected "${example} ${spot}\n${values}")
  endforeach()
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "print_cursors holds\n${output}\nnot\n${expected}")
  endif()
endfunction()

# Sets <result> to the files under <prefix>, relative to it and sorted, with
# the build type in the name of the CMake export's file made <config>.
function(installed_files prefix result)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
  list(TRANSFORM files REPLACE "/kavroTargets-[a-z]+\\.cmake$" "/kavroTargets-<config>.cmake")
  list(SORT files)
  set(${result} "${files}" PARENT_SCOPE)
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

# Builds tests/two_cursors.c as a make or Meson build of a user's does, and
# checks what it holds and what each change remakes:
#   check_two_cursors(BUILD <command>... PROGRAM <file> MAIN <pattern>
#                     IDLE <command>... IDLE_OUTPUT <pattern>)
# BUILD builds, leaving PROGRAM; MAIN matches its output where it compiles
# two_cursors.c; IDLE succeeds, printing what IDLE_OUTPUT matches, only
# when nothing is left to do. The build
# takes arrow from ${WORK_DIR}/arrow.cur and hand from ${WORK_DIR}/hand.txt.
function(check_two_cursors)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "PROGRAM;MAIN;IDLE_OUTPUT"
                        "BUILD;IDLE")
  file(STRINGS "${SOURCE_DIR}/examples/cross.txt" rows REGEX "^[.#O~]+$")
  string(REPLACE ";" "\n" rows "${rows}")
  string(REPLACE "#" "O" white_rows "${rows}")
  # Each step: the hand's hot spot and rows, and whether two_cursors.c,
  # which includes hand.h, is to be compiled again.
  foreach(step "-3 5|rows|first" "4 -2|rows|again" "4 -2|white_rows|not")
    string(REPLACE "|" ";" step "${step}")
    list(GET step 0 spot)
    list(GET step 1 pixels)
    list(GET step 2 main)
    file(WRITE "${WORK_DIR}/hand.txt" "hot spot ${spot}\n${${pixels}}\n")
    run("${STAGE}/bin/kavro-cursor" "${WORK_DIR}/hand.txt" "${WORK_DIR}/hand.cur")
    run(${arg_BUILD})
    if(main STREQUAL "not" AND output MATCHES "${arg_MAIN}")
      message(FATAL_ERROR "new pixels under the same hot spot compiled "
        "two_cursors.c again:\n${output}")
    elseif(NOT main STREQUAL "not" AND NOT output MATCHES "${arg_MAIN}")
      message(FATAL_ERROR "a new hot spot did not compile two_cursors.c "
        "again:\n${output}")
    endif()
    set(expected "")
    foreach(cursor arrow hand)
      mask_values("${WORK_DIR}/${cursor}.cur" values)
      hot_spot_of("${WORK_DIR}/${cursor}.cur" cursor_spot)
      string(APPEND expected "${cursor} ${cursor_spot}\n${values}")
    endforeach()
    run("${arg_PROGRAM}")
    if(NOT output STREQUAL expected)
      message(FATAL_ERROR "two_cursors holds\n${output}\nnot\n${expected}")
    endif()
    run(${arg_IDLE})
    if(NOT output MATCHES "${arg_IDLE_OUTPUT}")
      message(FATAL_ERROR "with nothing changed, the build ran\n${output}")
    endif()
    # Ninja and make see a change only when the clock moved past the
    # output's time, which counts whole seconds on some file systems.
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  endforeach()

  # A bad picture, and a text file where a cursor file belongs, stop the
  # build with the message of the program that found it.
  file(WRITE "${WORK_DIR}/hand.txt" "hot spot 1 1\n${rows}\n")
  file(READ "${WORK_DIR}/hand.txt" text)
  string(REGEX REPLACE "^(hot spot 1 1\n[^\n]*\n..)." "\\1x" text "${text}")
  file(WRITE "${WORK_DIR}/hand.txt" "${text}")
  run_fails("hand.txt:3:3: 'x' is no pixel" ${arg_BUILD})
  file(WRITE "${WORK_DIR}/hand.txt" "${rows}\n")
  file(WRITE "${WORK_DIR}/arrow.cur"
       "Mouse cursors for the game: the arrow, the hand, the hourglass and a few more.\n")
  run_fails("arrow.cur is no cursor file: its hot spot \\(28493, 29557\\)"
            ${arg_BUILD})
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
  foreach(file bin/kavro bin/kavro-cursor bin/kavro-picture bin/kavro-embed
          share/man/man1/kavro-cursor.1.gz share/man/man1/kavro-picture.1.gz
          share/man/man1/kavro-embed.1.gz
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
  foreach(page kavro.1 kavro-cursor.1 kavro-picture.1 kavro-embed.1)
    run(groff -man -ww -z "${SOURCE_DIR}/docs/${page}")
    if(NOT output STREQUAL "")
      message(FATAL_ERROR "groff warns of ${page}:\n${output}")
    endif()
  endforeach()

elseif(CHECK STREQUAL "consumer_bcc")
  find_program(bcc bcc)
  if(NOT bcc)
    skip("bcc is not installed")
    return()
  endif()
  # A header with a negative hot spot, as a DOS program's build makes it,
  # read by bcc: the words it puts in the program are the hot spot's.
  file(STRINGS "${SOURCE_DIR}/examples/cross.txt" rows REGEX "^[.#O~]+$")
  string(REPLACE ";" "\n" rows "${rows}")
  file(WRITE "${WORK_DIR}/pointer.txt" "hot spot -3 5\n${rows}\n")
  run(sh "${STAGE}/share/kavro/kavro-step.sh" "${STAGE}/bin/kavro"
      "${STAGE}/bin/kavro-cursor" "${STAGE}/bin/kavro-picture"
      "${WORK_DIR}/pointer.txt" "${WORK_DIR}/kavro-pointer"
      "${WORK_DIR}/pointer.h" pointer)
  file(WRITE "${WORK_DIR}/spot.c" "#include \"pointer.h\"\n"
       "int spot[2] = {pointer_hot_x, pointer_hot_y};\n")
  run("${bcc}" -ansi -Md -S -o "${WORK_DIR}/spot.s" "${WORK_DIR}/spot.c")
  file(READ "${WORK_DIR}/spot.s" assembly)
  if(NOT assembly MATCHES "_spot:\n\\.word\t\\$FFFD\n\\.word\t5\n")
    message(FATAL_ERROR "bcc made of the hot spot -3 5\n${assembly}")
  endif()

elseif(CHECK STREQUAL "make_cursors")
  # kavro.mk finds the programs beside itself.
  set(build "${WORK_DIR}/build")
  configure_file("${SOURCE_DIR}/examples/arrow.cur" "${WORK_DIR}/arrow.cur" COPYONLY)
  file(MAKE_DIRECTORY "${build}")
  set(make make -C "${build}" -f "${SOURCE_DIR}/tests/make_project/Makefile"
      "KAVRO_MK=${STAGE}/share/kavro/kavro.mk" "ARROW=${WORK_DIR}/arrow.cur"
      "HAND=${WORK_DIR}/hand.txt" "CFLAGS=-std=c89 ${strict}")
  check_two_cursors(BUILD ${make} PROGRAM "${build}/two_cursors"
                    MAIN "-c -o two_cursors.o" IDLE ${make}
                    IDLE_OUTPUT "'two_cursors' is up to date")
  # The hot spot given: the text file that check_two_cursors left in
  # arrow.cur's place builds, under that hot spot, from a folder whose name
  # holds a quote.
  file(STRINGS "${SOURCE_DIR}/examples/cross.txt" rows REGEX "^[.#O~]+$")
  string(REPLACE ";" "\n" rows "${rows}")
  file(WRITE "${WORK_DIR}/hand.txt" "hot spot 1 1\n${rows}\n")
  file(COPY "${WORK_DIR}/arrow.cur" DESTINATION "${WORK_DIR}/it's")
  run(${make} "ARROW=${WORK_DIR}/it's/arrow.cur" "ARROW_HOT_SPOT=-5 3")
  run("${build}/two_cursors")
  if(NOT output MATCHES "^arrow -5 3\n")
    message(FATAL_ERROR "with ARROW_HOT_SPOT=-5 3, two_cursors holds\n${output}")
  endif()

elseif(CHECK STREQUAL "meson_cursors")
  find_program(meson meson)
  if(NOT meson OR NOT NINJA)
    skip("meson or ninja is not installed")
    return()
  endif()
  # The recipe finds the programs on PATH.
  set(build "${WORK_DIR}/build")
  configure_file("${SOURCE_DIR}/examples/arrow.cur" "${WORK_DIR}/arrow.cur" COPYONLY)
  set(env "${CMAKE_COMMAND}" -E env "PATH=${STAGE}/bin:$ENV{PATH}")
  # Meson wants its inputs there when it sets up.
  file(WRITE "${WORK_DIR}/hand.txt" "")
  run(${env} "${meson}" setup "${build}" "${SOURCE_DIR}/tests/meson_project"
      "-Darrow=${WORK_DIR}/arrow.cur" "-Dhand=${WORK_DIR}/hand.txt"
      -Dwarning_level=3 -Dwerror=true -Dc_std=c89)
  check_two_cursors(BUILD "${NINJA}" -C "${build}"
                    PROGRAM "${build}/game/two_cursors" MAIN "two_cursors.c.o"
                    IDLE "${NINJA}" -C "${build}" IDLE_OUTPUT "no work to do")
  # The hot spot given: the text file that check_two_cursors left in
  # arrow.cur's place builds, under that hot spot.
  file(STRINGS "${SOURCE_DIR}/examples/cross.txt" rows REGEX "^[.#O~]+$")
  string(REPLACE ";" "\n" rows "${rows}")
  file(WRITE "${WORK_DIR}/hand.txt" "hot spot 1 1\n${rows}\n")
  run(${env} "${meson}" configure "${build}" "-Darrow_hot_spot=-5,3")
  run(${env} "${NINJA}" -C "${build}")
  run("${build}/game/two_cursors")
  if(NOT output MATCHES "^arrow -5 3\n")
    message(FATAL_ERROR "with arrow_hot_spot=-5,3, two_cursors holds\n${output}")
  endif()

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
  # Each character that a shell, make or Ninja treats as its own.
  set(odd_folder "${WORK_DIR}/a b$c#d'e\"f&(g)")
  set(cursor "${odd_folder}/changing.cur")
  set(picture "${odd_folder}/hand.txt")
  set(hand "${WORK_DIR}/hand.cur")
  set(build "${WORK_DIR}/build")
  configure_file("${SOURCE_DIR}/examples/arrow.cur" "${cursor}" COPYONLY)
  file(STRINGS "${SOURCE_DIR}/examples/cross.txt" rows REGEX "^[.#O~]+$")
  string(REPLACE ";" "\n" rows "${rows}")
  # Writes the picture hand.txt with the hot spot <x> <y> and <rows>, and
  # hand.cur, what it stands for.
  function(draw_hand x y rows)
    file(WRITE "${picture}" "hot spot ${x} ${y}\n${rows}\n")
    run("${WORK_DIR}/prefix/bin/kavro-cursor" "${picture}" "${hand}")
  endfunction()
  draw_hand(-3 5 "${rows}")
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
      "-DCURSOR=${cursor}" "-DPICTURE=${picture}" ${compilers}
      "-DCMAKE_C_FLAGS=${strict}" "-DCMAKE_CXX_FLAGS=${strict}")
  run("${CMAKE_COMMAND}" --build "${build}")
  check_cursor_project("${build}" "${cursor}" "${hand}")

  run("${CMAKE_COMMAND}" --build "${build}")
  if(NOT output MATCHES "no work to do")
    message(FATAL_ERROR "a build with nothing changed ran\n${output}")
  endif()

  # Ninja and make see a change only when the clock moved past the output's
  # time, which counts whole seconds on some file systems.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  configure_file("${SOURCE_DIR}/examples/hourglass.cur" "${cursor}" COPYONLY)
  run("${CMAKE_COMMAND}" --build "${build}")
  check_cursor_project("${build}" "${cursor}" "${hand}")

  # A new hot spot remakes what includes hand.h; new pixels under the same
  # hot spot remake hand's cursor.c alone.
  set(includers "print_cursors.cpp.o" "hot_spots.c.o")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  draw_hand(4 -2 "${rows}")
  run("${CMAKE_COMMAND}" --build "${build}")
  foreach(object IN LISTS includers)
    if(NOT output MATCHES "${object}")
      message(FATAL_ERROR "a new hot spot did not remake ${object}:\n${output}")
    endif()
  endforeach()
  check_cursor_project("${build}" "${cursor}" "${hand}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  string(REPLACE "#" "O" white_rows "${rows}")
  draw_hand(4 -2 "${white_rows}")
  run("${CMAKE_COMMAND}" --build "${build}")
  foreach(object IN LISTS includers)
    if(output MATCHES "${object}")
      message(FATAL_ERROR "the same hot spot remade ${object}:\n${output}")
    endif()
  endforeach()
  if(NOT output MATCHES "print_cursors/hand.c.o")
    message(FATAL_ERROR "new pixels did not remake hand's cursor.c:\n${output}")
  endif()
  check_cursor_project("${build}" "${cursor}" "${hand}")

  # A rebuilt program converts again each cursor that it takes part in: of
  # the six, hand alone is a picture, and odd's hot spot is given.
  foreach(case "kavro|6" "kavro-cursor|1" "kavro-picture|5")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 program)
    list(GET case 1 expected)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
    file(TOUCH "${WORK_DIR}/prefix/bin/${program}")
    run("${CMAKE_COMMAND}" --build "${build}")
    string(REGEX MATCHALL "Converting [^\n]* into" converted "${output}")
    list(LENGTH converted count)
    if(NOT count EQUAL expected)
      message(FATAL_ERROR "with ${program} rebuilt, ${count} cursors, not "
        "${expected}, were converted again:\n${output}")
    endif()
  endforeach()

  # Each fails the build with the message of the program that found it.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(WRITE "${picture}" "hot spot 1 1\n${rows}\n")
  file(READ "${picture}" text)
  string(REGEX REPLACE "^(hot spot 1 1\n[^\n]*\n..)." "\\1x" text "${text}")
  file(WRITE "${picture}" "${text}")
  run_fails("hand.txt:3:3: 'x' is no pixel" "${CMAKE_COMMAND}" --build "${build}")
  draw_hand(4 -2 "${rows}")
  file(WRITE "${cursor}" "Mouse cursors for the game: the arrow, the hand, the hourglass and a few more.\n")
  run_fails("changing.cur is no cursor file: its hot spot \\(28493, 29557\\)"
            "${CMAKE_COMMAND}" --build "${build}")
  # A Windows cursor's header (its third word counts the images), and a file
  # cut short.
  set(arrow "${SOURCE_DIR}/examples/arrow.cur")
  foreach(case "printf '\\0\\0\\2\\0\\1\\0' && tail -c +7 \"$0\"|its third word is 1, not 0"
               "head -c 69 \"$0\"|it holds 69 bytes")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 command)
    list(GET case 1 message)
    execute_process(COMMAND sh -c "${command}" "${arrow}" OUTPUT_FILE "${cursor}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${command} failed (${status})")
    endif()
    run_fails("changing.cur is no cursor file: ${message}"
              "${CMAKE_COMMAND}" --build "${build}")
  endforeach()
  configure_file("${arrow}" "${cursor}" COPYONLY)

  # Where no hot spot is read, only "Done!" tells that kavro converted
  # the file: a folder in the text file's place gets "Error opening file"
  # with status 0.
  set(odd "${build}/named/odd.cur")
  file(REMOVE "${odd}")
  file(MAKE_DIRECTORY "${odd}")
  run_fails("status: 0 output: Error opening file : [^ ]*odd.cur"
            "${CMAKE_COMMAND}" --build "${build}")

elseif(CHECK STREQUAL "consumer_errors")
  set(build "${WORK_DIR}/build")
  foreach(case_and_message
      "bad_name|kavro_add_cursor: NAME '9lives' is not a C identifier; use"
      "type_name|kavro_add_cursor: NAME TUC is the type that cursor.c declares"
      "library_name|kavro_add_cursor: NAME time would make the header time.h, which hides the C library's <time.h>"
      "system_name_features|kavro_add_cursor: NAME features would make the header features.h, which hides the system's /[^ ]*/features.h from"
      "system_name_unistd|kavro_add_cursor: NAME unistd would make the header unistd.h, which hides the system's /[^ ]*/unistd.h from"
      "long_name|kavro_add_cursor: NAME n+ is 247 characters long; C compilers need tell apart only 31"
      "hot_spot_name|kavro_add_cursor: NAME arrow_hot_x ends like the hot spot that another cursor's header defines"
      "hot_spot_one|kavro_add_cursor: HOT_SPOT takes two whole numbers from -16 to 16, x and then y, not '4'"
      "hot_spot_range|kavro_add_cursor: HOT_SPOT takes two whole numbers .* not '4 17'"
      "hot_spot_words|kavro_add_cursor: HOT_SPOT takes two whole numbers .* not 'x y'"
      "hot_spot_three|kavro_add_cursor: HOT_SPOT takes two whole numbers .* not '1 2 3'"
      "hot_spot_none|kavro_add_cursor: HOT_SPOT takes two whole numbers .* not 'none'"
      "path_semicolon|kavro_add_cursor: the cursor file '[^']*/path_[a-z]*/a.b.cur' holds a ';', a line break or a backslash"
      "path_newline|kavro_add_cursor: the cursor file '[^']*/path_newline/a b.cur' holds a ';', a line break or a backslash"
      "path_backslash|kavro_add_cursor: the cursor file '[^']*/path_backslash/a.b.cur' holds a ';', a line break or a backslash"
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

  # kavro-step.sh and the run script make the same header and C file, from
  # a picture and from a cursor file, the hot spot read or given (leading
  # zeros, which C reads as octal, dropped): each row's source, the hot
  # spot given, and the header's.
  set(step "${STAGE}/share/kavro/kavro-step.sh")
  set(tools "${STAGE}/bin/kavro-cursor" "${STAGE}/bin/kavro-picture")
  set(sh "${WORK_DIR}/step/sh")
  set(cm "${WORK_DIR}/step/cmake")
  macro(convert_both)
    run(sh "${step}" -c "${sh}/n.c" ${sh_spot} "${kavro}" ${tools}
        "${sources}/${source}" "${sh}/kavro-n" "${sh}/n.h" n)
    run("${CMAKE_COMMAND}" "-DKAVRO=${kavro}"
        "-DKAVRO_CURSOR=${STAGE}/bin/kavro-cursor" ${cmake_spot}
        "-DCURSOR=${sources}/${source}" "-DFOLDER=${cm}/kavro-n"
        "-DHEADER=${cm}/n.h" -DNAME=n "-DC_FILE=${cm}/n.c" -P "${script}")
  endmacro()
  # The shipped hot spots are alike on both axes; odd.txt's are not.
  set(sources "${WORK_DIR}/step/sources")
  file(COPY "${SOURCE_DIR}/examples/hourglass.txt" "${SOURCE_DIR}/examples/arrow.cur"
       "${SOURCE_DIR}/examples/cross.txt" DESTINATION "${sources}")
  file(STRINGS "${SOURCE_DIR}/examples/cross.txt" rows REGEX "^[.#O~]+$")
  string(REPLACE ";" "\n" rows "${rows}")
  file(WRITE "${sources}/odd.txt" "hot spot 5 -3\n${rows}\n")
  foreach(case "hourglass.txt||7;7" "arrow.cur||0;0" "cross.txt|-16;16|-16;16"
               "arrow.cur|010;-08|10;-8" "odd.txt||5;-3")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 source)
    list(GET case -2 -1 expected)
    list(LENGTH case count)
    set(hot_spot "")
    if(count EQUAL 5)
      list(SUBLIST case 1 2 hot_spot)
    endif()
    set(sh_spot "")
    set(cmake_spot "-DKAVRO_PICTURE=${STAGE}/bin/kavro-picture")
    if(hot_spot)
      list(GET hot_spot 0 x)
      list(GET hot_spot 1 y)
      set(sh_spot --hot-spot ${x} ${y})
      set(cmake_spot "-DHOT_X=${x}" "-DHOT_Y=${y}")
    endif()
    convert_both()
    foreach(file n.h n.c)
      file(READ "${sh}/${file}" sh_text)
      file(READ "${cm}/${file}" cmake_text)
      if(NOT sh_text STREQUAL cmake_text OR NOT sh_text MATCHES "n_hot_x|QELCursor n")
        message(FATAL_ERROR "from ${source}, kavro-step.sh wrote the ${file}\n"
          "${sh_text}\nand the run script\n${cmake_text}")
      endif()
    endforeach()
    list(GET expected 0 x)
    list(GET expected 1 y)
    file(READ "${sh}/n.h" sh_text)
    if(NOT sh_text MATCHES "#define n_hot_x \\(${x}\\)\n#define n_hot_y \\(${y}\\)\n")
      message(FATAL_ERROR "from ${source}, the header's hot spot is not "
        "(${x}, ${y}):\n${sh_text}")
    endif()
  endforeach()
  # The same conversion again leaves both files as they were, for the build
  # to compile nothing again.
  function(times_of result)
    set(times "")
    foreach(file "${sh}/n.h" "${sh}/n.c" "${cm}/n.h" "${cm}/n.c")
      file(TIMESTAMP "${file}" time "%s")
      list(APPEND times "${file} ${time}")
    endforeach()
    set(${result} "${times}" PARENT_SCOPE)
  endfunction()
  times_of(before)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  convert_both()
  times_of(after)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "the same conversion wrote its files again: before\n"
      "${before}\nafter\n${after}")
  endif()
  # The step's own mistakes, each refused with what was wrong.
  set(arrow "${SOURCE_DIR}/examples/arrow.cur")
  foreach(case "--hot-spot;17;0|the hot spot '17 0' is not two whole numbers"
               "--hot-spot;1;x|the hot spot '1 x' is not two whole numbers"
               "-c|usage: kavro-step.sh")
    string(REPLACE "|" ";" case "${case}")
    list(GET case -1 message)
    list(REMOVE_AT case -1)
    run_fails("kavro-step.sh: ${message}" sh "${step}" ${case} "${kavro}" ${tools}
              "${arrow}" "${WORK_DIR}/step/bad" "${WORK_DIR}/step/bad.h" bad)
  endforeach()
  run_fails("kavro-step.sh: usage: kavro-step.sh" sh "${step}" "${kavro}"
            ${tools} "${arrow}" "${WORK_DIR}/step/bad" "${WORK_DIR}/step/bad.h")
  run_fails("kavro-step.sh: NAME '9' is not a C identifier" sh "${step}"
            "${kavro}" ${tools} "${arrow}" "${WORK_DIR}/step/bad"
            "${WORK_DIR}/step/bad.h" 9)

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
      "-DKAVRO_EXECUTABLE=${wrapper}" -DKAVRO_CMAKE_STEP=ON)
  run("${CMAKE_COMMAND}" --build "${build}")
  file(STRINGS "${WORK_DIR}/runs" runs)
  list(LENGTH runs count)
  if(NOT count EQUAL 6)
    message(FATAL_ERROR "KAVRO_EXECUTABLE ran ${count} times, not once a cursor")
  endif()
  check_32bit("${build}/print_cursor")
  check_32bit("${build}/named/print_cursors")
  check_cursor_project("${build}" "${cursor}" "${SOURCE_DIR}/examples/hourglass.cur")
  # make has no restat: a build with nothing changed converts nothing.
  run("${CMAKE_COMMAND}" --build "${build}")
  file(STRINGS "${WORK_DIR}/runs" runs)
  list(LENGTH runs count)
  if(NOT count EQUAL 6)
    message(FATAL_ERROR "a build with nothing changed ran KAVRO_EXECUTABLE again")
  endif()

  # A changed build machine's kavro converts every cursor again.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(TOUCH "${wrapper}")
  run("${CMAKE_COMMAND}" --build "${build}")
  file(STRINGS "${WORK_DIR}/runs" runs)
  list(LENGTH runs count)
  if(NOT count EQUAL 12)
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

elseif(CHECK STREQUAL "consumer_guest")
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

else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
