# kavro_add_cursor(<target> <cursor-file> [NAME <identifier>])
#
# Converts <cursor-file> with kavro at build time and compiles the cursor.c
# it writes into <target>. The conversion runs again whenever the cursor file
# or kavro changes, and the build fails unless kavro prints "Done!".
#
# cursor.c always declares QELCursor. With NAME, the array is <identifier>
# instead: only that one cursor.c is compiled with QELCursor=<identifier>, so
# a target can hold several cursors, each under its own name. Without NAME the
# array keeps the name QELCursor, and a target holds one such cursor.
# Either way the target's sources can #include "<identifier>.h" (or
# "QELCursor.h"), a generated header that declares the array for C and C++.
#
# kavro_add_cursor must be called in the directory that defines <target>,
# where kavro::kavro (from find_package(kavro)) is visible, in a project that
# has enabled C. Setting the cache variable KAVRO_EXECUTABLE to a kavro
# program runs that one instead of kavro::kavro, as a cross build needs.

# The run script's path is kept where every caller sees it, even when
# find_package(kavro) was called inside a function.
set_property(GLOBAL PROPERTY KAVRO_RUN_SCRIPT
             "${CMAKE_CURRENT_LIST_DIR}/KavroRun.cmake")
# For users' own add_custom_command calls; see KavroRun.cmake.
set(KAVRO_RUN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KavroRun.cmake")
set(KAVRO_EXECUTABLE "" CACHE FILEPATH
    "The kavro that kavro_add_cursor runs, one for the build machine (empty: kavro::kavro)")

include(CheckCCompilerFlag)

function(kavro_add_cursor)
  # Counted here, not by CMake, so that the message says what to write.
  if(ARGC LESS 2)
    message(FATAL_ERROR
      "kavro_add_cursor: give a target and its cursor file: "
      "kavro_add_cursor(<target> <cursor-file> [NAME <identifier>]).")
  endif()
  set(target "${ARGV0}")
  set(cursor_file "${ARGV1}")
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "NAME" "")
  _kavro_check_call("${target}" "${cursor_file}")
  if(arg_UNPARSED_ARGUMENTS)
    list(GET arg_UNPARSED_ARGUMENTS 0 unknown)
    message(FATAL_ERROR
      "kavro_add_cursor: unknown argument '${unknown}'. The form is "
      "kavro_add_cursor(<target> <cursor-file> [NAME <identifier>]).")
  endif()
  if("NAME" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR
      "kavro_add_cursor: NAME needs a value: write NAME <identifier>, the "
      "name of the cursor's array, or leave NAME out for QELCursor.")
  endif()

  if(DEFINED arg_NAME)
    set(name "${arg_NAME}")
    _kavro_check_name("${target}" "${name}")
  else()
    set(name QELCursor)
  endif()
  _kavro_claim_name("${target}" "${name}" "${cursor_file}" "${arg_NAME}")

  get_filename_component(cursor "${cursor_file}" ABSOLUTE
                         BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_source_file_property(generated "${cursor}" GENERATED)
  if(NOT EXISTS "${cursor}" AND NOT generated)
    message(FATAL_ERROR
      "kavro_add_cursor: the cursor file '${cursor}' does not exist. Fix the "
      "path (a relative one is taken from ${CMAKE_CURRENT_SOURCE_DIR}), or, "
      "if the build makes the file, mark it with the source property "
      "GENERATED.")
  elseif(IS_DIRECTORY "${cursor}")
    # Most often "${CURSOR}" with CURSOR unset: the current source folder.
    message(FATAL_ERROR
      "kavro_add_cursor: '${cursor}' is a folder, not a cursor file. Give "
      "the cursor file's path; an empty <cursor-file> names the current "
      "source folder.")
  endif()
  _kavro_program(kavro kavro_depends)
  get_property(script GLOBAL PROPERTY KAVRO_RUN_SCRIPT)

  # kavro writes ./cursor.c, so each cursor is converted in a folder of its
  # own; the headers of a target's cursors share one include folder.
  set(includes "${CMAKE_CURRENT_BINARY_DIR}/kavro/${target}")
  set(folder "${includes}/${name}")
  add_custom_command(
    OUTPUT "${folder}/cursor.c"
    COMMAND "${CMAKE_COMMAND}" "-DKAVRO=${kavro}" "-DCURSOR=${cursor}"
            "-DFOLDER=${folder}" -P "${script}"
    DEPENDS "${cursor}" ${kavro_depends} "${script}"
    COMMENT "Converting ${cursor_file} into ${name} for ${target}"
    VERBATIM)
  _kavro_write_header("${includes}/${name}.h" "${name}")

  target_sources("${target}" PRIVATE "${folder}/cursor.c")
  _kavro_compile_as_c("${folder}/cursor.c" "${arg_NAME}")
  # Added for every cursor; CMake gives the compiler each folder once.
  target_include_directories("${target}" PRIVATE "${includes}")
endfunction()

# Stops unless <target> can take a cursor from this directory.
function(_kavro_check_call target cursor_file)
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "kavro_add_cursor: no target named '${target}'; "
      "define it (add_executable, add_library) before adding a cursor.")
  endif()
  if(cursor_file STREQUAL "NAME")
    message(FATAL_ERROR "kavro_add_cursor: the cursor file comes before "
      "NAME: kavro_add_cursor(${target} <cursor-file> NAME <identifier>).")
  endif()
  get_target_property(imported "${target}" IMPORTED)
  get_target_property(aliased "${target}" ALIASED_TARGET)
  if(imported OR aliased)
    message(FATAL_ERROR "kavro_add_cursor: '${target}' is an imported or "
      "alias target; give the name of a target this project builds.")
  endif()
  # A custom command's output reaches only the targets of its own directory.
  get_target_property(target_dir "${target}" SOURCE_DIR)
  if(NOT target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    message(FATAL_ERROR "kavro_add_cursor: target '${target}' is defined in "
      "${target_dir}, not in ${CMAKE_CURRENT_SOURCE_DIR}; call "
      "kavro_add_cursor in ${target_dir}/CMakeLists.txt, where the target is "
      "defined.")
  endif()
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if(NOT "C" IN_LIST languages)
    message(FATAL_ERROR "kavro_add_cursor: the C language is not enabled, "
      "and cursor.c is C source. Enable it: project(<name> LANGUAGES C CXX) "
      "or enable_language(C).")
  endif()
endfunction()

# Stops unless <name> can name the array that cursor.c declares.
function(_kavro_check_name target name)
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "kavro_add_cursor: NAME '${name}' is not a C "
      "identifier; use letters, digits and '_', not starting with a digit.")
  endif()
  if(name STREQUAL "TUC")
    message(FATAL_ERROR "kavro_add_cursor: NAME TUC is the type that cursor.c "
      "declares; choose another name for the array.")
  endif()
  # The header's folder is on the target's include path, where <name>.h
  # would hide the C library's header of that name from every source.
  set(library_headers assert complex ctype errno fenv float inttypes iso646
      limits locale math setjmp signal stdalign stdarg stdatomic stdbool
      stddef stdint stdio stdlib stdnoreturn string tgmath threads time uchar
      wchar wctype)
  if(name IN_LIST library_headers)
    message(FATAL_ERROR "kavro_add_cursor: NAME ${name} would make the header "
      "${name}.h, which hides the C library's <${name}.h> from the target's "
      "sources; choose another name for the array.")
  endif()
