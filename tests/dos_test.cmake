# Builds examples/dos, a DOS program with two cursors (pointer and busy),
# with its Makefile, runs it in DOSBox with no window and no sound by the
# Makefile's `run`, and compares what DOSBox's mouse driver drew for each
# cursor, and where it put each one's hot spot, with what its file holds.
#   cmake -DKAVRO_EMBED=... -DSOURCE_DIR=... -DWORK_DIR=...
#         -DCHECK=<check> -P dos_test.cmake
# CHECK is one of:
#   arrow, cross, hourglass  that cursor, pointer from its cursor file and
#                            busy from its picture, each drawn by the driver
#                            as examples/README.md shows it, at its hot spot
#   hot_spot                 cursors of the test's own whose hot spots differ
#                            from each other and on each axis, negative and
#                            at -16 and 16, given by HOT_X and HOT_Y too: the
#                            driver is seen to use each cursor's own, neither
#                            swapped nor lost
#   make_stops               the Makefile stops, making no program, at a
#                            file kavro-embed refuses, at a hot spot or a
#                            path it cannot take, at a variable it no
#                            longer reads, and at a compiler that fails
#                            after writing the program
#   make_rebuilds            the Makefile, copied elsewhere, makes again
#                            what a change needs and nothing more: new pixels
#                            compile their cursor's array, a new hot spot
#                            what includes the header, given in the file or
#                            on the command line, new compiler options all
# A missing tool makes the test skip() (script_support.cmake) and end there,
# which CTest reports as a skip; every other failure fails it.
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/readme_pictures.cmake")

if(CHECK STREQUAL "make_stops")
  set(tools make)
elseif(CHECK STREQUAL "make_rebuilds")
  set(tools make bcc as86 ld86)
else()
  set(tools make bcc as86 ld86 dosbox)
endif()
foreach(tool ${tools})
  find_program(tool_${tool} ${tool})
  if(NOT tool_${tool})
    skip("${tool} is not installed")
    return()
  endif()
endforeach()

# Each command must succeed within a minute; one that hangs fails.
set(RUN_TIMEOUT 60)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home")

# The make of a build that runs the tests must not hand its jobs down.
unset(ENV{MAKEFLAGS})
unset(ENV{MFLAGS})
unset(ENV{MAKELEVEL})
set(make "${tool_make}" -C "${WORK_DIR}" -f "${SOURCE_DIR}/examples/dos/Makefile"
    "KAVRO_EMBED=${KAVRO_EMBED}")

# Writes <file>: the hot spot x, y and the third word (each -32768..65535,
# written low byte first as 16-bit words), then the masks of
# examples/<example>.cur.
function(write_cursor file x y third example)
  set(hex "")
  foreach(word ${x} ${y} ${third})
    math(EXPR low "(${word}) & 255" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR high "((${word}) >> 8) & 255" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND hex "${low} ${high} ")
  endforeach()
  # No ; in the script: CMake would split the command there.
  run(sh -c [[for byte in $2
              do printf "\\$(printf %o "$byte")"
              done >"$1" && tail -c +7 "$3" >>"$1"]]
      sh "${file}" "${hex}" "${SOURCE_DIR}/examples/${example}.cur")
endfunction()

