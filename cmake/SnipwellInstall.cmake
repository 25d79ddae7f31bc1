# `cmake --install build` puts the program, its launcher, its icon, an XDG autostart entry, the
# manual page and the AppStream metadata in place, so that Snipwell starts at every login.
include(GNUInstallDirs)

set(SNIPWELL_AUTOSTART_DIR "/etc/xdg/autostart" CACHE PATH
    "Folder of the XDG autostart entry (e.g. ~/.config/autostart for one user)")

# The manual page, from its scdoc source.
find_program(SNIPWELL_SCDOC scdoc REQUIRED)
set(SNIPWELL_MANUAL_PAGE ${CMAKE_BINARY_DIR}/man/snipwell.1.gz)
add_custom_command(OUTPUT ${SNIPWELL_MANUAL_PAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "\"$0\" < \"$1\" | gzip -9n > \"$2\""
        ${SNIPWELL_SCDOC} ${CMAKE_SOURCE_DIR}/docs/snipwell.1.scd ${SNIPWELL_MANUAL_PAGE}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/snipwell.1.scd
    COMMENT "Writing the manual page snipwell(1)"
    VERBATIM)
add_custom_target(snipwell_manual_page ALL DEPENDS ${SNIPWELL_MANUAL_PAGE})

# The AppStream metadata carries the project's version and release date.
configure_file(${CMAKE_SOURCE_DIR}/resources/app.snipwell.Snipwell.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/metainfo/app.snipwell.Snipwell.metainfo.xml @ONLY)

install(TARGETS snipwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/snipwell.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${SNIPWELL_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/metainfo/app.snipwell.Snipwell.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The launcher and the autostart entry name the program by its installed path, so they are
# written when installing, for the prefix of that install (`--prefix`, or CPack's /usr).
install(CODE "
    set(SNIPWELL_TEMPLATES \"${CMAKE_SOURCE_DIR}/resources\")
    set(SNIPWELL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(SNIPWELL_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")
    set(SNIPWELL_AUTOSTART_DIR \"${SNIPWELL_AUTOSTART_DIR}\")
    set(SNIPWELL_STAGING_ROOT \"${CMAKE_BINARY_DIR}/install\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntries.cmake)
