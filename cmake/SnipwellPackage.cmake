# The Debian package: `cpack -G DEB` in a build folder configured with -DCMAKE_INSTALL_PREFIX=/usr
# (scripts/package does the whole build) gives snipwell_<version>_<architecture>.deb with every
# file that `cmake --install` puts in place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snipwell)
set(CPACK_PACKAGE_VENDOR Snipwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Snipwell <${SNIPWELL_FEEDBACK_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard history for the Linux desktop")
# Lines of at most 80 columns, as Debian's control files want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Snipwell lives in the system tray, watches the clipboard and records every new"
    "copy (a text, an image, a list of files) once in a local SQLite database."
    "A global hotkey (Super+Shift+V) shows the history as a strip along the bottom"
    "of the screen: type to search and press Return to put an entry back on the"
    "clipboard. What a password manager marks as secret is never recorded.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${SNIPWELL_WEBSITE_URL})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The autostart entry has an absolute destination (/etc/xdg/autostart).
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links, as dpkg-shlibdeps finds them; besides them what Qt loads at
# run time: the SVG and image-format plugins, and the runtime packages of scripts/packages.sh
# (fonts for Chinese and emoji, Qt's own translations; the package test compares the two).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, qt6-image-formats-plugins, qt6-translations-l10n, fonts-noto-cjk, fonts-noto-color-emoji")
# Files under /etc are the administrator's: kept on remove, taken away on purge.
if(SNIPWELL_AUTOSTART_DIR MATCHES "^/etc/")
    file(WRITE ${CMAKE_BINARY_DIR}/debian/conffiles "${SNIPWELL_AUTOSTART_DIR}/snipwell.desktop\n")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/conffiles)
endif()

include(CPack)
