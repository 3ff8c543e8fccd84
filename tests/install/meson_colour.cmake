# meson_colour: the Meson recipe passes a colour form and its size on: a
# theme's Xcursor file of several sizes becomes GLFW's image of the size
# asked for, which a program compiles against GLFW's header and checks; a
# form that kavro-embed does not write stops the setup with its message,
# which names its forms
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(theme /usr/share/icons/Adwaita/cursors/left_ptr)
find_program(meson meson)
find_path(glfw_include GLFW/glfw3.h PATHS /usr/include /usr/local/include)
if(NOT meson OR NOT NINJA OR NOT glfw_include OR NOT EXISTS "${theme}")
  skip("meson, ninja, GLFW 3's header (libglfw3-dev) or Adwaita's cursors are not installed")
  return()
endif()
set(env "${CMAKE_COMMAND}" -E env "PATH=${STAGE}/bin:$ENV{PATH}")
set(source "${SOURCE_DIR}/tests/colour_project")
run(${env} "${meson}" setup "${WORK_DIR}/build" "${source}"
    "-Dtheme=${theme}" -Dsize=48)
run(${env} "${NINJA}" -C "${WORK_DIR}/build")
run("${WORK_DIR}/build/glfw_size")
foreach(form SDL sdl2)
  run_fails("kavro-embed: --for takes dos, sdl, windows, x11, sdl-color, glfw, xcursor or windows-color, not '${form}'"
            ${env} "${meson}" setup "${WORK_DIR}/build-${form}" "${source}"
            "-Dtheme=${theme}" -Dsize=48 "-Dform=${form}")
endforeach()
