// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace snipwell {

// The key that asks an application to paste the clipboard.
enum class PasteKey {
    // Works in terminals and most toolkits.
    ShiftInsert,
    ControlV,
};

// How the key reads in the log and in the preferences.
constexpr std::string_view pasteKeyName(PasteKey key) {
    return key == PasteKey::ControlV ? "Ctrl+V" : "Shift+Insert";
}

// Whether this desktop session can send another application the paste key, and if not, why.
enum class PasteSupport {
    Available,
    // No standard way to type into another application without a consent dialog.
    WaylandSession,
    // The X server lacks the XTEST extension.
    NoXTest,
    // No X11 display to talk to.
    NoDisplay,
};

// Sends the paste key to the window that was active before the program's strip showed: the
// paste after a pick. It remembers that window when asked; a paste brings it back to the front
// and sends it the key, without making the caller wait for either.
class PasteKeystroke {
public:
    virtual ~PasteKeystroke() = default;

    virtual PasteSupport support() const = 0;
    // Remembers the window that is active now as the one a later paste goes to. Without an
    // active window, a later paste does nothing.
    virtual void rememberActiveWindow() = 0;
    // The next paste does nothing, until a window is remembered again.
    virtual void forgetWindow() = 0;
    // Returns at once. Afterwards the remembered window is activated and, once it is active and
    // no modifier key is held any more, it is sent the key; each failure is logged.
    virtual void paste(PasteKey key) = 0;
};

} // namespace snipwell