endfunction()

# Records that <target> has an array <name>; stops if it has one already.
# Names that differ only in case count as one: their headers and folders
# would be one file on Windows and macOS.
function(_kavro_claim_name target name cursor_file given_name)
  string(TOLOWER "KAVRO_CURSOR_${name}" key)
  get_target_property(earlier_file "${target}" "${key}_FILE")
  get_target_property(earlier_name "${target}" "${key}_NAME")
  get_target_property(earlier_named "${target}" "${key}_NAMED")
  # An unnamed cursor after one named QELCursor (in any case) is told of
  # that name, not of an unnamed cursor that is not there.
  if(earlier_file AND given_name STREQUAL "" AND NOT earlier_named)
    message(FATAL_ERROR "kavro_add_cursor: target '${target}' already has an "
      "unnamed cursor ('${earlier_file}'), whose array is QELCursor. Give "
      "each further cursor its own array: kavro_add_cursor(${target} "
      "${cursor_file} NAME <identifier>).")
  elseif(earlier_file)
    message(FATAL_ERROR "kavro_add_cursor: target '${target}' already has a "
      "cursor named '${earlier_name}' ('${earlier_file}'); choose another "
      "NAME for '${cursor_file}' (names that differ only in case count as "
      "the same).")
  endif()
  if(given_name STREQUAL "")
    set(named OFF)
  else()
    set(named ON)
  endif()
  set_target_properties("${target}" PROPERTIES "${key}_FILE" "${cursor_file}"
                        "${key}_NAME" "${name}" "${key}_NAMED" ${named})
