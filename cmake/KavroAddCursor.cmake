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
# instead: that one cursor.c is compiled, through a copy made in the build,
# with QELCursor defined as <identifier>, so a target can hold several
# cursors, each under its own name. Without NAME the
# array keeps the name QELCursor, and a target holds one such cursor.
# Either way the target's sources can #include "<identifier>.h" (or
# "QELCursor.h"), a header made in the build that declares the array for C
# and C++ and defines <identifier>_hot_x and <identifier>_hot_y, the hot spot
# read from the file. It is written only when its text changes, so a new hot
# spot remakes what includes it, and with Ninja only that (CMake's Makefile
# rules touch each output of a command that ran). HOT_SPOT gives the hot spot
# of a file whose header holds something else, which is then not checked.
#
# kavro_add_cursor must be called in the directory that defines <target>,
# where kavro::kavro, kavro::kavro-cursor and kavro::kavro-picture (from
# find_package(kavro)) are visible, in a project that has enabled C. The
# cache variables KAVRO_EXECUTABLE, KAVRO_CURSOR_EXECUTABLE and
# KAVRO_PICTURE_EXECUTABLE, set to programs, run those instead of the
# imported ones, as a cross build needs.

# The C library's headers, which a <name>.h on a target's include path
# would hide; global, as the scripts' paths below, for the same reason.
set_property(GLOBAL PROPERTY KAVRO_LIBRARY_HEADERS assert complex ctype errno
             fenv float inttypes iso646 limits locale math setjmp signal
             stdalign stdarg stdatomic stdbool stddef stdint stdio stdlib
             stdnoreturn string tgmath threads time uchar wchar wctype)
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
  # A build may hold a thousand cursors: what all of a target's share is
  # worked out at its first, and the checks cost a test or two each when
  # they pass.
  if(NOT TARGET "${target}" OR cursor_file STREQUAL "NAME")
    _kavro_check_call("${target}" "${cursor_file}")
  endif()
  get_target_property(setup "${target}" KAVRO_SETUP)
  list(POP_FRONT setup setup_dir)
  if(NOT setup_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    _kavro_setup("${target}" "${cursor_file}")
    get_target_property(setup "${target}" KAVRO_SETUP)
    list(POP_FRONT setup setup_dir)
  endif()
  list(POP_FRONT setup cmake_step stamped script kavro kavro_depends
       kavro_cursor cursor_depends kavro_picture picture_depends)
  if(arg_UNPARSED_ARGUMENTS OR arg_KEYWORDS_MISSING_VALUES OR DEFINED arg_HOT_SPOT)
    _kavro_check_arguments("${arg_UNPARSED_ARGUMENTS}"
      "${arg_KEYWORDS_MISSING_VALUES}" "${arg_HOT_SPOT}")
  endif()

  set(name QELCursor)
  if(DEFINED arg_NAME)
    set(name "${arg_NAME}")
    string(LENGTH "${name}" length)
    string(FIND "${name}" "_hot_" hot)
    get_property(refused GLOBAL PROPERTY "KAVRO_REFUSED_${name}")
    if(refused OR length GREATER 31 OR hot GREATER -1 OR CMAKE_HOST_WIN32
       OR CMAKE_HOST_APPLE OR NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      _kavro_check_name("${target}" "${name}")
    endif()
  endif()
  get_filename_component(cursor "${cursor_file}" ABSOLUTE
                         BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  # Checked as given too: making it absolute turns a backslash into a '/'.
  if("${cursor_file}${cursor}" MATCHES "[;\n\r\\]")
    _kavro_check_path("the cursor file" "${cursor_file}")
    _kavro_check_path("the cursor file" "${cursor}")
  endif()
  # Names that differ only in case count as one: their headers and folders
  # would be one file on Windows and macOS. The record: the name, the file,
  # and "-" and the NAME given.
  string(TOLOWER "KAVRO_CURSOR_${name}" key)
  get_target_property(earlier "${target}" "${key}")
  if(earlier)
    _kavro_refuse_second("${target}" "${earlier}" "${cursor_file}" "${arg_NAME}")
  endif()
  set_property(TARGET "${target}" PROPERTY "${key}" "${name}" "${cursor_file}"
               "-${arg_NAME}")
  if(NOT EXISTS "${cursor}" OR IS_DIRECTORY "${cursor}")
    _kavro_check_file("${cursor}")
  endif()

  # kavro writes ./cursor.c, so each cursor is converted in a folder of its
  # own. What the build compiles and includes is made beside that folder,
  # where CMake has fewer folders to look after: <name>.c, cursor.c as the
  # array <name>, and <name>.h; each is written only when its text changes,
  # which Ninja sees. Other generators' rules check <name>.made, written on
  # every run.
  # "-" stands for a program that is not run (CMake drops empty arguments).
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/kavro/${target}/${name}")
  set(stamp "")
  if(stamped)
    set(stamp "${folder}.made")
  endif()
  _kavro_cursor_programs()
  # The command runs in this binary dir, so the paths in it are relative to
  # it: a shorter build file, read in full by every build.
  set(here "kavro/${target}/${name}")
  if(cmake_step)
    _kavro_cmake_step()
  else()
    _kavro_sh_step()
  endif()
  add_custom_command(
    OUTPUT ${stamp} "${folder}.c" "${folder}.h"
    COMMAND ${command}
    DEPENDS ${depends}
    COMMENT "Converting ${cursor_file} into ${name} for ${target}"
    VERBATIM)
  target_sources("${target}" PRIVATE "${folder}.c")
endfunction()

# Sets the caller's depends to what the conversion of its cursor depends on,
# and its kavro_cursor and kavro_picture to "-" where the step needs not run
# them: kavro-cursor runs for a picture alone, kavro-picture unless HOT_SPOT
# gives the hot spot. Stops if one that must run was not found.
macro(_kavro_cursor_programs)
  set(depends "${cursor}" ${kavro_depends} "${script}")
  get_filename_component(extension "${cursor}" LAST_EXT)
  if(NOT extension STREQUAL ".txt")
    set(kavro_cursor -)
  elseif(kavro_cursor STREQUAL "-")
    _kavro_refuse_program(kavro-cursor KAVRO_CURSOR_EXECUTABLE)
  else()
    list(APPEND depends ${cursor_depends})
  endif()
  if(DEFINED arg_HOT_SPOT)
    set(kavro_picture -)
  elseif(kavro_picture STREQUAL "-")
    _kavro_refuse_program(kavro-picture KAVRO_PICTURE_EXECUTABLE)
  else()
    list(APPEND depends ${picture_depends})
  endif()
endmacro()

# Sets the caller's command to the conversion by kavro-step.sh, from the
# caller's variables. A macro, as a function's scope would cost more than
# these few lines in a configure step of many cursors.
macro(_kavro_sh_step)
  set(command sh "${script}" -c "${here}.c")
  if(stamped)
    list(APPEND command -t "${stamp}")
  endif()
  if(NOT "${arg_HOT_SPOT}" STREQUAL "")
    list(APPEND command --hot-spot ${arg_HOT_SPOT})
  endif()
  list(APPEND command "${kavro}" "${kavro_cursor}" "${kavro_picture}"
       "${cursor}" "${here}" "${here}.h" "${name}")
endmacro()

# Sets the caller's command to the conversion by cmake -P KavroRun.cmake,
# from the caller's variables.
macro(_kavro_cmake_step)
  set(command "${CMAKE_COMMAND}" "-DKAVRO=${kavro}" "-DCURSOR=${cursor}"
      "-DFOLDER=${here}" "-DHEADER=${here}.h" "-DC_FILE=${here}.c"
      "-DSTAMP=${stamp}" "-DNAME=${name}" "-DKAVRO_CURSOR=${kavro_cursor}")
  if(NOT "${arg_HOT_SPOT}" STREQUAL "")
    list(GET arg_HOT_SPOT 0 x)
    list(GET arg_HOT_SPOT 1 y)
    list(APPEND command "-DHOT_X=${x}" "-DHOT_Y=${y}")
  else()
    list(APPEND command "-DKAVRO_PICTURE=${kavro_picture}")
  endif()
  list(APPEND command -P "${script}")
endmacro()

# Stops unless the arguments after the cursor file were all understood:
# <unparsed> none, <missing_values> no keyword without a value, <hot_spot>
# empty or two whole numbers in -16..16, the range that the mouse driver
# takes.
function(_kavro_check_arguments unparsed missing_values hot_spot)
  if(unparsed)
    list(GET unparsed 0 unknown)
    message(FATAL_ERROR
      "kavro_add_cursor: unknown argument '${unknown}'. The form is "
      "kavro_add_cursor(<target> <cursor-file> [NAME <identifier>] "
      "[HOT_SPOT <x> <y>]).")
  endif()
  if("NAME" IN_LIST missing_values)
    message(FATAL_ERROR
      "kavro_add_cursor: NAME needs a value: write NAME <identifier>, the "
      "name of the cursor's array, or leave NAME out for QELCursor.")
  endif()
  if("HOT_SPOT" IN_LIST missing_values)
    set(hot_spot "none")
  endif()
  list(LENGTH hot_spot count)
  set(good OFF)
  if(count EQUAL 2)
    set(good ON)
    foreach(coordinate IN LISTS hot_spot)
      if(NOT coordinate MATCHES "^-?0*[0-9]?[0-9]$" OR coordinate LESS -16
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

# Stops unless <cursor> is a file, or one the build makes.
function(_kavro_check_file cursor)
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
endfunction()

# Works out what all of <target>'s cursors share, once, and keeps it as the
# target's KAVRO_SETUP: this directory, ON for cmake -P, ON for a stamp
# file (see kavro_add_cursor), the step's script,
# and for kavro, kavro-cursor and kavro-picture each the program and what
# the conversion depends on for it ("-" for one not found). Stops unless
# <target> can take a cursor from here.
function(_kavro_setup target cursor_file)
  _kavro_check_call("${target}" "${cursor_file}")
  get_property(known GLOBAL PROPERTY KAVRO_REFUSED_TUC SET)
  if(NOT known)
    _kavro_once()
  endif()
  if(KAVRO_CMAKE_STEP)
    get_property(script GLOBAL PROPERTY KAVRO_RUN_SCRIPT)
  else()
    get_property(script GLOBAL PROPERTY KAVRO_STEP_SCRIPT)
  endif()
  _kavro_check_path("the conversion script" "${script}")
  set(includes "${CMAKE_CURRENT_BINARY_DIR}/kavro/${target}")
  _kavro_check_path("the build folder" "${includes}")
  # Ninja sees which outputs a run left as they were; other generators'
  # rules need an output that every run writes.
  set(stamped ON)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(stamped OFF)
  endif()
  set(setup "${CMAKE_CURRENT_SOURCE_DIR}" ${KAVRO_CMAKE_STEP} ${stamped}
      "${script}")
  _kavro_program(kavro KAVRO_EXECUTABLE program depends)
  if(program STREQUAL "-")
    _kavro_refuse_program(kavro KAVRO_EXECUTABLE)
  endif()
  list(APPEND setup "${program}" "${depends}")
  _kavro_program(kavro-cursor KAVRO_CURSOR_EXECUTABLE program depends)
  list(APPEND setup "${program}" "${depends}")
  _kavro_program(kavro-picture KAVRO_PICTURE_EXECUTABLE program depends)
  list(APPEND setup "${program}" "${depends}")
  set_property(TARGET "${target}" PROPERTY KAVRO_SETUP ${setup})
  # CMake gives the compiler each folder once.
  target_include_directories("${target}" PRIVATE "${includes}")
endfunction()

# Worked out once a configure step: the names that kavro_add_cursor refuses,
# each a global property KAVRO_REFUSED_<name> (TUC, and the C library's and
# the system's headers, whose <name>.h the target's include folder would
# hide; where file names ignore case, each NAME is checked in full).
function(_kavro_once)
  get_property(names GLOBAL PROPERTY KAVRO_LIBRARY_HEADERS)
  list(APPEND names TUC)
  foreach(folder IN LISTS CMAKE_C_IMPLICIT_INCLUDE_DIRECTORIES
                          CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    file(GLOB headers RELATIVE "${folder}" "${folder}/*.h")
    list(TRANSFORM headers REPLACE "\\.h$" "")
    list(APPEND names ${headers})
  endforeach()
  foreach(name IN LISTS names)
    set_property(GLOBAL PROPERTY "KAVRO_REFUSED_${name}" ON)
  endforeach()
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
  get_property(library_headers GLOBAL PROPERTY KAVRO_LIBRARY_HEADERS)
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

# Stops: <target> has a cursor of this name already, whose record
# <earlier> is its name, its file, and "-" and the NAME it was given.
function(_kavro_refuse_second target earlier cursor_file given_name)
  list(GET earlier 0 earlier_name)
  list(GET earlier 1 earlier_file)
  list(GET earlier 2 given)
  # An unnamed cursor after one named QELCursor (in any case) is told of
  # that name, not of an unnamed cursor that is not there.
  if(given_name STREQUAL "" AND given STREQUAL "-")
    message(FATAL_ERROR "kavro_add_cursor: target '${target}' already has an "
      "unnamed cursor ('${earlier_file}'), whose array is QELCursor. Give "
      "each further cursor its own array: kavro_add_cursor(${target} "
      "${cursor_file} NAME <identifier>).")
  endif()
  message(FATAL_ERROR "kavro_add_cursor: target '${target}' already has a "
    "cursor named '${earlier_name}' ('${earlier_file}'); choose another "
    "NAME for '${cursor_file}' (names that differ only in case count as "
    "the same).")
endfunction()

# Sets <program> to the kavro program <tool> to run, and <depends> to what
# the conversion depends on for it: <variable> (KAVRO_EXECUTABLE and the
# like) if set, kavro::<tool> otherwise, and "-" for both when neither is.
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
    set(${program} - PARENT_SCOPE)
    set(${depends} - PARENT_SCOPE)
  endif()
endfunction()

# Stops: the program <tool> is needed and not found.
function(_kavro_refuse_program tool variable)
  message(FATAL_ERROR "kavro_add_cursor: kavro::${tool} is not visible in "
    "${CMAKE_CURRENT_SOURCE_DIR}. Call find_package(kavro) in this directory "
    "or one above it (an imported target is seen only there), or set "
    "${variable} to a ${tool} program.")
endfunction()
