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
