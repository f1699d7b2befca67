# The translations of the messages that the core, the window's command line
# and vadrel-tool write (GNU gettext, text domain "vadrel"): each language
# of po/LINGUAS is compiled from po/LANG.po by msgfmt --check into the
# build's locale folder, LANG/LC_MESSAGES/vadrel.mo, where the programs and
# tests of the build find it; Install.cmake installs it under
# CMAKE_INSTALL_LOCALEDIR, which the installed programs find from their own
# bin folder, so that any install prefix works.

find_program(VADREL_MSGFMT msgfmt REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/LINGUAS)
file(STRINGS ${PROJECT_SOURCE_DIR}/po/LINGUAS VADREL_LINGUAS REGEX "^[^#]")
set(VADREL_BUILD_LOCALE_DIR ${PROJECT_BINARY_DIR}/locale)

set(VADREL_CATALOGUES)
foreach(lang ${VADREL_LINGUAS})
  set(folder ${VADREL_BUILD_LOCALE_DIR}/${lang}/LC_MESSAGES)
  add_custom_command(OUTPUT ${folder}/vadrel.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${VADREL_MSGFMT} --check -o ${folder}/vadrel.mo ${PROJECT_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${PROJECT_SOURCE_DIR}/po/${lang}.po
    VERBATIM)
  list(APPEND VADREL_CATALOGUES ${folder}/vadrel.mo)
endforeach()
add_custom_target(vadrel_catalogues ALL DEPENDS ${VADREL_CATALOGUES})
# Whatever gives messages is built with its catalogues.
add_dependencies(vadrel_messages vadrel_catalogues)

file(RELATIVE_PATH VADREL_LOCALE_DIR_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LOCALEDIR}")
target_compile_definitions(vadrel_messages PRIVATE
  VADREL_LOCALE_DIR_FROM_BIN="${VADREL_LOCALE_DIR_FROM_BIN}"
  VADREL_BUILD_LOCALE_DIR="${VADREL_BUILD_LOCALE_DIR}")

# Brings po/*.po up to date with the messages of the sources (new ones
# untranslated, gone ones obsolete), for a translator to finish.
find_program(VADREL_MSGMERGE msgmerge)
if(VADREL_MSGMERGE)
  set(commands)
  foreach(lang ${VADREL_LINGUAS})
    list(APPEND commands COMMAND ${VADREL_MSGMERGE} --update --backup=off --no-fuzzy-matching --add-location=file
      ${PROJECT_SOURCE_DIR}/po/${lang}.po ${PROJECT_BINARY_DIR}/po/vadrel.pot)
  endforeach()
  add_custom_target(update-po
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/po
    COMMAND bash ${PROJECT_SOURCE_DIR}/po/extract.sh ${PROJECT_BINARY_DIR}/po/vadrel.pot ${PROJECT_SOURCE_DIR}
    ${commands}
    VERBATIM)
endif()
