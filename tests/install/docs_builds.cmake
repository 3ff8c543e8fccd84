# docs_builds: the blocks of docs/builds.md, as they stand: its
# CMakeLists.txt, and that file with each block that says what line it stands
# in place of, its Makefile and its meson.build (also as a subproject) build
# its game.c, which holds each cursor's bytes and hot spot; the CMake builds
# that take the installed kavro-embed convert again when it changes; README's
# CMake lines are the page's
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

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
