# readme_picture(<cursor> <result>)
#
# Sets <result> to the picture that examples/README.md shows for
# examples/<cursor>.cur: 16 rows of 16 characters (. # O ~), each ending in a
# newline, without the indent. Stops with an error if the picture is not
# there in that shape, so that a test never compares against nothing.
set(_readme_pictures_file "${CMAKE_CURRENT_LIST_DIR}/../examples/README.md")

function(readme_picture cursor result)
  file(READ "${_readme_pictures_file}" readme)
  string(FIND "${readme}" "`${cursor}.cur`" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "examples/README.md shows no picture of ${cursor}.cur")
  endif()
  string(SUBSTRING "${readme}" ${at} -1 rest)
  string(FIND "${rest}" "\n\n" at)
  math(EXPR at "${at} + 2")
  # Sixteen rows, each four blanks, sixteen pixels and a newline.
  string(SUBSTRING "${rest}" ${at} 336 block)
  string(REGEX REPLACE "(^|\n)    " "\\1" picture "${block}")
  string(REGEX MATCHALL "[.#O~]+\n" rows "${picture}")
  list(LENGTH rows count)
  string(LENGTH "${picture}" length)
  if(NOT count EQUAL 16 OR NOT length EQUAL 272)
    message(FATAL_ERROR
      "examples/README.md: the picture of ${cursor}.cur is not 16 rows of 16:\n"
      "${block}")
  endif()
  set(${result} "${picture}" PARENT_SCOPE)
endfunction()
