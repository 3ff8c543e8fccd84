# Each module of src/ includes only modules of its own layer and of the
# layers below it, as CONTRIBUTING.md's "The layers" lays them out: text
# and files at the bottom (neither includes the other), then formats,
# forms, run and programs. Fails naming every include that reaches up or
# across.
#
#   cmake -DSOURCE_DIR=<kavro's source> -P layers.cmake
cmake_minimum_required(VERSION 3.25)
cmake_minimum_required(VERSION 3.25)

set(rank_text 0)
set(rank_files 0)
set(rank_formats 1)
set(rank_forms 2)
set(rank_run 3)
set(rank_programs 4)
set(layers text files formats forms run programs)

file(GLOB_RECURSE modules RELATIVE "${SOURCE_DIR}/src"
     "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cc")
set(faults "")
set(checked 0)
foreach(module IN LISTS modules)
  string(REGEX MATCH "^[^/]+" layer "${module}")
  if(NOT layer IN_LIST layers OR module STREQUAL layer)
    string(APPEND faults "\n  ${module} stands in no layer's folder")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${module}" includes
       REGEX "^#include \"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" target "${included}")
    if(NOT included MATCHES "/")
      # A third-party header, found on the include path (stb's).
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    if(NOT target IN_LIST layers)
      string(APPEND faults "\n  ${module} includes ${included}, in no layer")
    elseif(rank_${target} GREATER rank_${layer} OR
           (rank_${target} EQUAL rank_${layer} AND NOT target STREQUAL layer))
      string(APPEND faults
             "\n  ${module} (${layer}) includes ${included} (${target})")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no include of src/ was found to check under ${SOURCE_DIR}/src")
endif()
if(faults)
  message(FATAL_ERROR "includes that reach above their layer:${faults}")
endif()
