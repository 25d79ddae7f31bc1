# Run by `cmake --install` (see SnipwellInstall.cmake): writes the launcher with the path of the
# program as this install places it, then installs it.
# Each install writes into its own staging folder, so that installs may run side by side.
string(RANDOM LENGTH 12 staging_name)
set(staging "${SNIPWELL_STAGING_ROOT}/${staging_name}")

set(SNIPWELL_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/${SNIPWELL_BINDIR}/snipwell")
configure_file("${SNIPWELL_TEMPLATES}/snipwell.desktop.in"
    "${staging}/applications/snipwell.desktop" @ONLY)

if(NOT IS_ABSOLUTE "${SNIPWELL_APPLICATIONS_DIR}")
    set(SNIPWELL_APPLICATIONS_DIR "${CMAKE_INSTALL_PREFIX}/${SNIPWELL_APPLICATIONS_DIR}")
endif()
file(INSTALL "${staging}/applications/snipwell.desktop"
    DESTINATION "${SNIPWELL_APPLICATIONS_DIR}")
file(REMOVE_RECURSE "${staging}")
