# Install rules (cmake --install build --prefix PREFIX) and the Debian
# package (cpack -G DEB in the build folder), after the freedesktop.org and
# Debian conventions: programs in bin, the menu entry, icons, file types and
# AppStream metadata under share, the messages' translations under
# share/locale, man pages gzipped under share/man.

install(TARGETS vadrel-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The messages' translations (Messages.cmake), where gettext looks for them.
foreach(lang ${VADREL_LINGUAS})
  install(FILES ${VADREL_BUILD_LOCALE_DIR}/${lang}/LC_MESSAGES/vadrel.mo
    DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()

set(VADREL_MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(VADREL_MAN_PAGES vadrel-tool.1)

if(VADREL_GUI)
  install(TARGETS vadrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND VADREL_MAN_PAGES vadrel.1)

  install(FILES data/org.vadrel.Vadrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/vadrel.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  # Software centres fetch the screenshot from the web: where doc/screenshot.png
  # is published.
  set(VADREL_SCREENSHOT_URL "https://vadrel.org/screenshots/window.png"
    CACHE STRING "Address of the published doc/screenshot.png, for the AppStream metadata")
  configure_file(data/org.vadrel.Vadrel.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/data/org.vadrel.Vadrel.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/data/org.vadrel.Vadrel.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The PNG sizes are made from the SVG by scripts/make-icons.sh and kept
  # in the repository, so that building needs no SVG renderer.
  install(FILES data/icons/org.vadrel.Vadrel.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 32 48 64 128 256)
    install(FILES data/icons/${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME org.vadrel.Vadrel.png)
  endforeach()

  # The sample, for the Open dialog of a first start that finds nothing.
  # That dialog lists .wb files unless the user picks "all files", so the
  # sample goes there in both forms; the tool makes the binary one.
  set(VADREL_SAMPLE_WB ${PROJECT_BINARY_DIR}/sample/en_et.wb)
  add_custom_command(OUTPUT ${VADREL_SAMPLE_WB}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/sample
    COMMAND vadrel-tool convert ${PROJECT_SOURCE_DIR}/sample/en_et.wbt ${VADREL_SAMPLE_WB}
    DEPENDS vadrel-tool ${PROJECT_SOURCE_DIR}/sample/en_et.wbt
    VERBATIM)
  add_custom_target(sample_wb ALL DEPENDS ${VADREL_SAMPLE_WB})
  install(FILES sample/en_et.wbt sample/en_et.ini ${VADREL_SAMPLE_WB}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/vadrel)
endif()

# The documents the man pages point to, with the pictures they show.
install(FILES doc/manual.md doc/maintainers.md doc/formats.md doc/development.md
  doc/screenshot.png doc/screenshot-et.png doc/screenshot-large.png
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Man pages: written by hand, given the version, and gzipped as Debian
# wants them (-n: no name or time stamp, so the result is reproducible).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(VADREL_MAN_GZ)
foreach(page ${VADREL_MAN_PAGES})
  configure_file(doc/${page}.in ${VADREL_MAN_DIR}/${page} @ONLY)
  add_custom_command(OUTPUT ${VADREL_MAN_DIR}/${page}.gz
    COMMAND ${GZIP_PROGRAM} -9n -c ${VADREL_MAN_DIR}/${page} > ${VADREL_MAN_DIR}/${page}.gz
    DEPENDS ${VADREL_MAN_DIR}/${page} ${PROJECT_SOURCE_DIR}/doc/${page}.in
    VERBATIM)
  list(APPEND VADREL_MAN_GZ ${VADREL_MAN_DIR}/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${VADREL_MAN_GZ})
install(FILES ${VADREL_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: vadrel_VERSION_ARCH.deb, its dependencies computed by
# dpkg-shlibdeps from the programs' libraries. The Qt platform plugins are
# loaded at run time, which dpkg-shlibdeps cannot see, so they are named.
set(VADREL_MAINTAINER "Vadrel maintainers <maintainers@example.org>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vadrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VADREL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-language dictionary for the desktop")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# WordNet's exception lists give the irregular English forms their base words.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wordnet-base")
if(VADREL_GUI)
  # eSpeak NG's voices are data the library reads at run time, which the
  # shared library dependencies do not name.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, espeak-ng-data")
endif()
set(CPACK_PACKAGE_DESCRIPTION "Vadrel shows a dictionary for one pair of languages, English to Estonian
by default, ten entries at a time in the order of a configurable three-level
alphabet. Entries are edited in place with undo, saved as binary (.wb) or
text (.wbt) dictionaries, merged from text files of entries and exchanged
with the maintainers' FTP server. The package holds the window, the
command-line tool vadrel-tool and a sample English-Estonian dictionary.")
include(CPack)
