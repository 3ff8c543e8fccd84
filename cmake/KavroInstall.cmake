# What kavro installs, every rule in this one file; CMakeLists.txt includes
# it only when KAVRO_INSTALL is on. Install puts, under any prefix:
#   bin/kavro                          the program, and the three beside it
#   bin/kavro-cursor, bin/kavro-picture,
#   bin/kavro-embed
#   lib/cmake/kavro/                   the CMake package: kavro::kavro,
#                                      kavro::kavro-embed,
#                                      kavro::kavro-cursor,
#                                      kavro::kavro-picture and
#                                      kavro_add_cursor, with the table
#                                      of forms, kavro_forms.def
#   share/kavro/kavro.mk               kavro_cursor for make
#   share/kavro/mingw-w64-i686.cmake   the toolchain files for Debian's
#   share/kavro/mingw-w64-x86_64.cmake MinGW-w64 that kavro is tested with
#   share/man/man1/kavro.1.gz          the manual pages, kavro-cursor.1.gz,
#                                      kavro-picture.1.gz and
#                                      kavro-embed.1.gz too
#   share/doc/kavro/copyright          the copyright file and the changelog
#   share/doc/kavro/changelog.gz
#   share/doc/kavro/examples/          the shipped cursors and pictures,
#                                      and the programs examples/preview
#                                      and examples/dos
#   share/doc/kavro/README.md, docs/   README and the pages by topic, which
#                                      the manual pages name
# cmake/KavroDebian.cmake makes the compressed files and, at top level, the
# Debian package of it all.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include("${CMAKE_CURRENT_LIST_DIR}/KavroDebian.cmake")

# Beside the other code generators' packages, whatever the libdir.
set(KAVRO_CMAKE_DIR lib/cmake/kavro)
# GNUInstallDirs names the doc folder after the first project that includes
# it, so inside another project's build it would be that project's.
if(kavro_is_top_level)
  set(KAVRO_DOC_DIR "${CMAKE_INSTALL_DOCDIR}")
else()
  set(KAVRO_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/kavro")
endif()

install(TARGETS kavro kavro-cursor kavro-picture kavro-embed EXPORT kavroTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT kavroTargets NAMESPACE kavro:: DESTINATION ${KAVRO_CMAKE_DIR})
# The make fragment, which runs the kavro-embed of bin/ beside it, with the
# forms of the table kavro-embed is built with (read by KavroAddCursor.cmake
# as this build includes it) filled in, and the toolchain files that a
# cross build of a project using kavro can take.
get_property(KAVRO_FORM_LIST GLOBAL PROPERTY KAVRO_FORMS)
_kavro_form_words(KAVRO_FORM_WORDS)
string(REPLACE ";" " " KAVRO_FORM_LIST "${KAVRO_FORM_LIST}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/src/forms/forms.def")
configure_file("${PROJECT_SOURCE_DIR}/cmake/kavro.mk"
               "${PROJECT_BINARY_DIR}/kavro.mk" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/kavro.mk"
              "${PROJECT_SOURCE_DIR}/cmake/mingw-w64-i686.cmake"
              "${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kavro)
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/kavroConfig.cmake.in"
                              "${PROJECT_BINARY_DIR}/kavroConfig.cmake"
                              INSTALL_DESTINATION ${KAVRO_CMAKE_DIR})
# The package holds a program for the build machine, so its pointer size says
# nothing about the 32- or 64-bit program that uses it.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/kavroConfigVersion.cmake"
                                 COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES "${PROJECT_BINARY_DIR}/kavroConfig.cmake"
              "${PROJECT_BINARY_DIR}/kavroConfigVersion.cmake"
              "${PROJECT_SOURCE_DIR}/cmake/KavroAddCursor.cmake"
        DESTINATION ${KAVRO_CMAKE_DIR})
# The table of forms that kavro-embed is built with, which
# KavroAddCursor.cmake reads beside itself to check FOR at configure.
install(FILES "${PROJECT_SOURCE_DIR}/src/forms/forms.def"
        DESTINATION ${KAVRO_CMAKE_DIR} RENAME kavro_forms.def)

install(FILES ${kavro_compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${kavro_docs}/copyright" "${kavro_docs}/changelog.gz"
        DESTINATION ${KAVRO_DOC_DIR})
# The shipped cursors and their pictures, where Debian puts a package's
# examples.
set(kavro_example_files "${PROJECT_SOURCE_DIR}/examples/README.md")
foreach(example arrow cross hourglass)
  list(APPEND kavro_example_files "${PROJECT_SOURCE_DIR}/examples/${example}.cur"
       "${PROJECT_SOURCE_DIR}/examples/${example}.txt")
endforeach()
install(FILES ${kavro_example_files} DESTINATION ${KAVRO_DOC_DIR}/examples)
# The example programs that the pages start from, beside the cursors they
# take by relative paths.
install(FILES "${PROJECT_SOURCE_DIR}/examples/preview/CMakeLists.txt"
              "${PROJECT_SOURCE_DIR}/examples/preview/preview.c"
              "${PROJECT_SOURCE_DIR}/examples/preview/expected.txt"
        DESTINATION ${KAVRO_DOC_DIR}/examples/preview)
install(FILES "${PROJECT_SOURCE_DIR}/examples/dos/Makefile"
              "${PROJECT_SOURCE_DIR}/examples/dos/showcur.c"
              "${PROJECT_SOURCE_DIR}/examples/dos/headless.conf"
        DESTINATION ${KAVRO_DOC_DIR}/examples/dos)
# README and the pages it links to, in the same places relative to each
# other as in the source, so that their links hold.
install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION ${KAVRO_DOC_DIR})
install(FILES "${PROJECT_SOURCE_DIR}/docs/builds.md"
              "${PROJECT_SOURCE_DIR}/docs/cursor-calls.md"
              "${PROJECT_SOURCE_DIR}/docs/cursor-file.md"
              "${PROJECT_SOURCE_DIR}/docs/dos.md"
              "${PROJECT_SOURCE_DIR}/docs/replacement.md"
        DESTINATION ${KAVRO_DOC_DIR}/docs)

# A stripped install (as cpack makes) drops the compilers' version notes too,
# as Debian's own strip does.
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND CMAKE_STRIP)
  foreach(program kavro kavro-cursor kavro-picture kavro-embed)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(
          COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
          RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
          message(FATAL_ERROR \"strip failed on the installed ${program}\")
        endif()
      endif()")
  endforeach()
endif()
