// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hotkey/HotKeyCombination.h"
#include "platform/HotKeyRegistrar.h"
#include "platform/SettingsStore.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace snipwell {

// Holds the one system-wide hotkey that toggles the history window: registers the stored
// combination (Super+Shift+V when unset), changes it, releases it, and calls onHotKeyPressed
// for every press as a separate task on the main loop. Failures are logged; a combination that
// another program holds is also named, until a registration succeeds or the hotkey is released,
// and so is the combination a desktop binds instead of the one registered.
class HotKeyManager final : public QObject {
    Q_OBJECT

public:
    HotKeyManager(HotKeyRegistrar& registrar, const SettingsStore& settings);
    ~HotKeyManager() override;

    std::function<void()> onHotKeyPressed;
    // Called after each registration, whatever its outcome.
    std::function<void()> onRegistered;

    // Registers the stored combination; meant to be called once, before any other registration.
    void registerStored();
    // Releases whatever is installed, then registers this combination (already defaulted).
    void reregister(std::int64_t keyCode, std::int64_t modifiers);
    // Releases the hot key and the event handler, each only when it is installed.
    void unregister();

    bool isRegistered() const { return hotKeyRef.has_value(); }
    // The combination as the desktop names it ("Super+Shift+V") when the last registration was
    // refused because another program holds it.
    const std::optional<std::string>& takenHotKey() const { return taken; }
    // The desktop's name of the combination it binds instead of the registered one ("Meta+C",
    // empty for none), when the registrar reported one for the current registration.
    const std::optional<std::string>& desktopBinding() const { return boundOtherwise; }

private:
    void registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers);
    void tryRegistration(std::uint32_t keyCode, std::uint32_t modifiers);
    // Logs a refusal of the combination being registered, and names it when another program
    // holds it.
    void logRefusal(HotKeyRegistrar::Status status);
    void handlePress();

    HotKeyRegistrar& registrar;
    const SettingsStore& settings;
    std::optional<HotKeyRegistrar::Handle> hotKeyRef;
    std::optional<HotKeyRegistrar::Handle> handlerRef;
    std::optional<std::string> taken;
    std::optional<std::string> boundOtherwise;
    // The combination of the last registration asked for.
    HotKeyCombination registering;
};

} // namespace snipwell
