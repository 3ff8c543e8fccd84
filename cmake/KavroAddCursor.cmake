# kavro_add_cursor(<target> <cursor-file> [NAME <identifier>]
#                  [HOT_SPOT <x> <y>] [FOR <form>] [SIZE <size>]
#                  [MASK <mask-file>] [INVERTED <colour>] [CONST])
#
# Converts <cursor-file>, a cursor file or a picture (or for a colour form
# a PNG, an Xcursor file or a Windows cursor or icon), with kavro-embed at
# build time, and compiles the <identifier>.c it writes, the array
# <identifier> (QELCursor without NAME), into <target>. The target's sources
# can #include "<identifier>.h", which declares the array for C and C++ and
# defines <identifier>_hot_x and <identifier>_hot_y. HOT_SPOT gives the hot
# spot of a file whose header holds something else. FOR writes what another
# cursor call takes (kavro-embed --for, dos the default; NAME.h names the
# arrays), one of the forms of kavro's table, forms.def. SIZE, MASK,
# INVERTED and CONST are kavro-embed's --size (the nominal size of the
# image to take from an Xcursor file that holds several), --mask (the X
# bitmap of an X bitmap's mask), --inverted (black or white,
# what x11 draws in place of an inverted pixel) and --const. kavro-embed
# checks the name, the file and the hot spot, and a build it refuses fails
# with its message. The conversion runs again whenever the file, the mask,
# kavro-embed or the call's arguments change. A cursor taken out of the
# call's directory leaves no file in the target's folder at the next
# configure (with CMake 3.19 and later). kavro-embed writes each file only
# when its text changes, so with
# Ninja a new hot spot remakes what includes the header, and only that
# (CMake's Makefile rules touch each output of a command that ran).
#
# Call it in the directory that defines <target>, where kavro::kavro-embed
# (from find_package(kavro)) is visible, in a project that has enabled C.
# The cache variable KAVRO_EMBED_EXECUTABLE, set to a program, runs that
# instead, as a cross build needs. What must be known before the build is
# refused at configure: a call of the wrong form, a FOR that names no form,
# a target that cannot take the cursor here, a missing file, a path no
# build rule can pass on, a name twice in one target, a name that another
# cursor's header of the target declares (a_mask beside an sdl cursor a),
# and a name whose header would hide a system header.

set(KAVRO_EMBED_EXECUTABLE "" CACHE FILEPATH
    "The kavro-embed that kavro_add_cursor runs, one for the build machine (empty: kavro::kavro-embed)")
# The scripts that converted a cursor before kavro-embed did are gone; a
# build that still reads their variables is told what to write instead.
function(_kavro_script_gone variable access)
  if(access MATCHES "READ_ACCESS$")
    message(FATAL_ERROR "${variable} is gone: kavro-embed converts a cursor "
      "in one run. In your own rule, run COMMAND kavro::kavro-embed -o "
      "<folder> <name> <cursor-file> (see docs/builds.md), or call "
      "kavro_add_cursor.")
  endif()
endfunction()
variable_watch(KAVRO_RUN_SCRIPT _kavro_script_gone)
variable_watch(KAVRO_STEP_SCRIPT _kavro_script_gone)

# The forms kavro-embed writes, from the table its own build includes:
# forms.def beside this file where kavro is installed, else in its source.
# Each form's word is in the global property KAVRO_FORMS, and the names its
# NAME.h declares (NAME standing for the cursor's) in KAVRO_FORM_<word>,
# but the hot spot's macros.
function(_kavro_read_forms folder)
  set(table "${folder}/kavro_forms.def")
  if(NOT EXISTS "${table}")
    set(table "${folder}/../src/forms/forms.def")
  endif()
  file(STRINGS "${table}" rows REGEX "^KAVRO_FORM\\(")
  set(words "")
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^KAVRO_FORM\\([A-Za-z0-9_]+, \"([^\"]+)\", \"([^\"]*)\"\\)$")
      message(FATAL_ERROR "kavro: ${table} holds '${row}', which is no form")
    endif()
    list(APPEND words "${CMAKE_MATCH_1}")
    string(REPLACE " " ";" names "${CMAKE_MATCH_2}")
    # kavro-embed refuses a NAME that ends like the hot spot's macros, and
    # no other name a header declares ends so: they clash with nothing
    # that another NAME does not, so kavro_add_cursor need not keep them.
    list(FILTER names EXCLUDE REGEX "_hot_[xy]$")
    set_property(GLOBAL PROPERTY "KAVRO_FORM_${CMAKE_MATCH_1}" "${names}")
  endforeach()
  set_property(GLOBAL PROPERTY KAVRO_FORMS "${words}")
  # The table's first form is the default, kavro-embed's without --for,
  # whose header kavro_add_cursor takes to declare NAME alone.
  list(GET words 0 default)
  get_property(names GLOBAL PROPERTY "KAVRO_FORM_${default}")
  if(NOT names STREQUAL "NAME")
    message(FATAL_ERROR "kavro: ${table}'s first form, the default, "
      "declares '${names}', where kavro_add_cursor takes NAME alone")
  endif()
