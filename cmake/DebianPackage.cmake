# The Debian package, built by CPack (`cmake --build build --target package`)
# as build/kelvara_<version>_<arch>.deb from what `cmake --install` installs.

set(KELVARA_PACKAGE_MAINTAINER "Kelvara developers <kelvara@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")

set(kelvara_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kelvara)

# The browser edition's page, built by the preset `web` (`make package` builds
# it first): the package always carries it, so an install without it fails
# rather than leave it out.
set(KELVARA_WEB_PAGE ${PROJECT_SOURCE_DIR}/build-web/kelvara.html
    CACHE FILEPATH "The browser edition's page that the package installs")
install(CODE "if(NOT EXISTS \"${KELVARA_WEB_PAGE}\")
  message(FATAL_ERROR \"${KELVARA_WEB_PAGE} is missing: \`make web\` builds it\")
endif()")
install(FILES ${KELVARA_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvara/web)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${kelvara_doc_dir})

# A native package keeps its changelog as changelog.gz, made from CHANGELOG.md.
set(changelog ${PROJECT_BINARY_DIR}/changelog)
set(changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${changelog}
          -DMAINTAINER=${KELVARA_PACKAGE_MAINTAINER} -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${changelog} ${changelog_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMENT "Making the package changelog from CHANGELOG.md"
  VERBATIM)
add_custom_target(kelvara_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} DESTINATION ${kelvara_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvara)
set(CPACK_PACKAGE_VENDOR "Kelvara developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KELVARA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gate-time loop constants for frequency counter firmware")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvara calibrates the firmware of microcontroller frequency counters. The
counter's gate time comes from nested delay loops: for one of eleven LED and
LCD firmware projects, a crystal frequency and a correction taken from an
observed and an expected reading, Kelvara finds the loop constants and the
count of NOPs whose cycle count equals the required count exactly, and writes
them as assembler include files.
.
The package holds the window, kelvara, and its command-line companion,
kelvara-cli, which runs the same calculation in scripts and prints which
crystals in a range have a solution; and the browser edition, one page that
runs the same calculation in any current web browser without installing
anything (/usr/share/kelvara/web/kelvara.html).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KELVARA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window cannot start without Qt's platform plugins, which libqt6gui6 only
# recommends; the libraries found by shlibdeps are added to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
