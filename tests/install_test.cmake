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
#   install_links        every link of the installed pages to no other site
#                        leads to a file of the install, and to a heading
#                        there
#   install_manual       groff finds nothing to warn about in the manual pages
#   consumer_dos         the installed examples/dos, built and run in DOSBox
#                        with the installed kavro.mk and kavro-embed, shows
#                        its two cursors at their hot spots
#   consumer_preview     the installed examples/preview draws the three
#                        cursors as examples/README.md shows them, and as
#                        the expected.txt installed beside it holds
#   consumer_cursors     a C and a C++ program built with Ninja and -Werror
#                        hold the cursors' bytes and hot spots, a picture's
#                        too; a build with nothing changed runs nothing; a
#                        changed cursor and a rebuilt kavro-embed are
#                        converted again; a new hot spot remakes what
#                        includes the header, and only that; a cursor taken
#                        out leaves no header, and one whose hot spot alone
#                        changes is converted again; a build fails
#                        with kavro-embed's message on a bad picture and a
#                        file that is no cursor file
#   consumer_errors      each misuse of kavro_add_cursor that the configure
#                        step can see stops it (names that hide a system
#                        header, paths with a ';', a line break or a
#                        backslash, the wrong count of HOT_SPOT values, the
#                        step scripts' variables among them); those only
#                        kavro-embed sees stop the build with its message
#   consumer_32bit       the consumer built with CMake's Makefiles, -m32 and
#                        -Werror holds the same bytes, converted by the
#                        kavro-embed of KAVRO_EMBED_EXECUTABLE, and again when
#                        that program changes
#   consumer_mingw_i686  the consumer cross-builds for 32-bit Windows with
#                        the installed toolchain file, as docs/builds.md
#                        has it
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
#   meson_cursors        a Meson build in a subdirectory, with the programs
#                        as symbolic links in a folder of their own on PATH,
#                        hold a cursor's and a picture's arrays and hot
#                        spots, each its own; a new hot spot remakes what
#                        includes the header, new pixels do not; a touched
#                        kavro-embed converts both again; a bad picture and
#                        a text file stop the build; a hot spot given takes
#                        the file's place; kavro.mk refuses, saying why, the
#                        paths it cannot take, and kavro-embed a NAME.c of
#                        the user's own, which is kept; a hot spot changed
#                        alone converts again; the options mask, inverted
#                        and const reach kavro-embed; make makes each
#                        deleted output again, and runs a KAVRO_EMBED set in
#                        the Makefile; Meson removes a cursor taken out
#   docs_builds          the blocks of docs/builds.md, as they stand: its
#                        CMakeLists.txt, and that file with each block that
#                        says what line it stands in place of, its Makefile
#                        and its meson.build (also as a subproject) build
#                        its game.c, which holds each cursor's bytes and hot
#                        spot; the CMake builds that take the installed
#                        kavro-embed convert again when it changes;
#                        README's CMake lines are the page's
# A check whose tool is not installed prints "kavro-test-skip:" and a reason.
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/readme_pictures.cmake")

include("${CMAKE_CURRENT_LIST_DIR}/run_command.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/markdown_blocks.cmake")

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
# <hand> (made from the project's picture), the text file odd with the
# hot spot ${odd_hot_spot} (-5 3 unless set) and the X bitmap star with its
# mask (print_cursors), each with its hot spot, and the shipped cross for
# XCreatePixmapCursor with its inverted pixels white and black.
function(check_cursor_project build cursor hand)
  if(NOT odd_hot_spot)
    set(odd_hot_spot "-5 3")
  endif()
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
  # star's pixels as a picture: black, white, then transparent.
  string(REPEAT "................\n" 15 rows)
  file(WRITE "${build}/star.txt" "hot spot 3 4\n#O..............\n${rows}")
  run("${STAGE}/bin/kavro-cursor" "${build}/star.txt" "${build}/star.cur")
  run("${build}/named/print_cursors")
  set(expected "")
  foreach(example arrow cross hourglass hand odd star)
    set(file "${SOURCE_DIR}/examples/${example}.cur")
    if(example STREQUAL "hand")
      set(file "${hand}")
    elseif(example STREQUAL "odd")
      set(file "${SOURCE_DIR}/LICENSE")
    elseif(example STREQUAL "star")
      set(file "${build}/star.cur")
    endif()
    mask_values("${file}" values)
    hot_spot_of("${file}" spot)
    if(example STREQUAL "odd")
      set(spot "${odd_hot_spot}")
    endif()
    string(APPEND expected "${example} ${spot}\n${values}")
  endforeach()
  file(READ "${SOURCE_DIR}/examples/cross.txt" cross)
  string(REGEX MATCHALL "#" black "${cross}")
  string(REGEX MATCHALL "~" inverted "${cross}")
  list(LENGTH black white_count)
  list(LENGTH inverted black_count)
  math(EXPR black_count "${white_count} + ${black_count}")
  string(APPEND expected "cross_x11 ${white_count} ${black_count}\n")
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "print_cursors holds\n${output}\nnot\n${expected}")
  endif()
  # FOR sdl reached kavro-embed.
  file(READ "${build}/named/kavro/print_cursors/arrow_sdl.h" header)
  if(NOT header MATCHES "for SDL_CreateCursor" OR
     NOT header MATCHES "arrow_sdl_data\\[32\\]")
    message(FATAL_ERROR "arrow_sdl.h, FOR sdl, holds\n${header}")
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
#                     IDLE <command>... IDLE_OUTPUT <pattern>
#                     EMBED <file> CONVERTED <pattern>)
# BUILD builds, leaving PROGRAM; MAIN matches its output where it compiles
# two_cursors.c; IDLE succeeds, printing what IDLE_OUTPUT matches, only
# when nothing is left to do. EMBED is the kavro-embed the build runs, and
# CONVERTED matches the output of each cursor's run. The build takes arrow
# from ${WORK_DIR}/arrow.cur and hand from ${WORK_DIR}/hand.txt.
function(check_two_cursors)
  cmake_parse_arguments(PARSE_ARGV 0 arg ""
                        "PROGRAM;MAIN;IDLE_OUTPUT;EMBED;CONVERTED" "BUILD;IDLE")
  file(STRINGS "${SOURCE_DIR}/examples/cross.txt" rows REGEX "^[.#O~]+$")
  string(REPLACE ";" "\n" rows "${rows}")
  string(REPLACE "#" "O" white_rows "${rows}")
  # Each step: the hand's hot spot and rows, whether two_cursors.c, which
  # includes hand.h, is to be compiled again, and the program touched
  # instead, which must convert both cursors again.
  foreach(step "-3 5|rows|first|" "4 -2|rows|again|" "4 -2|white_rows|not|"
               "||not|${arg_EMBED}")
    string(REPLACE "|" ";" step "${step}")
    list(GET step 0 spot)
    list(GET step 1 pixels)
    list(GET step 2 main)
    list(GET step 3 touched)
    # The program alone is touched, the picture left as it was.
    if(touched)
      file(TOUCH "${touched}")
    else()
      file(WRITE "${WORK_DIR}/hand.txt" "hot spot ${spot}\n${${pixels}}\n")
      run("${STAGE}/bin/kavro-cursor" "${WORK_DIR}/hand.txt" "${WORK_DIR}/hand.cur")
    endif()
    run(${arg_BUILD})
    if(main STREQUAL "not" AND output MATCHES "${arg_MAIN}")
      message(FATAL_ERROR "the same hot spot compiled two_cursors.c "
        "again:\n${output}")
    elseif(NOT main STREQUAL "not" AND NOT output MATCHES "${arg_MAIN}")
      message(FATAL_ERROR "a new hot spot did not compile two_cursors.c "
        "again:\n${output}")
    endif()
    if(touched)
      string(REGEX MATCHALL "${arg_CONVERTED}" converted "${output}")
      list(LENGTH converted count)
      if(NOT count EQUAL 2)
        message(FATAL_ERROR "with ${touched} touched, ${count} cursors, not "
          "2, were converted again:\n${output}")
      endif()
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
  # Text that is no cursor file gets the picture reader's message.
  run_fails("arrow.cur:1:1: 'M' starts no row and no hot spot line"
            ${arg_BUILD})
