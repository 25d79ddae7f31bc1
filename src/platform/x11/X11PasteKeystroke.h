// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PasteKeystroke.h"
#include "platform/x11/X11ActiveWindow.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace snipwell {

// The paste after a pick on X11. The window to paste into is read from _NET_ACTIVE_WINDOW
// through Qt's connection when the strip shows; a paste then runs on a thread of its own over
// a connection of its own: it asks the window manager to activate that window again (a
// _NET_ACTIVE_WINDOW message from a pager, so that focus stealing prevention lets it through),
// waits until it is active, waits for the user to let go of the modifier keys (or releases them
// itself after a second), and sends the key's press and release through XTEST. The program's
// own thread keeps serving the clipboard meanwhile, which the target reads right after the key.
// A window is remembered with its client's process and class, so that a newer application's
// window that got the same id after it closed receives nothing. With Shift+Insert the pick is
// the mouse selection too until the target has read it (X11PrimaryOffer), for terminals.
// In a Wayland session, without an X11 display or without XTEST it offers nothing.
class X11PasteKeystroke final : public PasteKeystroke {
public:
    X11PasteKeystroke();
    // Waits for a paste under way, which gives up at its deadlines.
    ~X11PasteKeystroke() override;

    PasteSupport support() const override { return supportValue; }
    void rememberActiveWindow() override;
    void forgetWindow() override { rememberedWindow.reset(); }
    void paste(PasteKey key) override;

private:
    class Sender;

    PasteSupport supportValue = PasteSupport::NoDisplay;
    // Interned on Qt's connection at the first showing of the strip.
    std::uint32_t activeWindowAtom = 0;
    std::optional<X11ActiveWindow::Identity> rememberedWindow;
    std::unique_ptr<Sender> sender;
};

} // namespace snipwell
