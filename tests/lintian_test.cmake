# Makes the Debian package of a build tree and checks it as Debian checks
# what it ships: lintian, info tags included, must report no error, no
# warning and no missing hardening; the compressed files must hold no time
# or name, so that the same sources give the same package.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONFIG=... -DCXX_COMPILER_ID=...
#         -P lintian_test.cmake
# CONFIG is the configuration to package, as ctest -C names it.
# Without lintian it prints only the line that the test's
# SKIP_REGULAR_EXPRESSION matches, and the test is reported as skipped.
cmake_minimum_required(VERSION 3.16)

find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message("lintian is not installed; the Debian package is not checked")
  return()
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed:\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
get_filename_component(cmake_bin "${CMAKE_COMMAND}" DIRECTORY)
# Without -C, cpack of a multi-configuration build packages Release,
# whichever configuration was built and tested.
run("${cmake_bin}/cpack" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake"
    -B "${WORK_DIR}" -C "${CONFIG}")
file(GLOB deb "${WORK_DIR}/*.deb")
list(LENGTH deb debs)
if(NOT debs EQUAL 1)
  message(FATAL_ERROR "cpack made ${debs} packages: ${deb}")
endif()

# --no-cfg: a user's lintianrc must not hide tags. Lintian's own failure
# (status 2) fails the test too.
execute_process(
  COMMAND "${LINTIAN}" --no-cfg --display-info --fail-on error,warning "${deb}"
  RESULT_VARIABLE status OUTPUT_VARIABLE tags ERROR_VARIABLE errors)
message("lintian -I:\n${tags}")
string(REGEX MATCHALL "(^|\n)([EW]: [^\n]*|I: [^\n]*hardening-no-[^\n]*)"
       bad "${tags}")
# Built with clang++, kavro has its calls fortified but none of them turns
# into a checked one, so lintian finds none and says so: glibc's checked
# printf needs GCC's __builtin_va_arg_pack, and every other call's sizes are
# known when compiling. The tag is true only of GCC builds.
if(CXX_COMPILER_ID MATCHES "Clang")
  list(FILTER bad EXCLUDE REGEX "hardening-no-fortify-functions")
endif()
# The hardening adds -D_FORTIFY_SOURCE only where it takes effect.
string(TOUPPER "${CONFIG}" config)
if(bad MATCHES "hardening-no-fortify-functions"
   AND NOT config MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$")
  string(APPEND bad "\nkavro is built as ${CONFIG}, unoptimised, so its C "
         "library calls are not fortified: check the package of a Release, "
         "RelWithDebInfo or MinSizeRel build")
endif()
if(NOT status EQUAL 0 OR bad)
  message(FATAL_ERROR "lintian (status ${status}) finds:\n${bad}\n${errors}")
endif()

# gzip's header: after the magic and the method, byte 3 flags a stored name
# and bytes 4 to 7 are the time; gzip -n leaves all five zero.
run(dpkg-deb --extract "${deb}" "${WORK_DIR}/root")
file(GLOB_RECURSE compressed "${WORK_DIR}/root/*.gz")
if(NOT compressed)
  message(FATAL_ERROR "the package holds no compressed file")
endif()
foreach(file IN LISTS compressed)
  file(READ "${file}" header LIMIT 8 HEX)
  if(NOT header MATCHES "^1f8b080000000000$")
    message(FATAL_ERROR "${file} stores a name or a time (header ${header})")
  endif()
endforeach()