endfunction()

# Sets <result> to Markdown <text> without its fenced code blocks, and with
# a line break before it, so that each line starts after one.
function(markdown_prose text result)
  set(prose "")
  set(text "\n${text}")
  while(TRUE)
    string(FIND "${text}" "\n```" start)
    if(start EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${text}" 0 ${start} before)
    string(APPEND prose "${before}")
    math(EXPR start "${start} + 4")
    string(SUBSTRING "${text}" ${start} -1 text)
    # The block ends at the next fence, or with the page.
    string(FIND "${text}" "\n```" end)
    if(end EQUAL -1)
      set(text "")
      break()
    endif()
    math(EXPR end "${end} + 4")
    string(SUBSTRING "${text}" ${end} -1 text)
    # and its fence's line with it.
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(text "")
      break()
    endif()
    string(SUBSTRING "${text}" ${end} -1 text)
  endwhile()
  set(${result} "${prose}${text}" PARENT_SCOPE)
endfunction()

# Sets <result> to the #parts that lead to the headings of Markdown page
# <file>, as the sites that show such pages make them: lower case, blanks
# made dashes, punctuation dropped.
function(markdown_anchors file result)
  file(READ "${file}" text)
  markdown_prose("${text}" text)
  string(REGEX MATCHALL "\n#+ [^\n]*" headings "${text}")
  set(anchors "")
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^\n#+ " "" heading "${heading}")
    string(TOLOWER "${heading}" heading)
    string(REGEX REPLACE "[^a-z0-9 _-]" "" heading "${heading}")
    string(REPLACE " " "-" heading "${heading}")
    list(APPEND anchors "#${heading}")
  endforeach()
  set(${result} "${anchors}" PARENT_SCOPE)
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

elseif(CHECK STREQUAL "install_links")
  # Every link of an installed page that names no other site, with its
  # #part if any, must lead to a file or folder of the install, and the part
  # to a heading of that page. Code is not text: fenced blocks and `spans`
  # are left out, for the links and the headings both.
  set(docs "${STAGE}/share/doc/kavro")
  file(GLOB_RECURSE pages LIST_DIRECTORIES false "${docs}/*.md")
  if(NOT pages)
    message(FATAL_ERROR "no pages installed under ${docs}")
  endif()
  set(broken "")
  foreach(page IN LISTS pages)
    file(READ "${page}" text)
    markdown_prose("${text}" text)
    string(REGEX REPLACE "`[^`\n]*`" "" text "${text}")
    # A link's target follows "](". CMake's lists keep what stands between
    # [ and ] whole, so the brackets go, the target marked by a tab.
    string(REPLACE "\t" " " text "${text}")
    string(REPLACE "](" "\t(" text "${text}")
    string(REPLACE "[" "" text "${text}")
    string(REPLACE "]" "" text "${text}")
    string(REGEX MATCHALL "\t\\([^)\n]*\\)" links "${text}")
    get_filename_component(folder "${page}" DIRECTORY)
    file(RELATIVE_PATH shown "${STAGE}" "${page}")
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\t\\(|\\)$" "" target "${link}")
      if(target MATCHES "^[a-z]+:")
        continue()
      endif()
      string(FIND "${target}" "#" hash)
      set(part "")
      set(path "${target}")
      if(NOT hash EQUAL -1)
        string(SUBSTRING "${target}" ${hash} -1 part)
        string(SUBSTRING "${target}" 0 ${hash} path)
      endif()
      set(file "${page}")
      if(NOT path STREQUAL "")
        get_filename_component(file "${folder}/${path}" ABSOLUTE)
      endif()
      string(FIND "${file}/" "${STAGE}/" inside)
      if(NOT inside EQUAL 0 OR NOT EXISTS "${file}")
        list(APPEND broken "${shown}: (${target}) is not installed")
      elseif(part AND NOT IS_DIRECTORY "${file}")
        markdown_anchors("${file}" anchors)
        if(NOT part IN_LIST anchors)
          list(APPEND broken "${shown}: (${target}) names no heading of ${path}")
        endif()
      endif()
    endforeach()
  endforeach()
  if(broken)
    string(REPLACE ";" "\n  " broken "${broken}")
    message(FATAL_ERROR "installed pages link to what the install lacks:\n  ${broken}")
  endif()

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
  run("${STAGE}/bin/kavro-embed" -o "${WORK_DIR}" pointer "${WORK_DIR}/pointer.txt")
  file(WRITE "${WORK_DIR}/spot.c" "#include \"pointer.h\"\n"
       "int spot[2] = {pointer_hot_x, pointer_hot_y};\n")
  run("${bcc}" -ansi -Md -S -o "${WORK_DIR}/spot.s" "${WORK_DIR}/spot.c")
  file(READ "${WORK_DIR}/spot.s" assembly)
  if(NOT assembly MATCHES "_spot:\n\\.word\t\\$FFFD\n\\.word\t5\n")
    message(FATAL_ERROR "bcc made of the hot spot -3 5\n${assembly}")
  endif()

elseif(CHECK STREQUAL "make_cursors")
  # kavro.mk runs the kavro-embed beside itself: a prefix of the check's own,
  # whose program can be touched without disturbing the other checks.
  set(prefix "${WORK_DIR}/prefix")
  file(COPY "${STAGE}/bin/kavro-embed" DESTINATION "${prefix}/bin")
  file(COPY "${STAGE}/share/kavro/kavro.mk" DESTINATION "${prefix}/share/kavro")
  set(build "${WORK_DIR}/build")
  configure_file("${SOURCE_DIR}/examples/arrow.cur" "${WORK_DIR}/arrow.cur" COPYONLY)
  file(MAKE_DIRECTORY "${build}")
  set(makefile "${SOURCE_DIR}/tests/make_project/Makefile")
  set(make_args "KAVRO_MK=${prefix}/share/kavro/kavro.mk"
      "ARROW=${WORK_DIR}/arrow.cur" "HAND=${WORK_DIR}/hand.txt"
      "CFLAGS=-std=c89 ${strict}")
  set(make make -j4 -C "${build}" -f "${makefile}" ${make_args})
  check_two_cursors(BUILD ${make} PROGRAM "${build}/two_cursors"
                    MAIN "-c -o two_cursors.o" IDLE ${make}
                    IDLE_OUTPUT "'two_cursors' is up to date"
                    EMBED "${prefix}/bin/kavro-embed"
                    CONVERTED "kavro-embed' -- '[a-z]+'")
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
  # The fourth argument, the form, reaches kavro-embed's --for.
  run(${make} pointer.o)
  file(READ "${build}/pointer.h" header)
  if(NOT header MATCHES "for SDL_CreateCursor")
    message(FATAL_ERROR "pointer.h, of the form sdl, holds\n${header}")
  endif()

  # A changed hot spot alone, the file as it was, converts again.
  set(arrow_args "ARROW=${WORK_DIR}/it's/arrow.cur" "ARROW_HOT_SPOT=2 -6")
  run(${make} ${arrow_args})
  run("${build}/two_cursors")
  if(NOT output MATCHES "^arrow 2 -6\n")
    message(FATAL_ERROR "with ARROW_HOT_SPOT=2 -6, two_cursors holds\n${output}")
  endif()
  # Each output deleted alone is made again, and what needs it.
  foreach(deleted hand.c hand.h)
    file(REMOVE "${build}/${deleted}")
    run(${make} ${arrow_args})
    # Nor does make warn of the fragment's rules, one set a cursor.
    if(NOT EXISTS "${build}/${deleted}" OR output MATCHES "warning:")
      message(FATAL_ERROR "make did not make ${deleted} again, or warned:\n${output}")
    endif()
    run("${build}/two_cursors")
  endforeach()

  # kavro_cursor's options reach kavro-embed. An X bitmap with its mask
  # holds the pixels of the same picture, here a black and a white one.
  set(star "${SOURCE_DIR}/tests/cursor_project/named/star")
  string(REPEAT "................\n" 15 rows)
  file(WRITE "${WORK_DIR}/star.txt" "hot spot 3 4\n#O..............\n${rows}")
  run("${STAGE}/bin/kavro-cursor" "${WORK_DIR}/star.txt" "${WORK_DIR}/star.cur")
  mask_values("${WORK_DIR}/star.cur" expected)
  run(${make} print_cursor "EXTRA=${star}.xbm" "EXTRA_HOT_SPOT=3 4"
      "EXTRA_OPTIONS=mask=${star}-mask.xbm")
  run("${build}/print_cursor")
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "with mask=, print_cursor holds\n${output}\nnot\n${expected}")
  endif()
  run(${make} QELCursor.o "EXTRA=${star}.xbm" "EXTRA_HOT_SPOT=3 4"
      "EXTRA_OPTIONS=mask=${star}-mask.xbm const")
  file(READ "${build}/QELCursor.h" header)
  if(NOT header MATCHES "const unsigned char QELCursor\\[")
    message(FATAL_ERROR "with const, QELCursor.h declares\n${header}")
  endif()
  # The hand's inverted pixels, which x11 cannot show, drawn white and then
  # black: each converts, and the two differ.
  foreach(colour white black)
    run(${make} QELCursor.o "EXTRA=${WORK_DIR}/hand.txt" EXTRA_FORM=x11
        "EXTRA_OPTIONS=inverted=${colour}")
    file(READ "${build}/QELCursor.c" x11_${colour})
  endforeach()
  if(x11_white STREQUAL x11_black)
    message(FATAL_ERROR "inverted=white and inverted=black made the same:\n${x11_black}")
  endif()
  run_fails("kavro_cursor: unknown option 'bold'; the options are mask=FILE"
            ${make} QELCursor.o "EXTRA=${WORK_DIR}/hand.txt" EXTRA_OPTIONS=bold)

  # A KAVRO_EMBED set in the Makefile before kavro.mk is the one that runs.
  set(log "${WORK_DIR}/embed_runs")
  file(WRITE "${WORK_DIR}/script/logging-kavro-embed"
       "#!/bin/sh\necho run >>'${log}'\nexec '${prefix}/bin/kavro-embed' \"$@\"\n")
  file(COPY "${WORK_DIR}/script/logging-kavro-embed" DESTINATION "${WORK_DIR}/bin"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  file(WRITE "${WORK_DIR}/own_embed.mk"
       "KAVRO_EMBED = ${WORK_DIR}/bin/logging-kavro-embed\ninclude ${makefile}\n")
  run(make -j4 -C "${build}" -f "${WORK_DIR}/own_embed.mk" ${make_args} ${arrow_args})
  set(runs "")
  if(EXISTS "${log}")
    file(STRINGS "${log}" runs)
  endif()
  list(LENGTH runs count)
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "with KAVRO_EMBED set in the Makefile, it ran ${count} "
      "times, not once for each cursor:\n${output}")
  endif()

  # A hand.c of the user's own is refused by name and kept, and the build
  # stops.
  file(WRITE "${build}/hand.c" "/* the user's own hand.c */\n")
  file(REMOVE "${build}/hand.kavro-made")
  run_fails("kavro-embed: hand.c was not written by kavro-embed, so it is kept"
            ${make})
  file(READ "${build}/hand.c" text)
  if(NOT text STREQUAL "/* the user's own hand.c */\n")
    message(FATAL_ERROR "the user's own hand.c was replaced by\n${text}")
  endif()

  # Each path that make cannot take in a rule stops it before any rule runs,
  # saying why.
  foreach(case "a b.cur|the source '[^']*a b.cur' holds a blank, at which make splits"
               "a:b.cur|the source '[^']*a:b.cur' holds ':', which make takes for the end of its targets"
               "a#b.cur|the source '[^']*a#b.cur' holds '#', which make takes for a comment"
               "a%b.cur|the source '[^']*a%b.cur' holds '%', which make takes for a pattern"
               "a\\b.cur|the source '[^']*a\\\\b.cur' holds '\\\\', which make takes for an escape")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 file)
    list(GET case 1 message)
    run_fails("Makefile:[0-9]+: \\*\\*\\* kavro_cursor: ${message}" ${make}
              "ARROW=${WORK_DIR}/${file}")
  endforeach()

