# `cmake --install build` puts the program, its reader of the text in images, its launcher, its
# icons, the manual page, the AppStream metadata, the copyright and the changelog in place.
# Starting at login is each user's choice in the preferences (an entry in their own
# ~/.config/autostart); the install adds none.
include(GNUInstallDirs)
set(SNIPWELL_INSTALL_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/snipwell)
# The installed program finds its reader there, by this path from its own folder.
file(RELATIVE_PATH SNIPWELL_READER_FOLDER_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_LIBEXECDIR}/snipwell)
target_compile_definitions(snipwell_services PRIVATE
    SNIPWELL_READER_FOLDER_FROM_BINDIR="${SNIPWELL_READER_FOLDER_FROM_BINDIR}")

# The manual page, from its scdoc source. The reader of the text in images has none: it is no
# command of the user's, only the program starts it, from libexec.
find_program(SNIPWELL_SCDOC scdoc REQUIRED)
set(SNIPWELL_MANUAL_PAGE ${CMAKE_BINARY_DIR}/man/snipwell.1.gz)
add_custom_command(OUTPUT ${SNIPWELL_MANUAL_PAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    # Dated the release's day, not the build's.
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SNIPWELL_RELEASE_EPOCH}
        sh -c "\"$0\" < \"$1\" | gzip -9n > \"$2\""
        ${SNIPWELL_SCDOC} ${CMAKE_SOURCE_DIR}/docs/snipwell.1.scd ${SNIPWELL_MANUAL_PAGE}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/snipwell.1.scd ${CMAKE_SOURCE_DIR}/debian/changelog
    COMMENT "Writing the manual page snipwell(1)"
    VERBATIM)
add_custom_target(snipwell_manual_page ALL DEPENDS ${SNIPWELL_MANUAL_PAGE})

# The changelog, compressed as Debian's documentation is.
set(SNIPWELL_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${SNIPWELL_CHANGELOG_GZ}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/debian/changelog
        ${SNIPWELL_CHANGELOG_GZ}
    DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog
    VERBATIM)
add_custom_target(snipwell_changelog ALL DEPENDS ${SNIPWELL_CHANGELOG_GZ})

# The icon in the sizes of the hicolor theme, drawn from its SVG by a small Qt program of the
# build, for the desktops and tools that take no scalable icon.
set(SNIPWELL_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(snipwell_render_icon ${CMAKE_SOURCE_DIR}/tools/RenderIcon.cpp)
target_link_libraries(snipwell_render_icon PRIVATE Qt6::Gui Qt6::Svg)
set(snipwell_icon_arguments)
set(snipwell_icon_files)
set(snipwell_icon_folders)
foreach(size IN LISTS SNIPWELL_ICON_SIZES)
    set(folder ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps)
    list(APPEND snipwell_icon_arguments ${size} ${folder}/snipwell.png)
    list(APPEND snipwell_icon_files ${folder}/snipwell.png)
    list(APPEND snipwell_icon_folders ${folder})
endforeach()
add_custom_command(OUTPUT ${snipwell_icon_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${snipwell_icon_folders}
    COMMAND snipwell_render_icon ${CMAKE_SOURCE_DIR}/resources/icons/snipwell.svg
        ${snipwell_icon_arguments}
    DEPENDS snipwell_render_icon ${CMAKE_SOURCE_DIR}/resources/icons/snipwell.svg
    COMMENT "Drawing the icon in the sizes of the hicolor theme"
    VERBATIM)
add_custom_target(snipwell_icons ALL DEPENDS ${snipwell_icon_files})

# The AppStream metadata carries the project's version and release date.
configure_file(${CMAKE_SOURCE_DIR}/resources/app.snipwell.Snipwell.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/metainfo/app.snipwell.Snipwell.metainfo.xml @ONLY)

install(TARGETS snipwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The reader of the text in images is started by the program, never by the user: it lives
# among the program's own executables, not on the user's PATH.
install(TARGETS snipwell-read-text RUNTIME DESTINATION ${SNIPWELL_INSTALL_LIBEXECDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/snipwell.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS SNIPWELL_ICON_SIZES)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/snipwell.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${SNIPWELL_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${SNIPWELL_CHANGELOG_GZ}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/snipwell)
# What lintian is told to accept in the package, each with the reason beside it.
install(FILES ${CMAKE_SOURCE_DIR}/debian/snipwell.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME snipwell)
install(FILES ${CMAKE_BINARY_DIR}/metainfo/app.snipwell.Snipwell.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The launcher and the session bus's service file name the program by its installed path, so they
# are written when installing, for the prefix of that install (`--prefix`, or CPack's /usr).
install(CODE "
    set(SNIPWELL_TEMPLATES \"${CMAKE_SOURCE_DIR}/resources\")
    set(SNIPWELL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(SNIPWELL_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")
    set(SNIPWELL_DBUS_SERVICES_DIR \"${CMAKE_INSTALL_DATADIR}/dbus-1/services\")
    set(SNIPWELL_STAGING_ROOT \"${CMAKE_BINARY_DIR}/install\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntries.cmake)
