# consumer_cursors: a C and a C++ program built with Ninja and -Werror hold
# the cursors' bytes and hot spots, a picture's too; a build with nothing
# changed runs nothing; a changed cursor and a rebuilt kavro-embed are
# converted again; a new hot spot remakes what includes the header, and only
# that; a cursor taken out leaves no header, and one whose hot spot alone
# changes is converted again; a build fails with kavro-embed's message on a
# bad picture and a file that is no cursor file
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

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
