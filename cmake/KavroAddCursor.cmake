# kavro_add_cursor(<target> <cursor-file>)
#
# Generates cursor.c from <cursor-file> with kavro::kavro, in a folder of the
# target's own under the current binary dir, and adds it to the target's
# sources. The file is made again when the cursor file or kavro changes.
#
# cursor.c always declares the same names (TUC, QELCursor), so a target holds
# one cursor: a second call for the same target is an error.

set(_KAVRO_RUN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KavroRun.cmake")

function(kavro_add_cursor target cursor_file)
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "kavro_add_cursor: no target named '${target}'")
  endif()
  get_target_property(earlier "${target}" KAVRO_CURSOR_FILE)
  if(earlier)
    message(FATAL_ERROR
      "kavro_add_cursor: target '${target}' already has the cursor "
      "'${earlier}'. cursor.c declares fixed names (TUC, QELCursor), so one "
      "program holds one cursor.")
  endif()
  get_filename_component(cursor "${cursor_file}" ABSOLUTE
                         BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/kavro/${target}")
  add_custom_command(
    OUTPUT "${folder}/cursor.c"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND "${CMAKE_COMMAND}" "-DKAVRO=$<TARGET_FILE:kavro::kavro>"
            "-DCURSOR=${cursor}" "-DFOLDER=${folder}" -P "${_KAVRO_RUN_SCRIPT}"
    DEPENDS "${cursor}" "$<TARGET_FILE:kavro::kavro>" "${_KAVRO_RUN_SCRIPT}"
    COMMENT "Generating cursor.c for ${target} from ${cursor_file}"
    VERBATIM)
  target_sources("${target}" PRIVATE "${folder}/cursor.c")
  set_target_properties("${target}" PROPERTIES KAVRO_CURSOR_FILE "${cursor}")
endfunction()
