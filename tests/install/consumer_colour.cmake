# consumer_colour: kavro_add_cursor passes a colour form and SIZE on: a
# theme's Xcursor file of several sizes becomes GLFW's image of the size
# asked for, which a program compiles against GLFW's header and checks
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(theme /usr/share/icons/Adwaita/cursors/left_ptr)
find_path(glfw_include GLFW/glfw3.h PATHS /usr/include /usr/local/include)
if(NOT glfw_include OR NOT EXISTS "${theme}")
  skip("GLFW 3's header (libglfw3-dev) or Adwaita's cursors are not installed")
  return()
endif()
# 48, neither the file's first size nor its last.
set(build "${WORK_DIR}/build")
run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/colour_project" -B "${build}"
    "${with_stage}" "-DTHEME=${theme}" -DSIZE=48)
run("${CMAKE_COMMAND}" --build "${build}")
run("${build}/glfw_size")
