# consumer_errors: each misuse of kavro_add_cursor that the configure step can
# see stops it (names that hide a system header, paths with a ';', a line
# break or a backslash, the wrong count of HOT_SPOT values, the step scripts'
# variables among them); those only kavro-embed sees stop the build with its
# message
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(build "${WORK_DIR}/build")
foreach(case_and_message
    "library_name|kavro_add_cursor: NAME time would make the header time.h, which hides the system's /[^ ]*/time.h from"
    "library_name_case|kavro_add_cursor: NAME Stdio would make the header Stdio.h, which hides the system's /[^ ]*/stdio.h from"
    "system_name_features|kavro_add_cursor: NAME features would make the header features.h, which hides the system's /[^ ]*/features.h from"
    "system_name_unistd|kavro_add_cursor: NAME unistd would make the header unistd.h, which hides the system's /[^ ]*/unistd.h from"
    "hot_spot_one|kavro_add_cursor: HOT_SPOT takes two numbers, x and then y, not '4'"
    "hot_spot_three|kavro_add_cursor: HOT_SPOT takes two numbers, x and then y, not '1 2 3'"
    "hot_spot_none|kavro_add_cursor: HOT_SPOT takes two numbers, x and then y, not ''"
    "path_semicolon|kavro_add_cursor: the cursor file '[^']*/path_[a-z]*/a.b.cur' holds a ';', a line break or a backslash"
    "path_newline|kavro_add_cursor: the cursor file '[^']*/path_newline/a b.cur' holds a ';', a line break or a backslash"
    "path_backslash|kavro_add_cursor: the cursor file '[^']*/path_backslash/a.b.cur' holds a ';', a line break or a backslash"
    "same_name_but_case|kavro_add_cursor: target 'program' already has a cursor named 'arrow' .* choose another NAME for"
    "no_value|kavro_add_cursor: NAME needs a value: write NAME <identifier>"
    "for_no_value|kavro_add_cursor: FOR needs a value: write FOR dos, sdl, windows, x11, sdl-color, glfw, xcursor or windows-color"
    "for_capital|kavro_add_cursor: FOR takes dos, sdl, windows, x11, sdl-color, glfw, xcursor or windows-color, not 'SDL' \\(for '[^']*arrow.cur' of target 'program'\\)"
    "for_sdl2|kavro_add_cursor: FOR takes dos, sdl, windows, x11, sdl-color, glfw, xcursor or windows-color, not 'sdl2'"
    "declared_array|kavro_add_cursor: the cursor a_mask \\('[^']*arrow.cur'\\) of target 'program' would declare a_mask, which the header of its cursor a \\('[^']*arrow.cur'\\) declares already; choose another NAME"
    "declared_later|kavro_add_cursor: the cursor a_mask \\('[^']*arrow.cur'\\) of target 'program' would declare a_mask_bits, which the header of its cursor a "
    "same_name|kavro_add_cursor: target 'program' already has a cursor named 'arrow' \\('[^']*arrow.cur'\\); choose another NAME"
    "later_library_name|kavro_add_cursor: NAME time would make the header time.h, which hides the system's /[^ ]*/time.h from"
    "later_name_semicolon|kavro_add_cursor: NAME 'a;b' holds a ';', a line break or a backslash"
    "later_name_keyword|kavro_add_cursor: NAME needs a value: write NAME <identifier>"
    "later_same_name|kavro_add_cursor: target 'program' already has a cursor named 'first' \\('[^']*arrow.cur'\\); choose another NAME for"
    "later_missing_file|kavro_add_cursor: the cursor file '[^']*/missing.cur' does not exist. Fix the path"
    "later_folder|kavro_add_cursor: '[^']*' is a folder, not a cursor file"
    "later_declared_earlier|kavro_add_cursor: the cursor b \\('[^']*arrow.cur'\\) of target 'program' would declare b_mask, which the header of its cursor b_mask \\('[^']*arrow.cur'\\) declares already"
    "second_unnamed|kavro_add_cursor: target 'program' already has an unnamed cursor \\('[^']*arrow.cur'\\), whose array is QELCursor. Give each further cursor its own array"
    "unnamed_after_qelcursor|kavro_add_cursor: target 'program' already has a cursor named 'qelcursor' \\('[^']*arrow.cur'\\); choose another NAME"
    "qelcursor_after_unnamed|kavro_add_cursor: target 'program' already has a cursor named 'QELCursor' \\('[^']*arrow.cur'\\); choose another NAME"
    "mask_no_value|kavro_add_cursor: MASK needs a value: write MASK <mask-file>"
    "inverted_no_value|kavro_add_cursor: INVERTED needs a value: write INVERTED black or INVERTED white"
    "missing_mask|kavro_add_cursor: the mask file '[^']*/missing.xbm' does not exist. Fix the path"
    "folder_mask|kavro_add_cursor: '[^']*' is a folder, not a mask file. Give the mask file's path"
    "unknown_argument|kavro_add_cursor: unknown argument 'SCALE'. The form is"
    "size_no_value|kavro_add_cursor: SIZE needs a value: write SIZE <size>"
    "missing_file|kavro_add_cursor: the cursor file '[^']*/missing.cur' does not exist. Fix the path"
    "no_c|kavro_add_cursor: the C language is not enabled, .* enable_language\\(C\\)"
    "other_directory|kavro_add_cursor: target 'program' is defined in [^ ]*cursor_errors, not in [^ ]*cursor_errors/b; call kavro_add_cursor in"
    "not_visible|kavro_add_cursor: kavro::kavro-embed is not visible in [^ ]*cursor_errors/b. Call find_package\\(kavro\\)"
    "bad_executable|kavro_add_cursor: KAVRO_EMBED_EXECUTABLE is '[^']*', which is not a program; set it"
    "no_target|kavro_add_cursor: no target named 'nothing'; define it"
    "no_cursor_file|kavro_add_cursor: give a target and its cursor file: kavro_add_cursor\\(<target> <cursor-file>"
    "run_script|KAVRO_RUN_SCRIPT is gone: kavro-embed converts a cursor in one run. In your own rule, run COMMAND kavro::kavro-embed"
    "step_script|KAVRO_STEP_SCRIPT is gone: kavro-embed converts a cursor in one run")
  string(REPLACE "|" ";" case_and_message "${case_and_message}")
  list(GET case_and_message 0 case)
  list(GET case_and_message 1 message)
  # One build folder for all: the compilers are found once.
  run_fails("${message}" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/cursor_errors"
            -B "${build}" "${with_stage}" "-DCASE=${case}")
  # A cursor after the first is told in one test where Ninja builds (no
  # stamp), and only a call that fails it is checked fault by fault.
  if(NINJA AND case MATCHES "^(later_|path_|same_name|declared_|unnamed_|qelcursor_)")
    run_fails("${message}" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/cursor_errors"
              -B "${WORK_DIR}/ninja" -G Ninja "-DCMAKE_MAKE_PROGRAM=${NINJA}"
              "${with_stage}" "-DCASE=${case}")
  endif()