elseif(CHECK STREQUAL "meson_cursors")
  find_program(meson meson)
  if(NOT meson OR NOT NINJA)
    skip("meson or ninja is not installed")
    return()
  endif()
  # The programs of a prefix of the check's own, as symbolic links in a
  # folder of their own on PATH, as stow or ~/bin holds them.
  set(prefix "${WORK_DIR}/prefix")
  file(COPY "${STAGE}/bin" DESTINATION "${prefix}")
  file(GLOB programs "${prefix}/bin/*")
  file(MAKE_DIRECTORY "${WORK_DIR}/links")
  foreach(program IN LISTS programs)
    get_filename_component(name "${program}" NAME)
    file(CREATE_LINK "${program}" "${WORK_DIR}/links/${name}" SYMBOLIC)
  endforeach()
  set(build "${WORK_DIR}/build")
  configure_file("${SOURCE_DIR}/examples/arrow.cur" "${WORK_DIR}/arrow.cur" COPYONLY)
  set(env "${CMAKE_COMMAND}" -E env "PATH=${WORK_DIR}/links:$ENV{PATH}")
  # Meson wants its inputs there when it sets up.
  file(WRITE "${WORK_DIR}/hand.txt" "")
  run(${env} "${meson}" setup "${build}" "${SOURCE_DIR}/tests/meson_project"
      "-Darrow=${WORK_DIR}/arrow.cur" "-Dhand=${WORK_DIR}/hand.txt"
      -Dwarning_level=3 -Dwerror=true -Dc_std=c89)
  check_two_cursors(BUILD ${env} "${NINJA}" -C "${build}"
                    PROGRAM "${build}/game/two_cursors" MAIN "two_cursors.c.o"
                    IDLE ${env} "${NINJA}" -C "${build}" IDLE_OUTPUT "no work to do"
                    EMBED "${prefix}/bin/kavro-embed"
                    CONVERTED "Generating game/cursor_[a-z]+")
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
  # A cursor's form, after its hot spot or without one, reaches --for.
  run(${env} "${meson}" configure "${build}" "-Dpointer_for=sdl")
  run(${env} "${NINJA}" -C "${build}")
  foreach(pointer pointer pointer_at)
    file(READ "${build}/game/${pointer}.h" header)
    if(NOT header MATCHES "for SDL_CreateCursor")
      message(FATAL_ERROR "${pointer}.h, of the form sdl, holds\n${header}")
    endif()
  endforeach()
  # A changed hot spot alone converts again.
  run(${env} "${meson}" configure "${build}" "-Darrow_hot_spot=2,-6")
  run(${env} "${NINJA}" -C "${build}")
  run("${build}/game/two_cursors")
  if(NOT output MATCHES "^arrow 2 -6\n")
    message(FATAL_ERROR "with arrow_hot_spot=2,-6, two_cursors holds\n${output}")
  endif()
  # Cursors taken out leave no files: Meson removes the outputs that no
  # target makes any more.
  run(${env} "${meson}" configure "${build}" "-Dpointer_for=")
  run(${env} "${NINJA}" -C "${build}")
  if(EXISTS "${build}/game/pointer.h" OR EXISTS "${build}/game/pointer.c")
    message(FATAL_ERROR "pointer, taken out, left its files in ${build}/game")
  endif()
  # An X bitmap with its mask holds the pixels of the same picture, here a
  # black and a white one; const reaches kavro-embed.
  string(REPEAT "................\n" 15 rows)
  file(WRITE "${WORK_DIR}/star.txt" "hot spot 3 4\n#O..............\n${rows}")
  run("${STAGE}/bin/kavro-cursor" "${WORK_DIR}/star.txt" "${WORK_DIR}/star.cur")
  mask_values("${WORK_DIR}/star.cur" expected)
  run("${build}/game/print_cursor")
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "with a mask, print_cursor holds\n${output}\nnot\n${expected}")
  endif()
  run(${env} "${meson}" configure "${build}" -Dstar_const=true)
  run(${env} "${NINJA}" -C "${build}")
  file(READ "${build}/game/QELCursor.h" header)
  if(NOT header MATCHES "const unsigned char QELCursor\\[")
    message(FATAL_ERROR "with const, QELCursor.h declares\n${header}")
  endif()
  # The hand's inverted pixels, which x11 cannot show, drawn white and then
  # black: each converts, and the two differ.
  foreach(colour white black)
    run(${env} "${meson}" configure "${build}" "-Dhand_inverted=${colour}")
    run(${env} "${NINJA}" -C "${build}")
    file(READ "${build}/game/hand_x11.c" x11_${colour})
  endforeach()
  if(x11_white STREQUAL x11_black)
    message(FATAL_ERROR "inverted white and black made the same:\n${x11_black}")
  endif()

