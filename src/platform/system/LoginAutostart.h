// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/PrivateFiles.h"

#include <optional>
#include <string>
#include <string_view>

namespace snipwell {

// The entry's file name, the program's application id, in the user's autostart folder.
inline constexpr std::string_view autostartEntryName = "app.snipwell.Snipwell.desktop";

// What the user's autostart entry says: start the program in the background at login
// (Exec=snipwell --background), and only while it is installed (TryExec=snipwell), so that a
// login after its removal runs nothing.
std::string autostartEntryText();

// Whether an autostart entry's text starts the program at login. A desktop's own settings turn an
// entry off without removing it, with Hidden=true or X-GNOME-Autostart-enabled=false in its
// [Desktop Entry] group; a text without that group is no entry at all.
bool startsAtLogin(std::string_view entryText);

// Starting at login as one user's choice: that user's own XDG autostart entry of Snipwell, written
// and removed on request. Nothing here touches the entries of other users or of the machine.
class LoginAutostart final {
public:
    // The entry in the autostart folder of $XDG_CONFIG_HOME (~/.config when unset, empty or
    // relative); nothing when no configuration home can be found.
    static std::optional<LoginAutostart> forUser();

    explicit LoginAutostart(std::string folder);

    const std::string& folder() const { return autostartFolder; }
    std::string entryPath() const;

    // True when the entry is there, readable, and starts the program at login.
    bool isOn() const;
    // Writes the entry in one atomic step (a reader sees the old file or the new one), making
    // the autostart folder when it is missing. Fails when the folder cannot be made or written.
    std::optional<FileProblem> turnOn() const;
    // Removes the entry (or a link standing in its place); a missing entry is no failure.
    std::optional<FileProblem> turnOff() const;

private:
    std::string autostartFolder;
};

} // namespace snipwell
