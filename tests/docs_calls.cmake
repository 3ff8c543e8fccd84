# Compiles and links each block of C in docs/cursor-calls.md with the files
# that the kavro-embed command in its include line writes, as a program of
# the system the call is for: SDL's, GLFW's and X's with the host's C
# compiler, Windows' with MinGW-w64. Fails unless there is one block a
# form, each of which builds without a warning. The colour forms' files
# are of Adwaita's left_ptr.
# Then README.md's "Colour cursors" as a reader follows it: each ```sh
# block run, with kavro-embed first on PATH, beside a PNG that
# kavro-picture draws, and each ```c block after it built inside a
# function of a program of the call that block's command writes for.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DKAVRO_EMBED=... -DCC=...
#       -DMINGW_CC=... -DSDL2_INCLUDE=... -DSDL2_LIBRARY=...
#       -DX11_INCLUDE=... -DX11_LIBRARY=...
#       -DGLFW_LIBRARY=... -DXCURSOR_LIBRARY=... -P docs_calls.cmake
cmake_minimum_required(VERSION 3.16)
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

# README.md's colour cursors: its commands run, and the lines of C after
# each built with the files the command wrote.
file(READ "${SOURCE_DIR}/README.md" readme)
include("${CMAKE_CURRENT_LIST_DIR}/markdown_blocks.cmake")
markdown_section("${readme}" "Colour cursors" section)
markdown_blocks("${section}" block)
set(dir "${WORK_DIR}/readme")
file(MAKE_DIRECTORY "${dir}")
get_filename_component(programs "${KAVRO_EMBED}" DIRECTORY)
run("${programs}/kavro-picture" --png "${dir}/aim.png" --transparent
    "${WORK_DIR}/arrow.txt")
set(ENV{PATH} "${programs}:$ENV{PATH}")
set(readme_forms "")
set(form "")
math(EXPR last "${block_count} - 1")
foreach(i RANGE ${last})
  set(body "${block_${i}_body}")
  if(block_${i}_info STREQUAL "sh")
    if(NOT body MATCHES "--for ([a-z-]+)")
      message(FATAL_ERROR "README.md's command names no form:\n${body}")
    endif()
    set(form "${CMAKE_MATCH_1}")
    run(sh -e -c "${body}" WORKING_DIRECTORY "${dir}")
  elseif(block_${i}_info STREQUAL "c")
    # The #include lines stay on top; the rest is the body of a function.
    string(REGEX MATCHALL "#include [^\n]*\n" includes "${body}")
    string(REGEX REPLACE "#include [^\n]*\n" "" lines "${body}")
    list(JOIN includes "" includes)
    if(form STREQUAL "glfw")
      set(library "#include <GLFW/glfw3.h>\n")
      set(link "${GLFW_LIBRARY}")
      set(flags "")
    elseif(form STREQUAL "sdl-color")
      set(library "#include <SDL.h>\n")
      set(link "${SDL2_LIBRARY}")
      list(TRANSFORM SDL2_INCLUDE PREPEND "-I" OUTPUT_VARIABLE flags)
    else()
      message(FATAL_ERROR "README.md builds for the form '${form}', which "
                          "this check cannot build")
    endif()
    file(WRITE "${dir}/${form}.c"
         "${library}${includes}void make_cursor(void) {\n${lines}"
         "(void)cursor;\n}\nint main(void) { make_cursor(); return 0; }\n")
    file(GLOB made "${dir}/*.c")
    list(FILTER made EXCLUDE REGEX "/(glfw|sdl-color)\\.c$")
    run("${CC}" ${warnings} ${flags} -I "${dir}" "${dir}/${form}.c" ${made}
        "${link}" -o "${dir}/${form}")
    list(APPEND readme_forms "${form}")
  endif()
endforeach()
if(NOT readme_forms STREQUAL "glfw;sdl-color")
  message(FATAL_ERROR "README.md's colour cursors build for '${readme_forms}', "
                      "not a GLFW program and then an SDL one")
endif()
