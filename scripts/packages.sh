# SPDX-License-Identifier: GPL-3.0-or-later
# Debian packages the project needs, and a function that installs the missing ones.
# Sourced by scripts/run and scripts/test.

SNIPWELL_BUILD_PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libgl-dev
    libxcb1-dev libxcb-xfixes0-dev libxcb-res0-dev libxcb-xtest0-dev libxkbcommon-dev libwayland-dev
    libsqlite3-dev libssl-dev libicu-dev
    # The sync folder's key derivation and sealing.
    libsodium-dev
    # The reader of the text in images (snipwell-read-text).
    libtesseract-dev
    # The session manager of the end-to-end tests (XSMP).
    libsm-dev
    # GNOME's settings (the desktop's custom shortcut) through GIO.
    libglib2.0-dev
    qt6-l10n-tools qt6-tools-dev
    scdoc
)

# What the program needs at run time beyond its libraries: fonts for Chinese and for colour
# emoji, which copied text often holds.
SNIPWELL_RUNTIME_PACKAGES=(
    fonts-noto-cjk fonts-noto-color-emoji
    # Tesseract's English and Simplified Chinese data, for the text in copied images; without
    # them images are found by their type, size and source only.
    tesseract-ocr-eng tesseract-ocr-chi-sim
    # Qt's own texts (edit menus, standard buttons) in the program's language.
    qt6-translations-l10n
)

# What scripts/package needs besides the build: CPack's DEB generator computes the dependencies
# with dpkg-shlibdeps (dpkg-dev), which tells binaries apart with file.
SNIPWELL_PACKAGE_PACKAGES=(
    dpkg-dev file
)

# Everything a test runs: the widget tests measure texts in the run-time fonts and show Qt's own
# Chinese texts, so the run-time list is part of this one.
SNIPWELL_TEST_PACKAGES=(
    "${SNIPWELL_RUNTIME_PACKAGES[@]}"
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # X clients of the end-to-end tests: xprop and xwininfo (x11-utils), xwd for screenshots
    # (x11-apps).
    xvfb xauth openbox trayer xclip xdotool x11-utils x11-apps
    # The dark colour scheme of the strip's end-to-end test.
    qt6ct
    # Real targets of the paste after a pick: a terminal and a GTK editor.
    xterm l3afpad
    sqlite3 python3 openssl
    # The sync tier: two Syncthing instances on loopback carry the sync folder.
    syncthing
    # The Wayland tier: a headless sway with XWayland, its clipboard clients and screenshots.
    sway xwayland wl-clipboard wtype grim
    dbus-daemon dbus-x11 python3-dbus python3-gi xdg-desktop-portal
    # The KDE tier: KWin nested in an Xvfb, and KDE's desktop portal (a Qt program on Wayland).
    kwin-wayland xdg-desktop-portal-kde qtwayland5 qt6-wayland
    # A native GTK window there, whose mouse selection the KDE tier records.
    gir1.2-gtk-3.0
    # GNOME's custom shortcut: the media-keys schemas, and the gsettings command that reads them.
    gnome-settings-daemon-common libglib2.0-bin
    # The GNOME tier: gnome-shell nested in an Xvfb, the media-keys plugin that runs custom
    # shortcuts, dconf's service and backend for their settings, dbus-monitor to see the grabs.
    gnome-shell gnome-settings-daemon dconf-service dconf-gsettings-backend dbus-bin
    # The package test: Debian's checks of the package, and the validators of its files.
    "${SNIPWELL_PACKAGE_PACKAGES[@]}" lintian appstream desktop-file-utils man-db
)

# install_missing_packages PACKAGE...: apt-get installs those that dpkg does not list as
# installed; nothing is run when all are present.
install_missing_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing Debian packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
        "${missing[@]}" </dev/null
}

# configure_and_build BUILD_DIR [CMAKE_ARGS...]
configure_and_build() {
    local build_dir=$1
    shift
    cmake -S "$SNIPWELL_ROOT" -B "$build_dir" "$@"
    cmake --build "$build_dir" --parallel "$(nproc)"
}
