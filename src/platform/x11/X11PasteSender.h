// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PasteKeystroke.h"
#include "platform/x11/X11ActiveWindow.h"
#include "platform/x11/X11PrimaryOffer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace snipwell {

// One paste into a window, step by step, over a connection of its own to the X server: made,
// used and destroyed on the paste thread. Each step that fails is logged and ends the paste.
// For Shift+Insert, which terminals answer with the mouse selection, the pick is the mouse
// selection too while it is pasted (X11PrimaryOffer); the user's is given back afterwards.
class X11PasteSender final {
public:
    // How long the window manager has to activate the window again.
    static constexpr std::chrono::milliseconds activationDeadline{2000};
    // How long the user has to let go of the modifier keys (Ctrl from Ctrl+1) before they are
    // released through XTEST, so that they cannot turn Shift+Insert into Ctrl+Shift+Insert.
    static constexpr std::chrono::milliseconds modifierDeadline{1000};
    // How long the pick stays the mouse selection after the key when no application asks for
    // it (a text field pastes the CLIPBOARD instead).
    static constexpr std::chrono::milliseconds selectionDeadline{1500};

    // What goes to PRIMARY while the key is sent: nothing, or the pick's text (nothing: a pick
    // without text, an image).
    struct PrimaryPick {
        bool isOffered = false;
        std::optional<std::string> text;
    };

    // `stopping` is asked while waiting; once it says yes, the paste gives up. `hasNextPaste`
    // ends the wait for the pick to be read from PRIMARY early.
    X11PasteSender(std::function<bool()> stopping, std::function<bool()> hasNextPaste);
    ~X11PasteSender();
    X11PasteSender(const X11PasteSender&) = delete;
    X11PasteSender& operator=(const X11PasteSender&) = delete;

    // Sends the key to the window, if it is still the one that was remembered.
    void pasteInto(const X11ActiveWindow::Identity& target, PasteKey key,
                   const PrimaryPick& primary);
    // The connection's file descriptor, to wait on between pastes; -1 while not connected.
    int descriptor() const;
    // Answers the requests for the mouse selection that wait, without blocking.
    void serve();

private:
    bool connect();
    bool send(std::uint32_t window, PasteKey key);
    bool isSameWindow(const X11ActiveWindow::Identity& target);
    void activate(std::uint32_t window);
    bool isActive(std::uint32_t window);
    std::vector<std::uint8_t> heldModifierKeys();
    void releaseKeys(const std::vector<std::uint8_t>& keycodes);
    std::optional<std::uint8_t> keycodeFor(std::uint32_t keysym);
    bool sendKey(PasteKey key);
    bool waitUntil(std::chrono::milliseconds deadline, const std::function<bool()>& condition);
    void sync();

    std::function<bool()> stopping;
    std::function<bool()> hasNextPaste;
    xcb_connection_t* connection = nullptr;
    std::unique_ptr<X11PrimaryOffer> primaryOffer;
    std::uint32_t root = 0;
    std::uint32_t activeWindowAtom = 0;
};

} // namespace snipwell
