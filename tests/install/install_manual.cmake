# install_manual: groff finds nothing to warn about in the manual pages
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

foreach(page kavro.1 kavro-cursor.1 kavro-picture.1 kavro-embed.1)
  run(groff -man -ww -z "${SOURCE_DIR}/docs/${page}")
  if(NOT output STREQUAL "")
    message(FATAL_ERROR "groff warns of ${page}:\n${output}")
  endif()
endforeach()
