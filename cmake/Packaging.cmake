# The Debian package: `cpack -G DEB` in the build folder turns the install
# rules into tracelyne_<version>_amd64.deb, installed under /usr. The
# changelog and copyright file go to share/doc/tracelyne, with every install.

set(TRACELYNE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tracelyne)

# The changelog's newest entry must be this version's: a release without one
# is a mistake that the package would carry.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^tracelyne \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${newest}\": "
                      "add an entry for version ${PROJECT_VERSION} on top")
endif()
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog}
  COMMAND gzip -9 -n -f ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(tracelyne_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${TRACELYNE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tracelyne)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tracelyne developers <tracelyne@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# CPack stages the install through DESTDIR with this prefix, so what the
# install script writes (the links in bin, the desktop entry's command)
# names /usr/bin and not the staging folder; the package test checks both.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text engraving for CNC machines in single-stroke fonts")
# The summary above is the first line; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tracelyne turns a line of text into a G-code engraving program. The text is
laid out in a single-stroke font, so that each stroke is cut once, shown in a
preview that can be zoomed and panned, and written with your own header and
footer around the engraving moves.
.
The package holds the window (tracelyne), the same engine for scripts
(tracelyne-cli) and fonts converted from the Hershey fonts.")
include(CPack)
