#pragma once

#include "platform/PasteKeystroke.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace snipwell {

// One paste into a window, step by step, over a connection of its own to the X server: made,
// used and destroyed on the paste thread. Each step that fails is logged and ends the paste.
class X11PasteSender final {
public:
    // How long the window manager has to activate the window again.
    static constexpr std::chrono::milliseconds activationDeadline{2000};
    // How long the user has to let go of the modifier keys (Ctrl from Ctrl+1) before they are
    // released through XTEST, so that they cannot turn Shift+Insert into Ctrl+Shift+Insert.
    static constexpr std::chrono::milliseconds modifierDeadline{1000};

    // `stopping` is asked while waiting; once it says yes, the paste gives up.
    explicit X11PasteSender(std::function<bool()> stopping);
    ~X11PasteSender();
    X11PasteSender(const X11PasteSender&) = delete;
    X11PasteSender& operator=(const X11PasteSender&) = delete;

    void pasteInto(std::uint32_t window, PasteKey key);

private:
    bool connect();
    bool windowExists(std::uint32_t window);
    void activate(std::uint32_t window);
    bool isActive(std::uint32_t window);
    std::vector<std::uint8_t> heldModifierKeys();
    void releaseKeys(const std::vector<std::uint8_t>& keycodes);
    std::optional<std::uint8_t> keycodeFor(std::uint32_t keysym);
    bool sendKey(PasteKey key);
    bool waitUntil(std::chrono::milliseconds deadline, const std::function<bool()>& condition);
    void sync();

    std::function<bool()> stopping;
    xcb_connection_t* connection = nullptr;
    std::uint32_t root = 0;
    std::uint32_t activeWindowAtom = 0;
};

} // namespace snipwell
