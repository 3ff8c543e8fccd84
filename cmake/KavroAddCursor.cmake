# kavro_add_cursor(<target> <cursor-file> [NAME <identifier>]
#                  [HOT_SPOT <x> <y>])
#
# Converts <cursor-file> with kavro at build time and compiles the cursor.c
# it writes into <target>. A <cursor-file> ending in .txt is a picture, made
# into a cursor file by kavro-cursor first. The conversion runs again
# whenever the file or a program it runs changes, and the build fails unless
# kavro-picture takes the file for a cursor file (its hot spot in -16..16,
# its third word 0, 70 bytes or more) and kavro prints "Done!".
#
# cursor.c always declares QELCursor. With NAME, the array is <identifier>
# instead: only that one cursor.c is compiled with QELCursor=<identifier>, so
# a target can hold several cursors, each under its own name. Without NAME the
# array keeps the name QELCursor, and a target holds one such cursor.
# Either way the target's sources can #include "<identifier>.h" (or
# "QELCursor.h"), a header made in the build that declares the array for C
# and C++ and defines <identifier>_hot_x and <identifier>_hot_y, the hot spot
# read from the file. It is written only when its text changes, so a new hot
# spot remakes what includes it, and only that. HOT_SPOT gives the hot spot
# of a file whose header holds something else, which is then not checked.
#
# kavro_add_cursor must be called in the directory that defines <target>,
# where kavro::kavro, kavro::kavro-cursor and kavro::kavro-picture (from
# find_package(kavro)) are visible, in a project that has enabled C. The
# cache variables KAVRO_EXECUTABLE, KAVRO_CURSOR_EXECUTABLE and
# KAVRO_PICTURE_EXECUTABLE, set to programs, run those instead of the
# imported ones, as a cross build needs.

# The scripts' paths are kept where every caller sees them, even when
# find_package(kavro) was called inside a function. kavroConfig.cmake names
# the installed kavro-step.sh; in kavro's own tree it lies beside this file.
set_property(GLOBAL PROPERTY KAVRO_RUN_SCRIPT
             "${CMAKE_CURRENT_LIST_DIR}/KavroRun.cmake")
