# make_colour: kavro.mk passes a colour form and size=N on: a theme's
# Xcursor file of several sizes becomes GLFW's image of the size asked for,
# which a program compiles against GLFW's header and checks; a form that
# kavro-embed does not write stops make as it reads the call, naming the
# forms of the table kavro-embed is built with
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(theme /usr/share/icons/Adwaita/cursors/left_ptr)
find_path(glfw_include GLFW/glfw3.h PATHS /usr/include /usr/local/include)
if(NOT glfw_include OR NOT EXISTS "${theme}")
  skip("GLFW 3's header (libglfw3-dev) or Adwaita's cursors are not installed")
  return()
endif()
set(build "${WORK_DIR}/build")
file(MAKE_DIRECTORY "${build}")
set(make make -C "${build}" -f "${SOURCE_DIR}/tests/colour_project/Makefile"
    "KAVRO_MK=${STAGE}/share/kavro/kavro.mk" "THEME=${theme}" SIZE=48
    "CFLAGS=-std=c89 ${strict}")
run(${make} glfw_size)
run("${build}/glfw_size")
# Refused as make reads the call, before the rule could run.
foreach(form SDL sdl2 "sdl x11" %)
  run_fails("kavro_cursor: FORM takes dos, sdl, windows, x11, sdl-color, glfw, xcursor or windows-color, not '${form}' \\(for theme\\)"
            ${make} "FORM=${form}" glfw_size)
endforeach()
