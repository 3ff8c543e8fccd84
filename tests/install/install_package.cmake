# install_package: the Debian package holds exactly the files that install
# does
cmake_minimum_required(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(stage "${WORK_DIR}/stage")
run(${install} --prefix "${stage}")
file(STRINGS "${BUILD_DIR}/install_manifest.txt" installed)
list(TRANSFORM installed REPLACE "^${stage}/" "")
list(SORT installed)
foreach(file bin/kavro bin/kavro-cursor bin/kavro-picture bin/kavro-embed
        share/man/man1/kavro-cursor.1.gz share/man/man1/kavro-picture.1.gz
        share/man/man1/kavro-embed.1.gz
        share/doc/kavro/examples/arrow.txt share/doc/kavro/examples/arrow.cur)
  if(NOT file IN_LIST installed)
    message(FATAL_ERROR "install did not list ${file}:\n  ${installed}")
  endif()
endforeach()
run(cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" ${cpack_config}
    -B "${WORK_DIR}/deb")
file(GLOB deb "${WORK_DIR}/deb/*.deb")
run(dpkg-deb --contents "${deb}")
string(REGEX MATCHALL "\\./usr/[^\n]*[^/\n]\n" packaged "${output}")
list(TRANSFORM packaged REPLACE "^\\./usr/|\n$" "")
list(SORT packaged)
if(NOT packaged STREQUAL installed)
  message(FATAL_ERROR "package holds\n  ${packaged}\ninstall makes\n  ${installed}")
endif()
run(dpkg-deb --field "${deb}" Maintainer Description)
if(NOT output MATCHES "Maintainer: [^\n]*@" OR NOT output MATCHES "cursor.c")
  message(FATAL_ERROR "package metadata incomplete:\n${output}")
endif()
