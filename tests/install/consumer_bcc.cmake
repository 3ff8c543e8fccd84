# consumer_bcc: bcc -ansi takes a header's negative hot spot
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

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
