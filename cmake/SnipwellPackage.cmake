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
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: the libraries the binary links, as dpkg-shlibdeps finds them (libqt6svg6, whose
# plugins draw the SVG icons, among them), and the image-format plugins that Qt loads at run
# time to encode TIFF. Recommends: the runtime packages of scripts/packages.sh, fonts for
# Chinese and emoji, Tesseract's English and Chinese data and Qt's own translations, without
# which the program still runs (the package test compares the two lists).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, fonts-noto-cjk, fonts-noto-color-emoji, tesseract-ocr-eng, tesseract-ocr-chi-sim")

# The maintainer scripts: each takes away the autostart entry that older versions installed
# for every user (see debian/maintainer-script.in).
set(snipwell_maintainer_scripts)
foreach(SNIPWELL_MAINTAINER_SCRIPT preinst postinst postrm)
    configure_file(${CMAKE_SOURCE_DIR}/debian/maintainer-script.in
        ${CMAKE_BINARY_DIR}/debian/${SNIPWELL_MAINTAINER_SCRIPT} @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
    list(APPEND snipwell_maintainer_scripts ${CMAKE_BINARY_DIR}/debian/${SNIPWELL_MAINTAINER_SCRIPT})
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${snipwell_maintainer_scripts})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
