#pragma once

#include "platform/HotKeyRegistrar.h"
#include "platform/SettingsStore.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

namespace snipwell {

// Holds the one system-wide hotkey that toggles the history window: registers the stored
// combination (Super+Shift+V when unset), changes it, releases it, and calls onHotKeyPressed
// for every press as a separate task on the main loop. Failures are only logged.
class HotKeyManager final : public QObject {
    Q_OBJECT

public:
    HotKeyManager(HotKeyRegistrar& registrar, const SettingsStore& settings);
    ~HotKeyManager() override;

    std::function<void()> onHotKeyPressed;

    // Registers the stored combination; meant to be called once, before any other registration.
    void registerStored();
    // Releases whatever is installed, then registers this combination (already defaulted).
    void reregister(std::int64_t keyCode, std::int64_t modifiers);
    // Releases the hot key and the event handler, each only when it is installed.
    void unregister();

    bool isRegistered() const { return hotKeyRef.has_value(); }

private:
    void registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers);
    void handlePress();

    HotKeyRegistrar& registrar;
    const SettingsStore& settings;
    std::optional<HotKeyRegistrar::Handle> hotKeyRef;
    std::optional<HotKeyRegistrar::Handle> handlerRef;
};

} // namespace snipwell
