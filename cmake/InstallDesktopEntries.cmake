# Run by `cmake --install` (see SnipwellInstall.cmake): writes the launcher and the session bus's
# service file (which starts the program for `snipwell --toggle`) with the path of the program as
# this install places it, then installs them.
# Each install writes into its own staging folder, so that installs may run side by side.
string(RANDOM LENGTH 12 staging_name)
set(staging "${SNIPWELL_STAGING_ROOT}/${staging_name}")

set(SNIPWELL_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/${SNIPWELL_BINDIR}/snipwell")
configure_file("${SNIPWELL_TEMPLATES}/snipwell.desktop.in"
    "${staging}/applications/snipwell.desktop" @ONLY)
configure_file("${SNIPWELL_TEMPLATES}/app.snipwell.Snipwell.service.in"
    "${staging}/dbus-1/services/app.snipwell.Snipwell.service" @ONLY)

if(NOT IS_ABSOLUTE "${SNIPWELL_APPLICATIONS_DIR}")
    set(SNIPWELL_APPLICATIONS_DIR "${CMAKE_INSTALL_PREFIX}/${SNIPWELL_APPLICATIONS_DIR}")
endif()
file(INSTALL "${staging}/applications/snipwell.desktop"
    DESTINATION "${SNIPWELL_APPLICATIONS_DIR}")
if(NOT IS_ABSOLUTE "${SNIPWELL_DBUS_SERVICES_DIR}")
    set(SNIPWELL_DBUS_SERVICES_DIR "${CMAKE_INSTALL_PREFIX}/${SNIPWELL_DBUS_SERVICES_DIR}")
endif()
file(INSTALL "${staging}/dbus-1/services/app.snipwell.Snipwell.service"
    DESTINATION "${SNIPWELL_DBUS_SERVICES_DIR}")
file(REMOVE_RECURSE "${staging}")