endfunction()

# Sets <program> to the kavro to run and <depends> to what the conversion
# depends on for it: KAVRO_EXECUTABLE if set, kavro::kavro otherwise.
function(_kavro_program program depends)
  if(NOT KAVRO_EXECUTABLE STREQUAL "")
    if(NOT IS_ABSOLUTE "${KAVRO_EXECUTABLE}" OR NOT EXISTS "${KAVRO_EXECUTABLE}"
       OR IS_DIRECTORY "${KAVRO_EXECUTABLE}")
      message(FATAL_ERROR "kavro_add_cursor: KAVRO_EXECUTABLE is "
        "'${KAVRO_EXECUTABLE}', which is not a program; set it to the full "
        "path of a kavro that runs on this machine, or empty it to use "
        "kavro::kavro.")
    endif()
    set(${program} "${KAVRO_EXECUTABLE}" PARENT_SCOPE)
    set(${depends} "${KAVRO_EXECUTABLE}" PARENT_SCOPE)
  elseif(TARGET kavro::kavro)
    set(${program} "$<TARGET_FILE:kavro::kavro>" PARENT_SCOPE)
    # A target name: the executable's file, and for kavro built in this
    # project, a target dependency that builds it first.
    set(${depends} kavro::kavro PARENT_SCOPE)
  else()
    message(FATAL_ERROR "kavro_add_cursor: kavro::kavro is not visible in "
      "${CMAKE_CURRENT_SOURCE_DIR}. Call find_package(kavro) in this directory "
      "or one above it (an imported target is seen only there), or set "
      "KAVRO_EXECUTABLE to a kavro program.")
  endif()
endfunction()

# Writes the header that declares the array <name>, only when it changes.
function(_kavro_write_header header name)
  # Not upper-cased: arrow and ARROW are two arrays.
  set(guard "KAVRO_CURSOR_${name}_H")
  file(GENERATE OUTPUT "${header}" CONTENT
"/* Made by kavro_add_cursor: the cursor array ${name}, from cursor.c. */
#ifndef ${guard}
#define ${guard}
#ifdef __cplusplus
extern \"C\" {
#endif
extern unsigned char ${name}[64];
#ifdef __cplusplus
}
#endif
#endif
")
endfunction()

# Compiles the generated <source> as C, under the array's name when one is
# given, without the warnings that the format itself causes.
function(_kavro_compile_as_c source given_name)
  set(options "")
  if(CMAKE_C_COMPILER_ID MATCHES "GNU|Clang")
    # "/*" inside cursor.c's banner comment.
    list(APPEND options -Wno-comment)
    # No line break after the last line.
    check_c_compiler_flag(-Wnewline-eof KAVRO_C_HAS_WNEWLINE_EOF)
    if(KAVRO_C_HAS_WNEWLINE_EOF)
      list(APPEND options -Wno-newline-eof)
    endif()
  endif()
  set_source_files_properties("${source}" PROPERTIES
    LANGUAGE C
    COMPILE_OPTIONS "${options}"
    # Each cursor.c declares TUC, so no two may share a unity source.
    SKIP_UNITY_BUILD_INCLUSION ON
    SKIP_AUTOGEN ON)
  if(NOT given_name STREQUAL "")
    set_source_files_properties("${source}" PROPERTIES
      COMPILE_DEFINITIONS "QELCursor=${given_name}")
  endif()
endfunction()