endfunction()
_kavro_read_forms("${CMAKE_CURRENT_LIST_DIR}")

# The forms as a sentence lists them: "dos, sdl, windows, x11, sdl-color,
# glfw, xcursor or windows-color".
function(_kavro_form_words out)
  get_property(words GLOBAL PROPERTY KAVRO_FORMS)
  list(POP_BACK words last)
  list(JOIN words ", " text)
  set("${out}" "${text} or ${last}" PARENT_SCOPE)
endfunction()

function(kavro_add_cursor)
  # A build may hold a thousand cursors, most of them plain (NAME and no
  # option): what all of a target's share is worked out at its first, and a
  # plain cursor is told by one if(), whose values are joined where they can
  # be (CMake's if() costs by the value, about as a command does), without
  # cmake_parse_arguments. Every other call goes through _kavro_add_checked,
  # which tells each fault and passes the options on. The records are
  # global properties, read before <target> is known to be a target (a
  # target's name is one in the whole build): KAVRO_SETUP_<target> (see
  # _kavro_setup), KAVRO_CURSOR_<target>/<name in lower case>, a cursor's
  # record (its name, its file, "-" and the NAME given, "+" and its FOR),
  # and KAVRO_DECLARES_<target>/<name>, the cursor given FOR (its name and
  # file) whose header declares <name>. The arguments are counted there, not
  # by CMake, so that the message says what to write.
  set(target "${ARGV0}")
  set(cursor_file "${ARGV1}")
  set(name "${ARGV3}")
  get_property(setup GLOBAL PROPERTY "KAVRO_SETUP_${target}")
  list(POP_FRONT setup setup_dir stamped embed embed_depends)
  # In any case, as Windows and macOS match file names: names that differ
  # only in case count as one, their files would be one there.
  string(TOLOWER "${name}" lower)
  get_property(refused GLOBAL PROPERTY "KAVRO_REFUSED_${lower}")
  get_property(earlier GLOBAL PROPERTY "KAVRO_CURSOR_${target}/${lower}")
  get_property(owner GLOBAL PROPERTY "KAVRO_DECLARES_${target}/${name}")
  get_filename_component(cursor "${cursor_file}" ABSOLUTE
                         BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  # A plain cursor: kavro_add_cursor(<target> <cursor-file> NAME <name>),
  # its name no keyword (which would leave NAME without a value), its
  # target set up from here (so it is one) for Ninja (no stamp: OFF), no
  # record that stops the name, a file, and no path or name that a rule
  # cannot take (checked as given too: making it absolute turns a backslash
  # into a '/').
  if(NOT "${ARGC}|${ARGV2}|${setup_dir}|${stamped}|${refused}${earlier}${owner}"
         STREQUAL "4|NAME|${CMAKE_CURRENT_SOURCE_DIR}|OFF|"
     OR NOT EXISTS "${cursor}" OR IS_DIRECTORY "${cursor}"
     OR "${name}|${cursor_file}${cursor}" MATCHES
        "^(CONST|NAME|FOR|SIZE|MASK|INVERTED|HOT_SPOT)?[|]|[;\n\r\\]")
    cmake_parse_arguments(PARSE_ARGV 2 arg "CONST"
                          "NAME;FOR;SIZE;MASK;INVERTED" "HOT_SPOT")
    _kavro_add_checked("${ARGC}" "${target}" "${cursor_file}" "${cursor}"
                       "${setup_dir}")
    return()
  endif()
  # The record, and the command of a plain cursor (_kavro_add_checked has
  # the full one). It runs in this binary dir, and relative outputs are
  # taken from it: a shorter build file, read in full by every build.
  set_property(GLOBAL PROPERTY "KAVRO_CURSOR_${target}/${lower}" "${name}"
               "${cursor_file}" "-${name}" "+")
  add_custom_command(
    OUTPUT "kavro/${target}/${name}.c" "kavro/${target}/${name}.h"
    COMMAND "${embed}" -o "kavro/${target}" -- "${name}" "${cursor}"
    DEPENDS "${cursor}" ${embed_depends}
    COMMENT "Converting ${cursor_file} into ${name} for ${target}"
    VERBATIM)
  target_sources("${target}" PRIVATE
                 "${CMAKE_CURRENT_BINARY_DIR}/kavro/${target}/${name}.c")
endfunction()

# Adds the cursor of a kavro_add_cursor call of <argc> arguments, its
# <target> and <cursor_file> (<cursor> as an absolute path) and its arg_
# variables, once it has stopped at the first fault, in the order
# kavro_add_cursor has always told them: a call of the wrong form, a target
# that cannot take the cursor here (set up where <setup_dir>, the
# directory it was set up from, is not this one), an argument not
# understood, a name whose header would hide a system header, a path no
# rule can pass on, a name taken, the FOR and a name of its form that
# another header declares (claiming its form's names), or a NAME that
# another header declares, and a missing file.
function(_kavro_add_checked argc target cursor_file cursor setup_dir)
  if(argc LESS 2)
    message(FATAL_ERROR
      "kavro_add_cursor: give a target and its cursor file: "
      "kavro_add_cursor(<target> <cursor-file> [NAME <identifier>]).")
  endif()
  _kavro_check_call("${target}" "${cursor_file}")
  if(NOT setup_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    _kavro_setup("${target}")
  endif()
  get_property(setup GLOBAL PROPERTY "KAVRO_SETUP_${target}")
  list(POP_FRONT setup setup_dir stamped embed embed_depends)
  if(arg_UNPARSED_ARGUMENTS OR arg_KEYWORDS_MISSING_VALUES)
    _kavro_check_arguments("${arg_UNPARSED_ARGUMENTS}"
      "${arg_KEYWORDS_MISSING_VALUES}" "${arg_HOT_SPOT}")
  endif()
  set(name QELCursor)
  if(DEFINED arg_NAME)
    set(name "${arg_NAME}")
  endif()
  string(TOLOWER "${name}" lower)
  get_property(refused GLOBAL PROPERTY "KAVRO_REFUSED_${lower}")
  if(refused)
    _kavro_refuse_name("${name}")
  endif()
  _kavro_check_path("the cursor file" "${cursor_file}")
  _kavro_check_path("the cursor file" "${cursor}")
  _kavro_check_path("NAME" "${name}")
  get_property(earlier GLOBAL PROPERTY "KAVRO_CURSOR_${target}/${lower}")
  if(earlier)
    _kavro_refuse_second("${target}" "${earlier}" "${cursor_file}"
                         "${arg_NAME}")
  endif()
  # Every name a cursor's header declares is its own in the target. The
  # default form declares NAME alone (checked as the table is read), which
  # its record tells; FOR's names are claimed with those of its form.
  if(DEFINED arg_FOR)
    _kavro_claim_names("${target}" "${name}" "${cursor_file}" "${arg_FOR}")
  else()
    get_property(owner GLOBAL PROPERTY "KAVRO_DECLARES_${target}/${name}")
    if(owner)
      _kavro_refuse_clash("${target}" "${owner}" "${name}" "${name}"
                          "${cursor_file}")
    endif()
  endif()
  if(NOT EXISTS "${cursor}" OR IS_DIRECTORY "${cursor}")
    _kavro_check_file("the cursor file" "${cursor}")
  endif()
  set_property(GLOBAL PROPERTY "KAVRO_CURSOR_${target}/${lower}" "${name}"
               "${cursor_file}" "-${arg_NAME}" "+${arg_FOR}")
  _kavro_add_command("${target}" "${cursor_file}" "${cursor}" "${name}"
                     "${stamped}" "${embed}" "${embed_depends}")
endfunction()

# Adds the command that converts <cursor_file> (<cursor>) into <name>.c and
# <name>.h of <target> with <embed>, on which the conversion depends as
# <embed_depends> too, with kavro_add_cursor's arg_ options, and compiles
# <name>.c into <target>. The values are passed on as given: kavro-embed
# says which it takes. Ninja sees which outputs a run left as they were;
# other generators' rules need a first output that every run writes,
# a stamp (<stamped>).
function(_kavro_add_command target cursor_file cursor name stamped embed
         embed_depends)
  set(folder "kavro/${target}")
  set(outputs "${folder}/${name}.c" "${folder}/${name}.h")
  set(touch "")
  if(stamped)
    list(PREPEND outputs "${folder}/${name}.made")
    set(touch COMMAND "${CMAKE_COMMAND}" -E touch "${folder}/${name}.made")
  endif()
  set(options "")
  if(DEFINED arg_HOT_SPOT)
    # Its values are two (a list of two).
    if(NOT arg_HOT_SPOT MATCHES "^[^;]*;[^;]*$")
      _kavro_check_arguments("" "" "${arg_HOT_SPOT}")
    endif()
    set(options --hot-spot ${arg_HOT_SPOT})
  endif()
  if(DEFINED arg_FOR)
    list(APPEND options --for "${arg_FOR}")
  endif()
  if(DEFINED arg_SIZE)
    list(APPEND options --size "${arg_SIZE}")
  endif()
  if(DEFINED arg_INVERTED)
    list(APPEND options --inverted "${arg_INVERTED}")
  endif()
  if(arg_CONST)
    list(APPEND options --const)
  endif()
  set(mask "")
  if(DEFINED arg_MASK)
    get_filename_component(mask "${arg_MASK}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    _kavro_check_path("the mask file" "${arg_MASK}")
    _kavro_check_path("the mask file" "${mask}")
    if(NOT EXISTS "${mask}" OR IS_DIRECTORY "${mask}")
      _kavro_check_file("the mask file" "${mask}")
    endif()
    list(APPEND options --mask "${mask}")
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND "${embed}" ${options} -o "${folder}" -- "${name}" "${cursor}"
    ${touch}
    DEPENDS "${cursor}" ${mask} ${embed_depends}
    COMMENT "Converting ${cursor_file} into ${name} for ${target}"
    VERBATIM)
  target_sources("${target}" PRIVATE
                 "${CMAKE_CURRENT_BINARY_DIR}/${folder}/${name}.c")
endfunction()

# Stops unless the arguments after the cursor file were all understood:
# <unparsed> none, <missing_values> no keyword without a value, <hot_spot>
# none or two (kavro-embed checks what they are).
function(_kavro_check_arguments unparsed missing_values hot_spot)
  if(unparsed)
    list(GET unparsed 0 unknown)
    message(FATAL_ERROR
      "kavro_add_cursor: unknown argument '${unknown}'. The form is "
      "kavro_add_cursor(<target> <cursor-file> [NAME <identifier>] "
      "[HOT_SPOT <x> <y>] [FOR <form>] [SIZE <size>] [MASK <mask-file>] "
      "[INVERTED <colour>] [CONST]).")
  endif()
  if("FOR" IN_LIST missing_values)
    _kavro_form_words(forms)
    message(FATAL_ERROR
      "kavro_add_cursor: FOR needs a value: write FOR ${forms}, the cursor "
      "call whose form to write, or leave FOR out for dos.")
  endif()
  if("SIZE" IN_LIST missing_values)
    message(FATAL_ERROR
      "kavro_add_cursor: SIZE needs a value: write SIZE <size>, the nominal "
      "size of the image to take from an Xcursor file (or the width from a "
      "Windows file) that holds several, or leave SIZE out.")
  endif()
  if("MASK" IN_LIST missing_values)
    message(FATAL_ERROR
      "kavro_add_cursor: MASK needs a value: write MASK <mask-file>, the X "
      "bitmap of an X bitmap's mask, or leave MASK out.")
  endif()
  if("INVERTED" IN_LIST missing_values)
    message(FATAL_ERROR
      "kavro_add_cursor: INVERTED needs a value: write INVERTED black or "
      "INVERTED white, what FOR x11 draws in place of an inverted pixel.")
  endif()
  if("NAME" IN_LIST missing_values)
    message(FATAL_ERROR
      "kavro_add_cursor: NAME needs a value: write NAME <identifier>, the "
      "name of the cursor's array, or leave NAME out for QELCursor.")
  endif()
  string(REPLACE ";" " " hot_spot "${hot_spot}")
  message(FATAL_ERROR "kavro_add_cursor: HOT_SPOT takes two numbers, x and "
    "then y, not '${hot_spot}': write HOT_SPOT <x> <y>.")
endfunction()

# Stops unless <cursor>, <what> (the cursor file or the mask file), is a
# file, or one the build makes.
function(_kavro_check_file what cursor)
  get_source_file_property(generated "${cursor}" GENERATED)
  if(NOT EXISTS "${cursor}" AND NOT generated)
    message(FATAL_ERROR
      "kavro_add_cursor: ${what} '${cursor}' does not exist. Fix the "
      "path (a relative one is taken from ${CMAKE_CURRENT_SOURCE_DIR}), or, "
      "if the build makes the file, mark it with the source property "
      "GENERATED.")
  elseif(IS_DIRECTORY "${cursor}")
    # Most often "${CURSOR}" with CURSOR unset: the current source folder.
    string(REGEX REPLACE "^the " "" kind "${what}")
    string(REPLACE " " "-" placeholder "${kind}")
    message(FATAL_ERROR
      "kavro_add_cursor: '${cursor}' is a folder, not a ${kind}. Give "
      "the ${kind}'s path; an empty <${placeholder}> names the current "
      "source folder.")
  endif()
endfunction()

# Works out what all of <target>'s cursors share, once, and keeps it as the
# global property KAVRO_SETUP_<target> (which a call can read before it
# knows that <target> is one): this directory, ON for a stamp file (see
# kavro_add_cursor), the kavro-embed to run and what the conversion depends
# on for it. Called once <target> is known to take a cursor from here.
function(_kavro_setup target)
  get_property(known GLOBAL PROPERTY KAVRO_REFUSED_ SET)
  if(NOT known)
    _kavro_once()
  endif()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/kavro/${target}")
  _kavro_check_path("the build folder" "${folder}")
  set(stamped ON)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(stamped OFF)
  endif()
  if(NOT KAVRO_EMBED_EXECUTABLE STREQUAL "")
    set(file "${KAVRO_EMBED_EXECUTABLE}")
    if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
      message(FATAL_ERROR "kavro_add_cursor: KAVRO_EMBED_EXECUTABLE is "
        "'${file}', which is not a program; set it to the full path of a "
        "kavro-embed that runs on this machine, or empty it to use "
        "kavro::kavro-embed.")
    endif()
    _kavro_check_path("KAVRO_EMBED_EXECUTABLE" "${file}")
    set(program "${file}" "${file}")
  elseif(TARGET kavro::kavro-embed)
    # A target name: the executable's file, and for kavro built in this
    # project, a target dependency that builds it first.
    set(program "$<TARGET_FILE:kavro::kavro-embed>" kavro::kavro-embed)
  else()
    message(FATAL_ERROR "kavro_add_cursor: kavro::kavro-embed is not visible "
      "in ${CMAKE_CURRENT_SOURCE_DIR}. Call find_package(kavro) in this "
      "directory or one above it (an imported target is seen only there), "
      "or set KAVRO_EMBED_EXECUTABLE to a kavro-embed program.")
  endif()
  set_property(GLOBAL PROPERTY "KAVRO_SETUP_${target}"
               "${CMAKE_CURRENT_SOURCE_DIR}" ${stamped} ${program})
  # kavro-embed writes into a folder that exists. CMake gives the compiler
  # each folder once.
  file(MAKE_DIRECTORY "${folder}")
  target_include_directories("${target}" PRIVATE "${folder}")
  # The files of a cursor since taken out of this directory would stay on
  # the include path, so a source that still includes its header would
  # compile and fail only at link time. They go once this directory is
  # read and every cursor of the target is known.
  if(NOT CMAKE_VERSION VERSION_LESS 3.19)
    # A deferred call reads its variables when it runs, so the name is
    # written into it now.
    cmake_language(EVAL CODE
                   "cmake_language(DEFER CALL _kavro_prune [==[${target}]==])")
  endif()
endfunction()

# Removes from <target>'s folder the files that kavro_add_cursor makes
# (NAME.c, NAME.h and the stamp NAME.made) of every NAME that is no cursor
# of <target>. Called at the end of the target's directory. A first
# configure finds the folder empty: the cost is one look at the folder, and
# one a file left by an earlier configure.
function(_kavro_prune target)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/kavro/${target}")
  file(GLOB made RELATIVE "${folder}" "${folder}/*.c" "${folder}/*.h"
       "${folder}/*.made")
  foreach(file IN LISTS made)
    string(REGEX REPLACE "\\.(c|h|made)$" "" name "${file}")
    string(TOLOWER "${name}" lower)
    get_property(record GLOBAL PROPERTY "KAVRO_CURSOR_${target}/${lower}")
    set(kept "")
    if(record)
      list(GET record 0 kept)
    endif()
    if(NOT kept STREQUAL name)
      file(REMOVE "${folder}/${file}")
    endif()
  endforeach()
endfunction()

# Worked out once a configure step: the names of the headers in the folders
# that the compilers search on their own, which the target's include folder
# would hide (kavro-embed refuses the C library's names itself), each a
# global property KAVRO_REFUSED_<name in lower case>, and KAVRO_REFUSED_ as
# the mark that the work is done.
function(_kavro_once)
  set(names "")
  foreach(folder IN LISTS CMAKE_C_IMPLICIT_INCLUDE_DIRECTORIES
                          CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    file(GLOB headers RELATIVE "${folder}" "${folder}/*.h")
    list(TRANSFORM headers REPLACE "\\.h$" "")
    list(APPEND names ${headers})
  endforeach()
  list(TRANSFORM names TOLOWER)
  foreach(name IN LISTS names)
    set_property(GLOBAL PROPERTY "KAVRO_REFUSED_${name}" ON)
  endforeach()
  set_property(GLOBAL PROPERTY KAVRO_REFUSED_ OFF)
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
      "and the cursor's array is C source. Enable it: project(<name> "
      "LANGUAGES C CXX) or enable_language(C).")
  endif()
endfunction()

# Stops: the header <name>.h, on the target's include path, would hide a
# header of the system's (features.h, which <stdio.h> includes on glibc, or
# unistd.h) from every source.
function(_kavro_refuse_name name)
  string(TOLOWER "${name}" lower)
  foreach(folder IN LISTS CMAKE_C_IMPLICIT_INCLUDE_DIRECTORIES
                          CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    file(GLOB headers "${folder}/*.h")
    foreach(header IN LISTS headers)
      get_filename_component(base "${header}" NAME_WE)
      string(TOLOWER "${base}" base)
      if(base STREQUAL lower)
        message(FATAL_ERROR "kavro_add_cursor: NAME ${name} would make the "
          "header ${name}.h, which hides the system's ${header} from the "
          "target's sources; choose another name for the array.")
      endif()
    endforeach()
  endforeach()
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

# Stops: the cursor <name> of <cursor_file> would declare <declared>, which
# the header of <owner>, another cursor of <target> (its name and file),
# declares already.
function(_kavro_refuse_clash target owner declared name cursor_file)
  list(GET owner 0 owner_name)
  list(GET owner 1 owner_file)
  message(FATAL_ERROR "kavro_add_cursor: the cursor ${name} "
    "('${cursor_file}') of target '${target}' would declare ${declared}, "
    "which the header of its cursor ${owner_name} ('${owner_file}') "
    "declares already; choose another NAME.")
endfunction()

# Stops: <form>, the FOR of <cursor_file> for <target>, is no form of the
# table.
function(_kavro_refuse_form form cursor_file target)
  _kavro_form_words(forms)
  message(FATAL_ERROR "kavro_add_cursor: FOR takes ${forms}, not "
    "'${form}' (for '${cursor_file}' of target '${target}').")
endfunction()

# Stops unless <form> is a form of the table; then claims for the cursor
# <name> of <cursor_file> each name its header declares in <target>,
# stopping where another cursor's header declares it: one given FOR, which
# claimed it, or one of the default form named so (its record's FOR "+":
# none).
function(_kavro_claim_names target name cursor_file form)
  get_property(declares GLOBAL PROPERTY "KAVRO_FORM_${form}")
  if(NOT declares OR form STREQUAL "")
    _kavro_refuse_form("${form}" "${cursor_file}" "${target}")
  endif()
  string(REPLACE "NAME" "${name}" declares "${declares}")
  foreach(declared IN LISTS declares)
    get_property(owner GLOBAL PROPERTY "KAVRO_DECLARES_${target}/${declared}")
    string(TOLOWER "${declared}" lower)
    get_property(record GLOBAL PROPERTY "KAVRO_CURSOR_${target}/${lower}")
    if(record)
      list(GET record 0 1 3 record)
      list(POP_FRONT record record_name record_file record_form)
      if(record_name STREQUAL declared AND record_form STREQUAL "+")
        set(owner "${record_name}" "${record_file}")
      endif()
    endif()
    if(owner)
      _kavro_refuse_clash("${target}" "${owner}" "${declared}" "${name}"
                          "${cursor_file}")
    endif()
    set_property(GLOBAL PROPERTY "KAVRO_DECLARES_${target}/${declared}"
                 "${name}" "${cursor_file}")
  endforeach()
endfunction()
