// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopShortcuts.h"

#include <string>

namespace snipwell {

// The program's entry among GNOME's custom keyboard shortcuts, written through GIO's settings
// (dconf in a GNOME session): the path of a relocatable "custom-keybinding" of our own, listed in
// the media-keys plugin's "custom-keybindings" beside the user's. gnome-settings-daemon runs
// the command when gnome-shell sees the key. Writes are handed to the settings backend and not
// waited for (dconf's service takes them in the background), so no call blocks its caller.
class GnomeCustomShortcut final : public DesktopShortcuts {
public:
    static constexpr const char* listSchema = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr const char* entrySchema =
        "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
    static constexpr const char* listKey = "custom-keybindings";
    static constexpr const char* entryPath =
        "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/snipwell/";

    // Whether both schemas are installed; without them GIO would abort on the first write.
    bool isAvailable() const override;
    bool isListed() const override;
    bool put(const DesktopShortcut& shortcut) override;
    bool remove() override;
};

// Whether XDG_CURRENT_DESKTOP names GNOME among its desktops ("ubuntu:GNOME", for one).
bool inGnomeSession();

} // namespace snipwell