if(CHECK STREQUAL "make_stops")
  # Each row: what make is given, then what it must say as it stops, split
  # at |.
  file(MAKE_DIRECTORY "${WORK_DIR}/folder.cur" "${WORK_DIR}/a b")
  # A Windows .cur: reserved 0, type 2, then one image; as a cursor file,
  # hot spot (0, 2) with a third word of 1.
  write_cursor("${WORK_DIR}/windows.cur" 0 2 1 arrow)
  file(WRITE "${WORK_DIR}/bad.txt" "hot spot 2 x\n")
  file(COPY "${SOURCE_DIR}/examples/arrow.cur" DESTINATION "${WORK_DIR}/a b")
  set(arrow "CURSOR=${SOURCE_DIR}/examples/arrow.cur")
  # A compiler that writes its output and then fails, when it links: the
  # program it leaves must not stay for the next make to take as made.
  file(WRITE "${WORK_DIR}/half-bcc" [[
for word
do test "$previous" = -o && out=$word; previous=$word
done
echo half-made >"$out"
case " $* " in *" -c "*) exit 0 ;; esac
echo "half-bcc: the link failed" >&2
exit 1
]])
  set(refusals
    "CURSOR=${WORK_DIR}/folder.cur|kavro-embed: cannot read [^\n]*/folder.cur"
    "CURSOR=${WORK_DIR}/windows.cur|windows.cur is no cursor file: its third word is 1"
    "BUSY=${WORK_DIR}/bad.txt|bad.txt:1:12: "
    "${arrow}|HOT_X=20|HOT_Y=0|kavro-embed: --hot-spot takes two whole numbers from -16 to 16"
    "CURSOR=${WORK_DIR}/windows.cur|HOT_Y=2|showcur: HOT_X and HOT_Y give the hot spot together"
    "CURSOR=${WORK_DIR}/a b/arrow.cur|kavro_cursor: the source '[^']*/a b/arrow.cur' holds a blank"
    "KAVRO=kavro|showcur: KAVRO is no longer used"
    "${arrow}|BCC=sh ${WORK_DIR}/half-bcc|half-bcc: the link failed")
  foreach(refusal IN LISTS refusals)
    string(REPLACE "|" ";" refusal "${refusal}")
    list(POP_BACK refusal pattern)
    file(REMOVE_RECURSE "${WORK_DIR}/build")
    file(MAKE_DIRECTORY "${WORK_DIR}/build")
    execute_process(COMMAND ${make} -C "${WORK_DIR}/build" ${refusal} TIMEOUT 60
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(status EQUAL 0 OR NOT output MATCHES "${pattern}"
       OR EXISTS "${WORK_DIR}/build/showcur.com")
      message(FATAL_ERROR "make ${refusal} went on, or stopped for another reason "
        "than '${pattern}' (${status}):\n${output}")
    endif()
  endforeach()
  # A pointer.c of the user's own, where the Makefile would write its own,
  # stops the build and is kept.
  file(WRITE "${WORK_DIR}/build/pointer.c" "int main(void) { return 0; }\n")
  execute_process(COMMAND ${make} -C "${WORK_DIR}/build" TIMEOUT 60
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(READ "${WORK_DIR}/build/pointer.c" kept)
  if(status EQUAL 0 OR NOT output MATCHES "pointer.c"
     OR NOT kept STREQUAL "int main(void) { return 0; }\n")
    message(FATAL_ERROR "make wrote over the user's pointer.c (${status}):\n${output}\n${kept}")
  endif()
  return()
endif()

if(CHECK STREQUAL "make_rebuilds")
  # make's commands show what is made again. The Makefile and its source
  # are copied away from the tree, and kavro.mk is given.
  set(source "${WORK_DIR}/dos")
  set(cursor "${WORK_DIR}/cursors/pointer.cur")
  set(picture "${WORK_DIR}/cursors/busy.txt")
  file(MAKE_DIRECTORY "${WORK_DIR}/cursors" "${WORK_DIR}/build")
  file(COPY "${SOURCE_DIR}/examples/dos/Makefile" "${SOURCE_DIR}/examples/dos/showcur.c"
       DESTINATION "${source}")
  set(make "${tool_make}" -C "${WORK_DIR}/build" -f "${source}/Makefile"
      "KAVRO_MK=${SOURCE_DIR}/cmake/kavro.mk" "KAVRO_EMBED=${KAVRO_EMBED}"
      "CURSOR=${cursor}" "BUSY=${picture}")
  # Runs make with these arguments; fails unless each of its commands that
  # compiles or links names one of the files in <made>, and each of those
  # is named.
  function(make_makes made)
    run(${make} ${ARGN})
    string(REGEX MATCHALL "-o [a-z]+\\.[a-z]+" compiled "${output}")
    list(TRANSFORM compiled REPLACE "^-o " "")
    list(SORT compiled)
    list(SORT made)
    if(NOT compiled STREQUAL made)
      message(FATAL_ERROR "make ${ARGN} made '${compiled}', not '${made}':\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
  endfunction()
  readme_picture(arrow arrow)
  readme_picture(cross cross)
  # Older than anything the build makes.
  set(other "${WORK_DIR}/cursors/other.txt")
  file(WRITE "${other}" "hot spot 2 -4\n${cross}")
  write_cursor("${cursor}" 3 9 0 arrow)
  file(WRITE "${picture}" "hot spot 2 -4\n${arrow}")
  make_makes("showcur.o;pointer.o;busy.o;showcur.com")
  make_makes("")
  # Make's clock counts whole seconds on some file systems.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  write_cursor("${cursor}" 3 9 0 cross)
  make_makes("pointer.o;showcur.com")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  # A new hot spot changes the header, and the source that names the
  # header's stamp.
  write_cursor("${cursor}" 4 9 0 cross)
  make_makes("showcur.o;pointer.o;showcur.com")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(WRITE "${picture}" "hot spot 2 5\n${arrow}")
  make_makes("showcur.o;busy.o;showcur.com")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
  file(TOUCH "${source}/showcur.c")
  make_makes("showcur.o;showcur.com")
  # A setting given on the command line converts again what it changes, and
  # again when it is taken back: a hot spot, what includes the header, and
  # the array, which checks the header's stamp.
  make_makes("showcur.o;pointer.o;showcur.com" HOT_X=1 HOT_Y=-2)
  if(NOT output MATCHES "--hot-spot '1' '-2' -- 'pointer'")
    message(FATAL_ERROR "HOT_X=1 HOT_Y=-2 did not reach kavro-embed:\n${output}")
  endif()
  make_makes("" HOT_X=1 HOT_Y=-2)
  make_makes("showcur.o;pointer.o;showcur.com")
  # Another file given, though older than what was made from the first.
  make_makes("showcur.o;busy.o;showcur.com" "BUSY=${other}")
  if(NOT output MATCHES "-- 'busy' '[^']*/other.txt'")
    message(FATAL_ERROR "BUSY=${other} was not converted:\n${output}")
  endif()
  # The compiler's options compile it all again.
  make_makes("showcur.o;pointer.o;busy.o;showcur.com" "BUSY=${other}"
             "BCCFLAGS=-ansi -Md -DSHOWCUR")
  return()
endif()

# The hot spot in the header of cursor file <file>, as "X Y".
function(header_hot_spot file result)
  file(READ "${file}" header LIMIT 4 HEX)
  string(REGEX MATCHALL ".." bytes "${header}")
  list(GET bytes 0 x_low)
  list(GET bytes 1 x_high)
  list(GET bytes 2 y_low)
  list(GET bytes 3 y_high)
  math(EXPR x "((0x${x_low} + 256 * 0x${x_high}) ^ 32768) - 32768")
  math(EXPR y "((0x${y_low} + 256 * 0x${y_high}) ^ 32768) - 32768")
  set(${result} "${x} ${y}" PARENT_SCOPE)
endfunction()

# DOSBox's own settings stay out of the user's home.
set(ENV{HOME} "${WORK_DIR}/home")

# Builds showcur.com with make given the arguments after <pointer_picture>,
# runs it by the Makefile's headless run, and fails unless it prints
# pointer's picture at the hot spot <pointer_hot_spot>, then busy's.
function(check_drawn pointer_hot_spot pointer_picture busy_hot_spot busy_picture)
  run(${make} ${ARGN})
  run(${make} --no-print-directory -s "DOSBOX=${tool_dosbox}" ${ARGN} run)
  set(expected "pointer\nhot spot ${pointer_hot_spot}\n${pointer_picture}"
      "busy\nhot spot ${busy_hot_spot}\n${busy_picture}"
      "\n. transparent  # black  O white  ~ inverted\n")
  string(CONCAT expected ${expected})
  if(NOT output STREQUAL expected)
    # Indented, so that CMake shows the lines as they are.
    string(REPLACE "\n" "\n  " output "  ${output}")
    string(REPLACE "\n" "\n  " expected "  ${expected}")
    message(FATAL_ERROR "Made with ${ARGN}, the mouse driver drew\n${output}\n"
      "and should have drawn\n${expected}")
  endif()
endfunction()

if(CHECK STREQUAL "hot_spot")
  # The shipped hot spots are (0, 0) and (7, 7), which show neither x and y
  # swapped nor a sign lost. Pictures that are not symmetric on any axis
  # show a hot spot read in the wrong place. busy's hot spot differs from
  # each of pointer's, so that the two cursors' hot spots swapped show.
  readme_picture(arrow arrow)
  readme_picture(cross cross)
  set(busy "${WORK_DIR}/busy.txt")
  file(WRITE "${busy}" "hot spot 5 -3\n${arrow}")
  set(pointer "${WORK_DIR}/pointer.cur")
  # Each row: pointer's header hot spot and third word, the HOT_X and HOT_Y
  # given if any, and the hot spot the driver must use.
  foreach(case "3 -5 0||3 -5" "-16 11 0||-16 11" "16 -16 0||16 -16"
               "0 2 1|4 -2|4 -2")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 header)
    list(GET case 1 given)
    list(GET case 2 expected)
    separate_arguments(header)
    write_cursor("${pointer}" ${header} cross)
    set(hot_spot "")
    if(given)
      separate_arguments(given)
      list(GET given 0 x)
      list(GET given 1 y)
      set(hot_spot HOT_X=${x} HOT_Y=${y})
    endif()
    check_drawn("${expected}" "${cross}" "5 -3" "${arrow}"
                "CURSOR=${pointer}" "BUSY=${busy}" ${hot_spot})
  endforeach()
  return()
endif()

# pointer from the shipped cursor file, busy from its picture.
readme_picture(${CHECK} picture)
header_hot_spot("${SOURCE_DIR}/examples/${CHECK}.cur" hot_spot)
check_drawn("${hot_spot}" "${picture}" "${hot_spot}" "${picture}"
            "CURSOR=${SOURCE_DIR}/examples/${CHECK}.cur"
            "BUSY=${SOURCE_DIR}/examples/${CHECK}.txt")