if(NOT DEFINED KAVRO_STEP_SCRIPT)
  set(KAVRO_STEP_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/kavro-step.sh")
endif()
set_property(GLOBAL PROPERTY KAVRO_STEP_SCRIPT "${KAVRO_STEP_SCRIPT}")
# For users' own add_custom_command calls; see KavroRun.cmake.
set(KAVRO_RUN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KavroRun.cmake")
set(KAVRO_EXECUTABLE "" CACHE FILEPATH
    "The kavro that kavro_add_cursor runs, one for the build machine (empty: kavro::kavro)")
set(KAVRO_CURSOR_EXECUTABLE "" CACHE FILEPATH
    "The kavro-cursor that kavro_add_cursor runs (empty: kavro::kavro-cursor)")
set(KAVRO_PICTURE_EXECUTABLE "" CACHE FILEPATH
    "The kavro-picture that kavro_add_cursor runs (empty: kavro::kavro-picture)")
# A POSIX shell starts in a fraction of the time that cmake -P takes.
if(CMAKE_HOST_WIN32)
  set(kavro_cmake_step_default ON)
else()
  set(kavro_cmake_step_default OFF)
endif()
option(KAVRO_CMAKE_STEP
       "Convert each cursor with cmake -P KavroRun.cmake, not kavro-step.sh"
       ${kavro_cmake_step_default})
mark_as_advanced(KAVRO_CMAKE_STEP KAVRO_CURSOR_EXECUTABLE KAVRO_PICTURE_EXECUTABLE)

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
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "NAME" "HOT_SPOT")
  _kavro_check_call("${target}" "${cursor_file}")
  if(arg_UNPARSED_ARGUMENTS)
    list(GET arg_UNPARSED_ARGUMENTS 0 unknown)
    message(FATAL_ERROR
      "kavro_add_cursor: unknown argument '${unknown}'. The form is "
      "kavro_add_cursor(<target> <cursor-file> [NAME <identifier>] "
      "[HOT_SPOT <x> <y>]).")
  endif()
  if("NAME" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR
      "kavro_add_cursor: NAME needs a value: write NAME <identifier>, the "
      "name of the cursor's array, or leave NAME out for QELCursor.")
  endif()
  _kavro_check_hot_spot("${arg_HOT_SPOT}" "${arg_KEYWORDS_MISSING_VALUES}")

  if(DEFINED arg_NAME)
    set(name "${arg_NAME}")
    _kavro_check_name("${target}" "${name}")
  else()
    set(name QELCursor)
  endif()
  _kavro_claim_name("${target}" "${name}" "${cursor_file}" "${arg_NAME}")

  # Checked as given: making it absolute turns a backslash into a '/'.
  _kavro_check_path("the cursor file" "${cursor_file}")
  get_filename_component(cursor "${cursor_file}" ABSOLUTE
                         BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  _kavro_check_path("the cursor file" "${cursor}")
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

  # kavro writes ./cursor.c, so each cursor is converted in a folder of its
  # own; the headers of a target's cursors share one include folder.
  set(includes "${CMAKE_CURRENT_BINARY_DIR}/kavro/${target}")
  set(folder "${includes}/${name}")
  set(header "${includes}/${name}.h")
  _kavro_check_path("the build folder" "${includes}")
  _kavro_command("${cursor}" "${folder}" "${header}" "${name}"
                 "${arg_HOT_SPOT}" command depends)
  add_custom_command(
    OUTPUT "${folder}/cursor.c" "${header}"
    COMMAND ${command}
    DEPENDS "${cursor}" ${depends}
    COMMENT "Converting ${cursor_file} into ${name} for ${target}"
    VERBATIM)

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
  # So would a header of the system's (features.h, unistd.h), found in the
  # folders that the compilers search on their own.
  foreach(folder IN LISTS CMAKE_C_IMPLICIT_INCLUDE_DIRECTORIES
                          CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    if(EXISTS "${folder}/${name}.h")
      message(FATAL_ERROR "kavro_add_cursor: NAME ${name} would make the "
        "header ${name}.h, which hides the system's ${folder}/${name}.h from "
        "the target's sources; choose another name for the array.")
    endif()
  endforeach()
  # C99 promises no more significant characters in an external name, and
  # the folder's and the object's paths stay short enough for Windows.
  string(LENGTH "${name}" length)
  if(length GREATER 31)
    message(FATAL_ERROR "kavro_add_cursor: NAME ${name} is ${length} "
      "characters long; C compilers need tell apart only 31, so choose a "
      "name of at most 31.")
  endif()
  if(name MATCHES "_hot_[xy]$")
    message(FATAL_ERROR "kavro_add_cursor: NAME ${name} ends like the hot "
      "spot that another cursor's header defines (<name>_hot_x, "
      "<name>_hot_y); choose another name for the array.")
  endif()
endfunction()

# Stops unless <hot_spot> is empty or two whole numbers in -16..16, the
# range that the mouse driver takes.
function(_kavro_check_hot_spot hot_spot missing_values)
  if("HOT_SPOT" IN_LIST missing_values)
    set(hot_spot "none")
  endif()
  list(LENGTH hot_spot count)
  if(count EQUAL 0)
    return()
  endif()
  set(good OFF)
  if(count EQUAL 2)
    set(good ON)
    foreach(coordinate IN LISTS hot_spot)
      if(NOT coordinate MATCHES "^-?[0-9]?[0-9]$" OR coordinate LESS -16
         OR coordinate GREATER 16)
        set(good OFF)
      endif()
    endforeach()
  endif()
  if(NOT good)
    string(REPLACE ";" " " hot_spot "${hot_spot}")
    message(FATAL_ERROR "kavro_add_cursor: HOT_SPOT takes two whole numbers "
      "from -16 to 16, x and then y, not '${hot_spot}': write HOT_SPOT <x> <y>.")
  endif()
endfunction()

# Stops unless <path> can stand in a build rule as the one file it names:
# CMake would split it at a ';', and a build file cannot hold a line break;
# a '\\' is a folder's end to CMake, and so another file than the one meant.
function(_kavro_check_path what path)
  if(path MATCHES "[;\n\r]" OR (path MATCHES "[\\]" AND NOT CMAKE_HOST_WIN32))
    message(FATAL_ERROR "kavro_add_cursor: ${what} '${path}' holds a ';', a "
      "line break or a backslash, which no build rule can pass on as one "
      "file name; rename it or move it to a path without them.")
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

# Sets <program> to the kavro program <tool> to run, and <depends> to what
# the conversion depends on for it: <variable> (KAVRO_EXECUTABLE and the
# like) if set, kavro::<tool> otherwise.
function(_kavro_program tool variable program depends)
  if(NOT "${${variable}}" STREQUAL "")
    set(file "${${variable}}")
    if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
      message(FATAL_ERROR "kavro_add_cursor: ${variable} is "
        "'${file}', which is not a program; set it to the full "
        "path of a ${tool} that runs on this machine, or empty it to use "
        "kavro::${tool}.")
    endif()
    _kavro_check_path("${variable}" "${file}")
    set(${program} "${file}" PARENT_SCOPE)
    set(${depends} "${file}" PARENT_SCOPE)
  elseif(TARGET kavro::${tool})
    set(${program} "$<TARGET_FILE:kavro::${tool}>" PARENT_SCOPE)
    # A target name: the executable's file, and for kavro built in this
    # project, a target dependency that builds it first.
    set(${depends} kavro::${tool} PARENT_SCOPE)
  else()
    message(FATAL_ERROR "kavro_add_cursor: kavro::${tool} is not visible in "
      "${CMAKE_CURRENT_SOURCE_DIR}. Call find_package(kavro) in this directory "
      "or one above it (an imported target is seen only there), or set "
      "${variable} to a ${tool} program.")
  endif()
endfunction()

# Sets <command> to the conversion of <cursor> in <folder>, which writes
# <header> for the array <name>, and <depends> to the files and targets it
# runs. Only the programs that it runs are asked for: kavro-cursor for a
# picture, kavro-picture unless <hot_spot> is given.
function(_kavro_command cursor folder header name hot_spot command depends)
  _kavro_program(kavro KAVRO_EXECUTABLE kavro kavro_depends)
  # "-" stands for a program that is not run (CMake drops empty arguments).
  set(kavro_cursor -)
  set(kavro_picture -)
  set(needs ${kavro_depends})
  if(cursor MATCHES "\\.txt$")
    _kavro_program(kavro-cursor KAVRO_CURSOR_EXECUTABLE kavro_cursor cursor_depends)
    list(APPEND needs ${cursor_depends})
  endif()
  if(hot_spot STREQUAL "")
    _kavro_program(kavro-picture KAVRO_PICTURE_EXECUTABLE kavro_picture
                   picture_depends)
    list(APPEND needs ${picture_depends})
  endif()
  if(KAVRO_CMAKE_STEP)
    get_property(script GLOBAL PROPERTY KAVRO_RUN_SCRIPT)
    set(run "${CMAKE_COMMAND}" "-DKAVRO=${kavro}" "-DCURSOR=${cursor}"
        "-DFOLDER=${folder}" "-DHEADER=${header}" "-DNAME=${name}"
        "-DKAVRO_CURSOR=${kavro_cursor}")
    if(hot_spot STREQUAL "")
      list(APPEND run "-DKAVRO_PICTURE=${kavro_picture}")
    else()
      list(GET hot_spot 0 x)
      list(GET hot_spot 1 y)
      list(APPEND run "-DHOT_X=${x}" "-DHOT_Y=${y}")
    endif()
    list(APPEND run -P "${script}")
  else()
    get_property(script GLOBAL PROPERTY KAVRO_STEP_SCRIPT)
    set(run sh "${script}")
    if(NOT hot_spot STREQUAL "")
      list(APPEND run --hot-spot ${hot_spot})
    endif()
    list(APPEND run "${kavro}" "${kavro_cursor}" "${kavro_picture}" "${cursor}"
         "${folder}" "${header}" "${name}")
  endif()
  _kavro_check_path("the conversion script" "${script}")
  set(${command} ${run} PARENT_SCOPE)
  set(${depends} ${needs} "${script}" PARENT_SCOPE)
endfunction()

# Compiles the generated <source> as C, under the array's name when one is
# given, without the warnings that the format itself causes.
function(_kavro_compile_as_c source given_name)
  # Worked out once a build: a compiler check costs time even when cached.
  get_property(options GLOBAL PROPERTY KAVRO_C_OPTIONS)
  get_property(known GLOBAL PROPERTY KAVRO_C_OPTIONS SET)
  if(NOT known)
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
    set_property(GLOBAL PROPERTY KAVRO_C_OPTIONS "${options}")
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
