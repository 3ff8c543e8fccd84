# markdown_blocks(<text> <prefix>)
#
# Reads the fenced blocks of the Markdown <text>, for the tests that run what
# a page shows. Sets, in the caller, <prefix>_count to their number and, for
# each block i from 0, <prefix>_<i>_info to the words after its opening
# ``` (as "cmake CMakeLists.txt") and <prefix>_<i>_body to its lines. A
# block that is never closed stops the script.
function(markdown_blocks text prefix)
  set(count 0)
  # Each pass takes one block off the front of `text`.
  while(TRUE)
    string(FIND "${text}" "```" open)
    if(open EQUAL -1)
      break()
    endif()
    math(EXPR open "${open} + 3")
    string(SUBSTRING "${text}" ${open} -1 text)
    string(FIND "${text}" "\n" line_end)
    string(SUBSTRING "${text}" 0 ${line_end} info)
    math(EXPR line_end "${line_end} + 1")
    string(SUBSTRING "${text}" ${line_end} -1 text)
    string(FIND "${text}" "```" close)
    if(close EQUAL -1)
      message(FATAL_ERROR "the block ```${info} is never closed")
    endif()
    string(SUBSTRING "${text}" 0 ${close} body)
    math(EXPR close "${close} + 3")
    string(SUBSTRING "${text}" ${close} -1 text)
    set(${prefix}_${count}_info "${info}" PARENT_SCOPE)
    set(${prefix}_${count}_body "${body}" PARENT_SCOPE)
    math(EXPR count "${count} + 1")
  endwhile()
  set(${prefix}_count ${count} PARENT_SCOPE)
endfunction()

# markdown_section(<text> <heading> <out>)
#
# Sets, in the caller, <out> to the section of the Markdown <text> under
# the line "## <heading>", up to the next "## " heading, without its
# heading line. A text without that section stops the script.
function(markdown_section text heading out)
  set(line "## ${heading}\n")
  string(FIND "\n${text}" "\n${line}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "the text has no section \"${heading}\"")
  endif()
  string(LENGTH "${line}" skip)
  math(EXPR start "${start} + ${skip}")
  string(SUBSTRING "${text}" ${start} -1 section)
  string(FIND "${section}" "\n## " end)
  if(NOT end EQUAL -1)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${section}" 0 ${end} section)
  endif()
  set("${out}" "${section}" PARENT_SCOPE)
endfunction()
