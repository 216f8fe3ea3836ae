# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it:
#
#   bin/                                 quendral, quendral-issue, quendral-frames
#   libexec/quendral/quendral            the reader's twin, for archives and converted
#                                        character sets (src/app/quendral/twin.h)
#   share/man/man1/                      a man page for each
#   share/bash-completion/completions/   their completion
#   share/quendral/demo/                 the demo issue, as built
#   share/quendral/web-player/           the web player, when the wasm preset has built it
#   share/doc/quendral/                  README.md, issue-source.md, copyright (with the
#                                        licence of the VGA font), changelog.gz
#   share/lintian/overrides/quendral     why the reader carries terminfo's code and is linked whole
include(GNUInstallDirs)

install(TARGETS quendral quendral-issue quendral-frames RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(QUENDRAL_READER_WHOLE)
  install(TARGETS quendral_twin RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quendral)
endif()

# Man pages and the changelog: compressed as Debian keeps them (gzip -9n: no name, no time).
find_program(QUENDRAL_GZIP gzip REQUIRED)
set(QUENDRAL_COMPRESSED)
set(QUENDRAL_MAN_PAGES quendral quendral-issue quendral-frames)
foreach(page IN LISTS QUENDRAL_MAN_PAGES)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1
                 @ONLY)
  list(APPEND QUENDRAL_COMPRESSED ${CMAKE_BINARY_DIR}/man/${page}.1)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/doc/changelog COPYONLY)
list(APPEND QUENDRAL_COMPRESSED ${CMAKE_BINARY_DIR}/doc/changelog)
set(QUENDRAL_COMPRESSED_OUTPUTS)
foreach(file IN LISTS QUENDRAL_COMPRESSED)
  add_custom_command(OUTPUT ${file}.gz COMMAND ${QUENDRAL_GZIP} -9nkf ${file} DEPENDS ${file})
  list(APPEND QUENDRAL_COMPRESSED_OUTPUTS ${file}.gz)
endforeach()
add_custom_target(install-docs ALL DEPENDS ${QUENDRAL_COMPRESSED_OUTPUTS})
foreach(page IN LISTS QUENDRAL_MAN_PAGES)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/issue-source.md
              ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quendral)

foreach(program quendral quendral-issue quendral-frames)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

install(FILES ${CMAKE_BINARY_DIR}/demo/QUENDRAL.DAT ${CMAKE_BINARY_DIR}/demo/QUENDRAL.ND1
              ${CMAKE_BINARY_DIR}/demo/QUENDRAL.NDX
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quendral/demo)

# The web player is built by another preset (wasm), so it is taken at install time, if it is
# there: build the wasm preset first to have it in the install and the package.
set(QUENDRAL_WEB_PLAYER_SOURCE ${PROJECT_SOURCE_DIR}/build/wasm/web-player
    CACHE PATH "The built web player that the install takes (the wasm preset's)")
install(CODE "set(QUENDRAL_WEB_PLAYER_SOURCE \"${QUENDRAL_WEB_PLAYER_SOURCE}\")
set(QUENDRAL_WEB_PLAYER_DESTINATION \"${CMAKE_INSTALL_DATADIR}/quendral/web-player\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallWebPlayer.cmake)

# The Debian package: cpack -G DEB in the build folder of the release preset.
set(CPACK_PACKAGE_NAME quendral)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for the Quendral electronic magazine")
# Lines of at most 80 columns, as the Debian control file wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Plays issues of the Quendral electronic magazine, made for DOS PCs, on an"
       "emulated 80x25 text screen in a terminal: full-screen pictures, text pages,"
       "one-key menus and paged colour articles that can be printed. Issues play from"
       "their folder or straight from an archive."
       "The tool quendral-issue shows, checks, unpacks, builds and exports issues (as"
       "PNG pictures, HTML pages or a web site), and quendral-frames prints recorded"
       "screens as text. A demo issue is included.")
set(QUENDRAL_PACKAGE_MAINTAINER "Quendral Developers <developers@quendral.example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${QUENDRAL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUENDRAL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The terminal descriptions of the terminals the reader meets beyond the basic ones, and
# libarchive, which the reader loads only when it opens an archive (so the library scan
# does not see it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ncurses-term, libarchive13")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
