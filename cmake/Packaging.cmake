# The Debian package `kalvion` (scripts/package.sh builds it): the program behind a launcher that
# starts it in ~/Kalvion, kalvion-print and kalvion-admin, the desktop entry with our icon, and
# the user guide. Dependencies are the Debian 12 packages of the libraries, plugins and fonts
# the program loads.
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
install(FILES ${CMAKE_SOURCE_DIR}/docs/upute.md ${CMAKE_SOURCE_DIR}/docs/schema.md DESTINATION share/doc/kalvion)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kalvion")
set(CPACK_PACKAGE_CONTACT "Kalvion <podrska@kalvion.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "GDPR documentation of an organisation, printed as Croatian documents")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6sql6 (>= 6.4), \
libqt6sql6-sqlite (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6svg6 (>= 6.4), \
libsqlite3-0 (>= 3.40), libsodium23, libicu72, libcups2, libstdc++6 (>= 12), fonts-liberation2, \
qt6-translations-l10n")
include(CPack)
