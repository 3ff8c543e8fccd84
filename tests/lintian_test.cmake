# Makes the Debian package of a build tree and checks it as Debian checks
# what it ships: lintian must report no error, no warning, and no info tag
# but the one explained below (the stripped install removes the sections
# that one would flag); the compressed files must hold no time or name, so
# that the same sources give the same package.
# It also checks what lintian does not: the changelog's version is the
# package's, the copyright file is Debian's machine-readable format with
# LICENSE's holder and terms, and kavro has the stack protector's canary.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCONFIG=...
#         -DVERSION=... -DCXX_COMPILER_ID=... -P lintian_test.cmake
# CONFIG is the configuration to package, as ctest -C names it.
# Without lintian it prints only the line of skip() (script_support.cmake),
# and the test is reported as skipped.
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/script_support.cmake")

find_program(LINTIAN lintian)
if(NOT LINTIAN)
  skip("lintian is not installed; the Debian package is not checked")
  return()
endif()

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
string(REGEX MATCHALL "(^|\n)[EWI]: [^\n]*" bad "${tags}")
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

# Lintian parses the changelog but does not compare its version with the
# package's.
run(dpkg-deb --field "${deb}" Version)
string(STRIP "${output}" package_version)
if(NOT package_version STREQUAL VERSION)
  message(FATAL_ERROR "the package is version ${package_version}, the project ${VERSION}")
endif()
run(gzip -dc "${WORK_DIR}/root/usr/share/doc/kavro/changelog.gz")
if(NOT output MATCHES "^kavro \\(([^)]*)\\)")
  message(FATAL_ERROR "the changelog does not start with kavro's version:\n${output}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the changelog's latest version is ${CMAKE_MATCH_1}, "
          "the package's ${VERSION}: packaging/changelog needs an entry")
endif()

# Lintian checks the copyright format of source packages only. Here: a
# header naming format 1.0, every line a field or a field's continuation,
# a Files paragraph with Copyright and License, and a License paragraph
# whose text, " ." for an empty line, is LICENSE's terms.
file(READ "${WORK_DIR}/root/usr/share/doc/kavro/copyright" copyright)
function(copyright_fault why)
  message(FATAL_ERROR "the copyright file ${why}:\n${copyright}")
endfunction()
if(NOT copyright MATCHES
   "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n")
  copyright_fault("does not name format 1.0 on its first line")
endif()
string(REGEX REPLACE "(^|\n)([A-Za-z][A-Za-z-]*:( [^\n]*)?| [^\n]*[^ \n][^\n]*)"
       "\\1x" lines "${copyright}")
if(NOT lines MATCHES "^x(\n\n?x)*\n$")
  copyright_fault("has a line that is no field, or paragraphs not apart by one empty line")
endif()
if(NOT copyright MATCHES "\n\nFiles: \\*\n([^\n]+\n)*")
  copyright_fault("has no paragraph for Files: *")
endif()
set(files "${CMAKE_MATCH_0}")
file(READ "${SOURCE_DIR}/LICENSE" licence)
string(REGEX MATCH "\nCopyright \\(c\\) ([^\n]+)" holder "${licence}")
string(FIND "${files}" "\nCopyright: ${CMAKE_MATCH_1}\n" at)
if(NOT holder OR at EQUAL -1)
  copyright_fault("does not name LICENSE's holder, ${CMAKE_MATCH_1}")
endif()
if(NOT files MATCHES "\nLicense: ([^\n]+)\n")
  copyright_fault("names no licence for Files: *")
endif()
set(name "${CMAKE_MATCH_1}")
string(FIND "${copyright}" "\n\nLicense: ${name}\n" at)
if(at EQUAL -1)
  copyright_fault("has no License paragraph for ${name}")
endif()
string(SUBSTRING "${copyright}" ${at} -1 text)
string(REGEX MATCH "^\n\nLicense: [^\n]+\n(( [^\n]*\n)+)" text "${text}")
string(REGEX REPLACE "(^|\n) " "\\1" text "${CMAKE_MATCH_1}")
string(REGEX REPLACE "(^|\n)\\.\n" "\\1\n" text "${text}")
string(STRIP "${text}" text)
string(FIND "${licence}" "Permission is hereby granted" at)
if(at EQUAL -1)
  message(FATAL_ERROR "LICENSE does not hold the MIT licence's terms")
endif()
string(SUBSTRING "${licence}" ${at} -1 terms)
string(STRIP "${terms}" terms)
if(NOT text STREQUAL terms)
  copyright_fault("does not spell out LICENSE's terms as License: ${name}")
endif()

# Debian's compilers add no stack protector of their own, and lintian no
# longer looks for one. kavro has functions with local arrays, so a build
# with -fstack-protector-strong calls the canary's check.
run(readelf --wide --dyn-syms "${WORK_DIR}/root/usr/bin/kavro")
if(NOT output MATCHES " __stack_chk_fail(@|\n)")
  message(FATAL_ERROR "kavro is built without the stack protector: it imports no __stack_chk_fail")
endif()