endforeach()

# Names that only another target declares, or the cursor itself, are
# no clash.
run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/cursor_errors" -B "${build}"
    "${with_stage}" -DCASE=declared_apart)

# A project whose variable for the cursor file is empty.
run_fails("kavro_add_cursor: '[^']*/cursor_project' is a folder, not a cursor file"
          "${CMAKE_COMMAND}" -S "${cursor_project}" -B "${WORK_DIR}/no_cursor"
          "${with_stage}" -DCURSOR=)

# What kavro-embed checks configures, and fails the build with its
# message, naming what is wrong.
foreach(case_and_message
    "bad_name|kavro-embed: NAME '9lives' is not a C identifier"
    "long_name|kavro-embed: NAME 'n+' is 32 characters long; C compilers need tell apart only 31"
    "hot_spot_name|kavro-embed: NAME 'arrow_hot_x' ends like the hot spot macros"
    "hot_spot_range|kavro-embed: --hot-spot takes two whole numbers from -16 to 16, x and then y, not '4 17'"
    "hot_spot_words|kavro-embed: --hot-spot takes two whole numbers .* not 'x y'"
    "picture_hot_spot|kavro-embed: --hot-spot 1 2 differs from the hot spot 7 7 of [^ ]*hourglass.txt")
  string(REPLACE "|" ";" case_and_message "${case_and_message}")
  list(GET case_and_message 0 case)
  list(GET case_and_message 1 message)
  run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/cursor_errors" -B "${build}"
      "${with_stage}" "-DCASE=${case}")
  run_fails("${message}" "${CMAKE_COMMAND}" --build "${build}")
endforeach()

if(NOT NINJA)
  skip("ninja is not installed, and the cursors after a first as a Ninja build takes them were not checked")
endif()
