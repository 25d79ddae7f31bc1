# `cmake --install build` puts the program, its launcher, its icon and an XDG autostart entry in
# place, so that Snipwell starts at every login.
include(GNUInstallDirs)

set(SNIPWELL_AUTOSTART_DIR "/etc/xdg/autostart" CACHE PATH
    "Folder of the XDG autostart entry (e.g. ~/.config/autostart for one user)")

set(SNIPWELL_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_FULL_BINDIR}/snipwell")
configure_file(${CMAKE_SOURCE_DIR}/resources/snipwell.desktop.in
    ${CMAKE_BINARY_DIR}/install/snipwell.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/snipwell-autostart.desktop.in
    ${CMAKE_BINARY_DIR}/install/autostart/snipwell.desktop @ONLY)

install(TARGETS snipwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/install/snipwell.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/snipwell.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/install/autostart/snipwell.desktop
    DESTINATION ${SNIPWELL_AUTOSTART_DIR})
