# The Debian package `kalvion` (scripts/package.sh builds it): the program behind a launcher that
# starts it in ~/Kalvion, kalvion-print and kalvion-admin, the desktop entry with our icon, the
# Croatian manual pages, the user guide, the copyright file and the changelog. dpkg-shlibdeps
# computes the dependencies on the libraries the programs link; written by hand are only those
# no link shows: the Qt plug-ins loaded at run time, the fonts and Qt's Croatian texts.
include(GNUInstallDirs)

install(TARGETS kalvion RUNTIME DESTINATION lib/kalvion)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/resources/desktop/kalvion-launcher.sh DESTINATION bin RENAME kalvion)
foreach(_tool kalvion-print kalvion-admin)
  if(TARGET ${_tool})
    install(TARGETS ${_tool} RUNTIME DESTINATION bin)
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/kalvion.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/gdpr.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME kalvion.svg)
install(FILES ${CMAKE_SOURCE_DIR}/docs/upute.md ${CMAKE_SOURCE_DIR}/docs/schema.md
              ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/kalvion)

# The changelog, gzipped without a time stamp (the same bytes from every build).
set(_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9n < '${CMAKE_SOURCE_DIR}/packaging/changelog' > '${_changelog}'"
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
install(FILES ${_changelog} DESTINATION share/doc/kalvion)

# The manual pages, made from each program's --help (cmake/ManPage.cmake); Croatian, as the
# programs are, in hr/ and as the page every language falls back to.
set(_pages ${_changelog})
set(_summary_kalvion "evidencije i dokumenti zaštite osobnih podataka (GDPR)")
set(_summary_kalvion-print "ispis dokumenata programa Kalvion bez prozora")
set(_summary_kalvion-admin "upravljanje podacima programa Kalvion bez prozora")
foreach(_program kalvion kalvion-print kalvion-admin)
  if(NOT TARGET ${_program})
    continue()
  endif()
  set(_see)
  foreach(_other kalvion kalvion-print kalvion-admin)
    if(NOT _other STREQUAL _program)
      string(REPLACE "-" "\\-" _other_escaped ${_other})
      list(APPEND _see "\\fB${_other_escaped}\\fR(1)")
    endif()
  endforeach()
  list(JOIN _see ", " _see)
  set(_page ${CMAKE_BINARY_DIR}/packaging/man/${_program}.1.gz)
  add_custom_command(OUTPUT ${_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${_program}> -DNAME=${_program}
            "-DSUMMARY=${_summary_${_program}}" -DVERSION=${PROJECT_VERSION} "-DSEE_ALSO=${_see}"
            -DOUT=${_page} -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${_program} ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake VERBATIM)
  list(APPEND _pages ${_page})
  install(FILES ${_page} DESTINATION share/man/man1)
  install(FILES ${_page} DESTINATION share/man/hr/man1)
endforeach()
add_custom_target(kalvion_package_docs ALL DEPENDS ${_pages})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kalvion")
set(CPACK_PACKAGE_CONTACT "Kalvion <podrska@kalvion.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "GDPR documentation of an organisation, printed as Croatian documents")
set(CPACK_PACKAGE_DESCRIPTION
    "Kalvion keeps the documentation the EU General Data Protection Regulation asks
of an organisation: the organisation and its data-protection officer, employees
and their training, personal-data collections, processes and their steps, risks
on a risk matrix, consents, data-subject requests, processor contracts and
incidents. It prints them as ready-to-sign documents in Croatian.

The data live in one SQLite file, kalvion.db, in the data folder (~/Kalvion by
default), or in a PostgreSQL database that several computers share.
kalvion-print prints the documents without windows; kalvion-admin lists the
users, sets a new password for a locked-out office, backs up, restores and
exports the data and moves them to and from a server. The interface and the
documents are in Croatian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, never linked: the SQLite driver and the SVG plug-ins of Qt, the document
# fonts and Qt's Croatian texts (buttons, dialogs, the command line's messages).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite (>= 6.4), libqt6svg6 (>= 6.4), fonts-liberation2, qt6-translations-l10n")
# The print service: without it documents still go into PDF files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups")
include(CPack)
