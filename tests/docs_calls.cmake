# Compiles and links each block of C in docs/cursor-calls.md with the files
# that the kavro-embed command in its include line writes, as a program of
# the system the call is for: SDL's, GLFW's and X's with the host's C
# compiler, Windows' with MinGW-w64. Fails unless there is one block a
# form, each of which builds without a warning. The colour forms' files
# are of Adwaita's left_ptr.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DKAVRO_EMBED=... -DCC=...
#       -DMINGW_CC=... -DSDL2_INCLUDE=... -DSDL2_LIBRARY=...
#       -DX11_INCLUDE=... -DX11_LIBRARY=...
#       -DGLFW_LIBRARY=... -DXCURSOR_LIBRARY=... -P docs_calls.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run_command.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(READ "${SOURCE_DIR}/docs/cursor-calls.md" page)
# A list would split the C at its semicolons and group it at its brackets.
string(REPLACE ";" "<semicolon>" page "${page}")
string(REPLACE "[" "<open>" page "${page}")
string(REPLACE "]" "<close>" page "${page}")
string(REGEX MATCHALL "```c\n[^`]*```" blocks "${page}")

# A picture with every kind of pixel and a hot spot inside 16x16.
set(picture "hot spot 2 5\n#O.~............\n")
foreach(row RANGE 1 15)
  string(APPEND picture "................\n")
endforeach()
file(WRITE "${WORK_DIR}/arrow.txt" "${picture}")
# A theme's colour cursor, for the colour forms.
file(COPY_FILE /usr/share/icons/Adwaita/cursors/left_ptr
     "${WORK_DIR}/left_ptr")

set(warnings -std=c99 -pedantic -Wall -Wextra -Werror)
set(forms "")
foreach(block IN LISTS blocks)
  string(REGEX REPLACE "^```c\n(.*)```$" "\\1" code "${block}")
  string(REPLACE "<semicolon>" ";" code "${code}")
  string(REPLACE "<open>" "[" code "${code}")
  string(REPLACE "<close>" "]" code "${code}")
  if(NOT code MATCHES
     "kavro-embed (--for ([a-z0-9-]+)[^*]*) arrow (arrow\\.txt|left_ptr)")
    message(FATAL_ERROR "a block of C names no kavro-embed command:\n${code}")
  endif()
  set(form "${CMAKE_MATCH_2}")
  set(source "${CMAKE_MATCH_3}")
  separate_arguments(options UNIX_COMMAND "${CMAKE_MATCH_1}")
  list(APPEND forms ${form})
  set(dir "${WORK_DIR}/${form}")
  file(MAKE_DIRECTORY "${dir}")
  run("${KAVRO_EMBED}" -o "${dir}" ${options} arrow "${WORK_DIR}/${source}")
  file(WRITE "${dir}/block.c" "${code}")
  # main refers to nothing of the block: the link still needs every name
  # the block uses, defined in arrow.c or the system's library.
  file(WRITE "${dir}/main.c" "int main(void) { return 0; }\n")
  set(sources "${dir}/block.c" "${dir}/arrow.c" "${dir}/main.c")
  if(form MATCHES "^sdl")
    list(TRANSFORM SDL2_INCLUDE PREPEND "-I" OUTPUT_VARIABLE includes)
    run("${CC}" ${warnings} ${includes} -I "${dir}" ${sources}
        "${SDL2_LIBRARY}" -o "${dir}/program")
  elseif(form STREQUAL "x11")
    run("${CC}" ${warnings} "-I${X11_INCLUDE}" -I "${dir}" ${sources}
        "${X11_LIBRARY}" -o "${dir}/program")
  elseif(form STREQUAL "glfw")
    run("${CC}" ${warnings} -I "${dir}" ${sources} "${GLFW_LIBRARY}"
        -o "${dir}/program")
  elseif(form STREQUAL "xcursor")
    run("${CC}" ${warnings} "-I${X11_INCLUDE}" -I "${dir}" ${sources}
        "${XCURSOR_LIBRARY}" "${X11_LIBRARY}" -o "${dir}/program")
  elseif(form STREQUAL "windows-color")
    run("${MINGW_CC}" ${warnings} -I "${dir}" ${sources} -lgdi32 -luser32
        -o "${dir}/program.exe")
  elseif(form STREQUAL "windows")
    run("${MINGW_CC}" ${warnings} -I "${dir}" ${sources} -luser32
        -o "${dir}/program.exe")
  else()
    message(FATAL_ERROR "a block of C is for the unknown form ${form}")
  endif()
endforeach()
list(SORT forms)
if(NOT forms STREQUAL "glfw;sdl;sdl-color;windows;windows-color;x11;xcursor")
  message(FATAL_ERROR "docs/cursor-calls.md shows the forms '${forms}', not "
                      "one block each of glfw, sdl, sdl-color, windows, "
                      "windows-color, x11 and xcursor")
endif()