elseif(CHECK STREQUAL "consumer_dos")
  foreach(tool make bcc as86 ld86 dosbox)
    find_program(tool_${tool} ${tool})
    if(NOT tool_${tool})
      skip("${tool} is not installed")
      return()
    endif()
  endforeach()
  # The installed example, built as docs/dos.md's commands build it, under
  # ~/.local as README installs kavro, is given nothing: it finds the
  # installed kavro.mk, and kavro.mk kavro-embed.
  set(ENV{HOME} "${WORK_DIR}/home")
  unset(ENV{MAKEFLAGS})
  unset(ENV{MFLAGS})
  unset(ENV{MAKELEVEL})
  file(MAKE_DIRECTORY "${WORK_DIR}/home")
  file(CREATE_LINK "${STAGE}" "${WORK_DIR}/home/.local" SYMBOLIC)
  get_filename_component(tools "${tool_dosbox}" DIRECTORY)
  get_filename_component(make_tools "${tool_make}" DIRECTORY)
  set(ENV{PATH} "${tools}:${make_tools}:$ENV{PATH}")
  file(READ "${SOURCE_DIR}/docs/dos.md" page)
  markdown_blocks("${page}" block)
  set(commands "")
  math(EXPR last "${block_count} - 1")
  foreach(i RANGE ${last})
    if(block_${i}_info STREQUAL "sh" AND commands STREQUAL "")
      set(commands "${block_${i}_body}")
    endif()
  endforeach()
  if(NOT commands MATCHES "~/.local/share/doc/kavro/examples/dos/Makefile run\n$")
    message(FATAL_ERROR "docs/dos.md's first sh block does not run the "
      "example installed under ~/.local:\n${commands}")
  endif()
  file(WRITE "${WORK_DIR}/build.sh" "set -e\n${commands}")
  set(RUN_TIMEOUT 120)
  run(sh "${WORK_DIR}/build.sh" WORKING_DIRECTORY "${WORK_DIR}")
  set(RUN_TIMEOUT "")
  readme_picture(arrow arrow)
  readme_picture(hourglass hourglass)
  set(expected "pointer\nhot spot 0 0\n${arrow}busy\nhot spot 7 7\n${hourglass}\n"
      ". transparent  # black  O white  ~ inverted\n")
  string(CONCAT expected ${expected})
  # What make run printed, after the build's commands.
  string(LENGTH "${output}" length)
  string(LENGTH "${expected}" expected_length)
  set(printed "${output}")
  if(length GREATER expected_length)
    math(EXPR start "${length} - ${expected_length}")
    string(SUBSTRING "${output}" ${start} -1 printed)
  endif()
  if(NOT printed STREQUAL expected)
    message(FATAL_ERROR "the installed examples/dos printed\n${output}\nnot, "
      "at its end,\n${expected}")
  endif()

