# Run by `cmake --install` (see SnipwellInstall.cmake): writes the launcher and the autostart
# entry with the path of the program as this install places it, then installs them.
# Each install writes into its own staging folder, so that installs may run side by side.
string(RANDOM LENGTH 12 staging_name)
set(staging "${SNIPWELL_STAGING_ROOT}/${staging_name}")

set(SNIPWELL_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/${SNIPWELL_BINDIR}/snipwell")
configure_file("${SNIPWELL_TEMPLATES}/snipwell.desktop.in"
    "${staging}/applications/snipwell.desktop" @ONLY)
configure_file("${SNIPWELL_TEMPLATES}/snipwell-autostart.desktop.in"
    "${staging}/autostart/snipwell.desktop" @ONLY)

foreach(folder SNIPWELL_APPLICATIONS_DIR SNIPWELL_AUTOSTART_DIR)
    if(NOT IS_ABSOLUTE "${${folder}}")
        set(${folder} "${CMAKE_INSTALL_PREFIX}/${${folder}}")
    endif()
endforeach()
file(INSTALL "${staging}/applications/snipwell.desktop"
    DESTINATION "${SNIPWELL_APPLICATIONS_DIR}")
file(INSTALL "${staging}/autostart/snipwell.desktop" DESTINATION "${SNIPWELL_AUTOSTART_DIR}")
file(REMOVE_RECURSE "${staging}")
