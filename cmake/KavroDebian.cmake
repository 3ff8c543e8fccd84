# The manual page and the documents, built as Debian ships them, and the
# fields of the package that `cpack -G DEB` makes; cmake/KavroInstall.cmake
# includes this and installs them:
#   share/man/man1/kavro.1.gz     docs/kavro.1, and the same for
#                                 kavro-cursor.1, kavro-picture.1 and
#                                 kavro-embed.1
#   share/doc/kavro/changelog.gz  packaging/changelog, Debian's format for a
#                                 package that is its own upstream
#   share/doc/kavro/copyright     packaging/copyright.in, Debian's
#                                 machine-readable format, with LICENSE's
#                                 holder and terms
#   share/doc/kavro/examples/     the shipped cursors, their pictures and
#                                 examples/README.md, where Debian puts a
#                                 package's examples
# Every .gz file is made with gzip -9n: the most compression, and neither
# the file's name nor its time stored, so the same sources give the same
# bytes. Only a build that installs needs gzip.
find_program(KAVRO_GZIP gzip)
if(NOT KAVRO_GZIP)
  message(FATAL_ERROR "gzip not found; it compresses the manual page and the changelog")
endif()

set(kavro_docs "${PROJECT_BINARY_DIR}/docs")

# Builds ${kavro_docs}/<name of source>.gz.
function(kavro_gzip source)
  get_filename_component(name "${source}" NAME)
  add_custom_command(
    OUTPUT "${kavro_docs}/${name}.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${kavro_docs}/${name}"
    COMMAND "${KAVRO_GZIP}" -9nf "${kavro_docs}/${name}"
    DEPENDS "${source}"
    COMMENT "Compressing ${name}"
    VERBATIM)
endfunction()
# The compressed manual pages, which KavroInstall.cmake installs.
set(kavro_compressed_pages "")
foreach(page kavro.1 kavro-cursor.1 kavro-picture.1 kavro-embed.1)
  kavro_gzip("${PROJECT_SOURCE_DIR}/docs/${page}")
  list(APPEND kavro_compressed_pages "${kavro_docs}/${page}.gz")
endforeach()
kavro_gzip("${PROJECT_SOURCE_DIR}/packaging/changelog")
add_custom_target(kavro_docs ALL
  DEPENDS ${kavro_compressed_pages} "${kavro_docs}/changelog.gz")

# LICENSE's holder, as the Copyright field, and its terms, without its title
# and copyright line, as the text of a License paragraph: each line
# indented, empty lines written as " .".
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/LICENSE")
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
endif()
set(KAVRO_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission is hereby granted" terms)
if(terms EQUAL -1)
  message(FATAL_ERROR "LICENSE does not hold the terms packaging/copyright.in names")
endif()
string(SUBSTRING "${licence}" ${terms} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n" "\n " licence " ${licence}")
string(REPLACE "\n \n" "\n .\n" KAVRO_LICENSE_TEXT "${licence}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/copyright.in"
               "${kavro_docs}/copyright" @ONLY)

set(CPACK_PACKAGE_NAME kavro)
set(CPACK_PACKAGE_VENDOR "The kavro developers")
set(CPACK_PACKAGE_CONTACT "The kavro developers <kavro@example.org>")
# Debian's synopsis completes "The package kavro provides a ...".
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter from mouse cursor files to C source")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
kavro reads a mouse cursor file (a 6-byte header, a screen mask and a
cursor mask of 16 words each) and writes cursor.c, C source that declares
the 64 mask bytes as an array, ready to compile into another program.
A CMake package converts cursors as part of a build.]])
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C library's version from the symbols kavro imports, where Debian's
# tool for it is installed (it comes with lintian's dpkg-dev).
find_program(KAVRO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KAVRO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Only kavro's own build: inside another project's, the package is theirs.
if(kavro_is_top_level)
  include(CPack)
endif()