elseif(CHECK STREQUAL "docs_builds")
  find_program(meson meson)
  if(NOT meson OR NOT NINJA)
    skip("meson or ninja is not installed")
    return()
  endif()
  file(READ "${SOURCE_DIR}/docs/builds.md" page)
  markdown_blocks("${page}" block)
  # A prefix of the check's own, whose kavro-embed can be touched without
  # disturbing the other checks.
  set(prefix "${WORK_DIR}/prefix")
  file(COPY "${STAGE}/" DESTINATION "${prefix}")
  # The files beside the blocks, as the page names them, and what game.c
  # prints of them.
  set(sources "${WORK_DIR}/sources")
  configure_file("${SOURCE_DIR}/examples/arrow.cur" "${sources}/cursors/arrow.cur" COPYONLY)
  configure_file("${SOURCE_DIR}/examples/hourglass.txt" "${sources}/cursors/hand.txt" COPYONLY)
  configure_file("${SOURCE_DIR}/LICENSE" "${sources}/cursors/odd.cur" COPYONLY)
  set(expected "")
  foreach(cursor "arrow|arrow.cur|" "hand|hourglass.cur|" "odd||4 9")
    string(REPLACE "|" ";" cursor "${cursor}")
    list(GET cursor 0 name)
    list(GET cursor 1 file)
    list(GET cursor 2 spot)
    if(file)
      set(file "${SOURCE_DIR}/examples/${file}")
      hot_spot_of("${file}" spot)
    else()
      set(file "${sources}/cursors/odd.cur")
    endif()
    mask_values("${file}" values)
    string(REGEX REPLACE "\n$" "" values "${values}")
    string(REPLACE "\n" " " values "${values}")
    string(APPEND expected "${name} ${spot}: ${values}\n")
  endforeach()
  # Blocks that name a file are saved under that name; a CMake block that
  # says what line it stands in place of makes a project of its own.
  set(variants "")
  math(EXPR last "${block_count} - 1")
  foreach(i RANGE ${last})
    if(block_${i}_info MATCHES "^[a-z]+ ([^ ]+)$")
      file(WRITE "${sources}/${CMAKE_MATCH_1}" "${block_${i}_body}")
    elseif(block_${i}_info STREQUAL "cmake"
           AND block_${i}_body MATCHES "^# In place of ([^\n]*):\n")
      list(APPEND variants ${i})
      set(variant_${i}_line "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  foreach(file CMakeLists.txt game.c Makefile meson.build)
    if(NOT EXISTS "${sources}/${file}")
      message(FATAL_ERROR "docs/builds.md has no block ```<language> ${file}")
    endif()
  endforeach()
  list(LENGTH variants count)
  if(count LESS 2)
    message(FATAL_ERROR "docs/builds.md has ${count} blocks \"# In place of "
      "<line>:\", not those of kavro as a part of the build and your own rule")
  endif()
  file(READ "${sources}/CMakeLists.txt" cmake_lists)
  file(MAKE_DIRECTORY "${sources}/third_party")
  file(CREATE_LINK "${SOURCE_DIR}" "${sources}/third_party/kavro" SYMBOLIC)

  # Runs the game built in <folder>, which must print what is expected.
  function(check_game program what)
    run("${program}")
    if(NOT output STREQUAL expected)
      message(FATAL_ERROR "${what}: game printed\n${output}\nnot\n${expected}")
    endif()
  endfunction()

  # CMake, as the page shows it and with each block in its place.
  foreach(variant "" ${variants})
    set(folder "${WORK_DIR}/cmake${variant}")
    file(COPY "${sources}/" DESTINATION "${folder}")
    set(what "docs/builds.md's CMakeLists.txt")
    if(NOT variant STREQUAL "")
      set(line "${variant_${variant}_line}")
      string(FIND "${cmake_lists}" "${line}\n" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "docs/builds.md's CMakeLists.txt has no line "
          "'${line}' for a block to stand in place of")
      endif()
      string(REPLACE "${line}\n" "${block_${variant}_body}" text "${cmake_lists}")
      file(WRITE "${folder}/CMakeLists.txt" "${text}")
      set(what "${what} with a block in place of ${line}")
    endif()
    run("${CMAKE_COMMAND}" -S "${folder}" -B "${folder}/build" -G Ninja
        "-DCMAKE_MAKE_PROGRAM=${NINJA}" "-DCMAKE_PREFIX_PATH=${prefix}"
        "-DCMAKE_C_FLAGS=${strict}")
    run("${CMAKE_COMMAND}" --build "${folder}/build" --parallel 4)
    check_game("${folder}/build/game" "${what}")
    # A new installed kavro-embed converts again, where the project takes
    # the installed one.
    file(READ "${folder}/CMakeLists.txt" text)
    if(text MATCHES "(^|\n)find_package\\(kavro")
      execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
      file(TOUCH "${prefix}/bin/kavro-embed")
      run("${CMAKE_COMMAND}" --build "${folder}/build")
      if(NOT output MATCHES "(Converting|Generating) [^\n]*arrow")
        message(FATAL_ERROR "${what}: a new kavro-embed converted nothing "
          "again:\n${output}")
      endif()
    endif()
  endforeach()

  # make, with the fragment of the stage's prefix in place of /usr/local's.
  set(folder "${WORK_DIR}/make")
  file(COPY "${sources}/" DESTINATION "${folder}")
  file(READ "${sources}/Makefile" text)
  string(REPLACE "include /usr/local/" "include ${prefix}/" text "${text}")
  file(WRITE "${folder}/Makefile" "${text}")
  run(make -C "${folder}" "CFLAGS=${strict}")
  check_game("${folder}/game" "docs/builds.md's Makefile")

  # Meson, kavro-embed found on PATH: the project alone, and as a
  # subproject, whose outputs are a folder below the build's.
  set(folder "${WORK_DIR}/meson")
  file(COPY "${sources}/" DESTINATION "${folder}")
  set(env "${CMAKE_COMMAND}" -E env "PATH=${prefix}/bin:$ENV{PATH}")
  run(${env} "${meson}" setup "${folder}/build" "${folder}" -Dwerror=true
      -Dwarning_level=3)
  run(${env} "${NINJA}" -C "${folder}/build")
  check_game("${folder}/build/game" "docs/builds.md's meson.build")
  set(folder "${WORK_DIR}/meson_parent")
  file(COPY "${sources}/" DESTINATION "${folder}/subprojects/game")
  file(WRITE "${folder}/meson.build" "project('parent', 'c')\nsubproject('game')\n")
  run(${env} "${meson}" setup "${folder}/build" "${folder}" -Dwerror=true)
  run(${env} "${NINJA}" -C "${folder}/build")
  check_game("${folder}/build/subprojects/game/game"
             "docs/builds.md's meson.build as a subproject")

  # README's CMake lines, those most users need, are the page's.
  file(READ "${SOURCE_DIR}/README.md" readme)
  markdown_blocks("${readme}" readme)
  math(EXPR last "${readme_count} - 1")
  set(found OFF)
  foreach(i RANGE ${last})
    if(readme_${i}_info STREQUAL "cmake")
      set(found ON)
      string(REGEX REPLACE "\n$" "" lines "${readme_${i}_body}")
      string(REPLACE "\n" ";" lines "${lines}")
      foreach(line IN LISTS lines)
        string(FIND "${cmake_lists}" "${line}\n" at)
        if(at EQUAL -1)
          message(FATAL_ERROR "README.md's CMake line '${line}' is not in "
            "docs/builds.md's tested CMakeLists.txt")
        endif()
      endforeach()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "README.md shows no CMake lines")
  endif()

elseif(CHECK STREQUAL "consumer_preview")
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
  # A picture whose name holds two dots, which tells nothing of what it is.
  set(picture "${odd_folder}/hand.v2.txt")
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

  # A cursor taken out leaves no header behind: print_cursors.cpp, which
  # still includes star.h, no longer compiles. Taken back, it builds again.
  run("${CMAKE_COMMAND}" -DWITHOUT_STAR=ON "${build}")
  run_fails("star\\.h" "${CMAKE_COMMAND}" --build "${build}")
  set(folder "${build}/named/kavro/print_cursors")
  if(EXISTS "${folder}/star.h" OR EXISTS "${folder}/star.c")
    message(FATAL_ERROR "star, taken out, left its files in ${folder}")
  endif()
  run("${CMAKE_COMMAND}" -DWITHOUT_STAR=OFF "${build}")
  run("${CMAKE_COMMAND}" --build "${build}")
  # A changed argument alone converts again.
  run("${CMAKE_COMMAND}" "-DODD_HOT_SPOT=2 -6" "${build}")
  run("${CMAKE_COMMAND}" --build "${build}")
  set(odd_hot_spot "2 -6")
  check_cursor_project("${build}" "${cursor}" "${hand}")

  # A rebuilt kavro-embed converts each cursor again.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(TOUCH "${WORK_DIR}/prefix/bin/kavro-embed")
  run("${CMAKE_COMMAND}" --build "${build}")
  string(REGEX MATCHALL "Converting [^\n]* into" converted "${output}")
  list(LENGTH converted count)
  if(NOT count EQUAL 10)
    message(FATAL_ERROR "with kavro-embed rebuilt, ${count} cursors, not 10, "
      "were converted again:\n${output}")
  endif()

  # Each fails the build with the message of the program that found it.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(WRITE "${picture}" "hot spot 1 1\n${rows}\n")
  file(READ "${picture}" text)
  string(REGEX REPLACE "^(hot spot 1 1\n[^\n]*\n..)." "\\1x" text "${text}")
  file(WRITE "${picture}" "${text}")
  run_fails("hand.v2.txt:3:3: 'x' is no pixel" "${CMAKE_COMMAND}" --build "${build}")
  draw_hand(4 -2 "${rows}")
  file(WRITE "${cursor}" "Mouse cursors for the game: the arrow, the hand, the hourglass and a few more.\n")
  run_fails("changing.cur:1:1: 'M' starts no row and no hot spot line"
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
  # A folder in a file's place, where the hot spot is given and so no
  # header read.
  set(odd "${build}/named/odd.cur")
  file(REMOVE "${odd}")
  file(MAKE_DIRECTORY "${odd}")
  run_fails("kavro-embed: cannot read [^ ]*odd.cur: Is a directory"
            "${CMAKE_COMMAND}" --build "${build}")

elseif(CHECK STREQUAL "consumer_errors")
  set(build "${WORK_DIR}/build")
  foreach(case_and_message
      "library_name|kavro_add_cursor: NAME time would make the header time.h, which hides the system's /[^ ]*/time.h from"
      "library_name_case|kavro_add_cursor: NAME Stdio would make the header Stdio.h, which hides the system's /[^ ]*/stdio.h from"
      "system_name_features|kavro_add_cursor: NAME features would make the header features.h, which hides the system's /[^ ]*/features.h from"
      "system_name_unistd|kavro_add_cursor: NAME unistd would make the header unistd.h, which hides the system's /[^ ]*/unistd.h from"
      "hot_spot_one|kavro_add_cursor: HOT_SPOT takes two numbers, x and then y, not '4'"
      "hot_spot_three|kavro_add_cursor: HOT_SPOT takes two numbers, x and then y, not '1 2 3'"
      "hot_spot_none|kavro_add_cursor: HOT_SPOT takes two numbers, x and then y, not ''"
      "path_semicolon|kavro_add_cursor: the cursor file '[^']*/path_[a-z]*/a.b.cur' holds a ';', a line break or a backslash"
      "path_newline|kavro_add_cursor: the cursor file '[^']*/path_newline/a b.cur' holds a ';', a line break or a backslash"
      "path_backslash|kavro_add_cursor: the cursor file '[^']*/path_backslash/a.b.cur' holds a ';', a line break or a backslash"
      "same_name_but_case|kavro_add_cursor: target 'program' already has a cursor named 'arrow' .* choose another NAME for"
      "no_value|kavro_add_cursor: NAME needs a value: write NAME <identifier>"
      "for_no_value|kavro_add_cursor: FOR needs a value: write FOR dos, sdl, windows, x11, sdl-color, glfw, xcursor or windows-color"
      "for_capital|kavro_add_cursor: FOR takes dos, sdl, windows, x11, sdl-color, glfw, xcursor or windows-color, not 'SDL' \\(for '[^']*arrow.cur' of target 'program'\\)"
      "for_sdl2|kavro_add_cursor: FOR takes dos, sdl, windows, x11, sdl-color, glfw, xcursor or windows-color, not 'sdl2'"
      "declared_array|kavro_add_cursor: the cursor a_mask \\('[^']*arrow.cur'\\) of target 'program' would declare a_mask, which the header of its cursor a \\('[^']*arrow.cur'\\) declares already; choose another NAME"
      "declared_later|kavro_add_cursor: the cursor a_mask \\('[^']*arrow.cur'\\) of target 'program' would declare a_mask_bits, which the header of its cursor a "
      "same_name|kavro_add_cursor: target 'program' already has a cursor named 'arrow' \\('[^']*arrow.cur'\\); choose another NAME"
      "second_unnamed|kavro_add_cursor: target 'program' already has an unnamed cursor \\('[^']*arrow.cur'\\), whose array is QELCursor. Give each further cursor its own array"
      "unnamed_after_qelcursor|kavro_add_cursor: target 'program' already has a cursor named 'qelcursor' \\('[^']*arrow.cur'\\); choose another NAME"
      "qelcursor_after_unnamed|kavro_add_cursor: target 'program' already has a cursor named 'QELCursor' \\('[^']*arrow.cur'\\); choose another NAME"
      "mask_no_value|kavro_add_cursor: MASK needs a value: write MASK <mask-file>"
      "inverted_no_value|kavro_add_cursor: INVERTED needs a value: write INVERTED black or INVERTED white"
      "missing_mask|kavro_add_cursor: the mask file '[^']*/missing.xbm' does not exist. Fix the path"
      "folder_mask|kavro_add_cursor: '[^']*' is a folder, not a mask file. Give the mask file's path"
      "unknown_argument|kavro_add_cursor: unknown argument 'SIZE'. The form is"
      "missing_file|kavro_add_cursor: the cursor file '[^']*/missing.cur' does not exist. Fix the path"
      "no_c|kavro_add_cursor: the C language is not enabled, .* enable_language\\(C\\)"
      "other_directory|kavro_add_cursor: target 'program' is defined in [^ ]*cursor_errors, not in [^ ]*cursor_errors/b; call kavro_add_cursor in"
      "not_visible|kavro_add_cursor: kavro::kavro-embed is not visible in [^ ]*cursor_errors/b. Call find_package\\(kavro\\)"
      "bad_executable|kavro_add_cursor: KAVRO_EMBED_EXECUTABLE is '[^']*', which is not a program; set it"
      "no_target|kavro_add_cursor: no target named 'nothing'; define it"
      "no_cursor_file|kavro_add_cursor: give a target and its cursor file: kavro_add_cursor\\(<target> <cursor-file>"
      "run_script|KAVRO_RUN_SCRIPT is gone: kavro-embed converts a cursor in one run. In your own rule, run COMMAND kavro::kavro-embed"
      "step_script|KAVRO_STEP_SCRIPT is gone: kavro-embed converts a cursor in one run")
    string(REPLACE "|" ";" case_and_message "${case_and_message}")
    list(GET case_and_message 0 case)
    list(GET case_and_message 1 message)
    # One build folder for all: the compilers are found once.
    run_fails("${message}" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/cursor_errors"
              -B "${build}" "${with_stage}" "-DCASE=${case}")
  endforeach()

  # Names that only another target declares, or the cursor itself, are
  # no clash.
  run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/cursor_errors" -B "${build}"
      "${with_stage}" -DCASE=declared_apart)

  # A project whose variable for the cursor file is empty.
  run_fails("kavro_add_cursor: '[^']*/cursor_project' is a folder, not a cursor file"
            "${CMAKE_COMMAND}" -S "${cursor_project}" -B "${WORK_DIR}/no_cursor"
            "${with_stage}" -DCURSOR=)

  # What kavro-embed checks configures, and fails the build with its
  # message, naming what is wrong.
  foreach(case_and_message
      "bad_name|kavro-embed: NAME '9lives' is not a C identifier"
      "long_name|kavro-embed: NAME 'n+' is 32 characters long; C compilers need tell apart only 31"
      "hot_spot_name|kavro-embed: NAME 'arrow_hot_x' ends like the hot spot macros"
      "hot_spot_range|kavro-embed: --hot-spot takes two whole numbers from -16 to 16, x and then y, not '4 17'"
      "hot_spot_words|kavro-embed: --hot-spot takes two whole numbers .* not 'x y'"
      "picture_hot_spot|kavro-embed: --hot-spot 1 2 differs from the hot spot 7 7 of [^ ]*hourglass.txt")
    string(REPLACE "|" ";" case_and_message "${case_and_message}")
    list(GET case_and_message 0 case)
    list(GET case_and_message 1 message)
    run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/cursor_errors" -B "${build}"
        "${with_stage}" "-DCASE=${case}")
    run_fails("${message}" "${CMAKE_COMMAND}" --build "${build}")
  endforeach()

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

elseif(CHECK STREQUAL "consumer_mingw_i686")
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
