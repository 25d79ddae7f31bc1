// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/HotKeyManager.h"

#include "Utils/Log.h"
#include "hotkey/HotKeyCombination.h"
#include "hotkey/ShortcutText.h"
#include "settings/Preferences.h"

#include <QMetaObject>
#include <QPointer>

#include <string>

namespace snipwell {

namespace {

// Holds at most one hotkey and its event handler through the registrar. Registration installs the
// handler first and then the hotkey; the optional handles record what unregister() has to release.
// A refusal arrives either at once or later through onRefusedLater, and both ways end in
// logRefusal(). Presses travel from the handler through handlePress() and the event queue to
// onHotKeyPressed.
constexpr Log hotKeyLog("HotKeyManager");

} // namespace

HotKeyManager::HotKeyManager(HotKeyRegistrar& registrar, const SettingsStore& settings)
    : registrar(registrar), settings(settings) {
    registrar.onRefusedLater = [this](HotKeyRegistrar::Handle hotKey,
                                      HotKeyRegistrar::Status status) {
        // A late report may concern a hotkey released since; comparing handles keeps it from
        // clearing the current one.
        if (!hotKeyRef || *hotKeyRef != hotKey)
            return;
        hotKeyRef.reset();
        logRefusal(status);
        if (onRegistered)
            onRegistered();
    };
    registrar.onBoundOtherwise = [this](HotKeyRegistrar::Handle hotKey,
                                        const std::optional<std::string>& boundAs) {
        // Repeating a known binding notifies nobody. An empty string, bound to nothing, still
        // differs from nullopt, no report.
        if (!hotKeyRef || *hotKeyRef != hotKey || boundOtherwise == boundAs)
            return;
        boundOtherwise = boundAs;
        if (onRegistered)
            onRegistered();
    };
}

HotKeyManager::~HotKeyManager() {
    // Cleared before unregister(), since both callbacks capture this object and the registrar is
    // not owned here.
    registrar.onRefusedLater = nullptr;
    registrar.onBoundOtherwise = nullptr;
    unregister();
    onHotKeyPressed = nullptr;
}

// Releases nothing first: a handle already held would be overwritten and could no longer be
// released.
void HotKeyManager::registerStored() {
    registerHotKey(defaultedKeyCode(settings.integer(Preferences::hotkeyKeyCode)),
                   defaultedModifiers(settings.integer(Preferences::hotkeyModifiers)));
}

void HotKeyManager::reregister(std::int64_t keyCode, std::int64_t modifiers) {
    unregister();
    registerHotKey(static_cast<std::uint32_t>(keyCode), static_cast<std::uint32_t>(modifiers));
}

void HotKeyManager::unregister() {
    // The names belong to the combination being given up, so they go even when no handle is held.
    taken.reset();
    boundOtherwise.reset();
    if (hotKeyRef) {
        registrar.unregisterEventHotKey(*hotKeyRef);
        hotKeyRef.reset();
    }
    if (handlerRef) {
        registrar.removeEventHandler(*handlerRef);
        handlerRef.reset();
    }
}

// Wraps tryRegistration() so that its early returns also end in onRegistered.
void HotKeyManager::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers) {
    tryRegistration(keyCode, modifiers);
    if (onRegistered)
        onRegistered();
}

void HotKeyManager::tryRegistration(std::uint32_t keyCode, std::uint32_t modifiers) {
    HotKeyRegistrar::Handle handler = 0;
    const auto installed = registrar.installEventHandler([this] { handlePress(); }, handler);
    if (installed != HotKeyRegistrar::noErr) {
        hotKeyLog.error("InstallEventHandler failed with status " + std::to_string(installed));
        return;
    }
    handlerRef = handler;

    HotKeyRegistrar::Handle hotKey = 0;
    // Set before the call, because logRefusal() names the combination from it, even for a refusal
    // that comes later. handlerRef is set by now too, so after a refusal unregister() still
    // removes the handler.
    registering = HotKeyCombination{keyCode, modifiers};
    const auto registered = registrar.registerEventHotKey(keyCode, modifiers, hotKey);
    if (registered != HotKeyRegistrar::noErr)
        return logRefusal(registered);
    hotKeyRef = hotKey;
}

void HotKeyManager::logRefusal(HotKeyRegistrar::Status status) {
    hotKeyLog.error("RegisterEventHotKey failed with status " + std::to_string(status));
    if (status != HotKeyRegistrar::statusTaken)
        return;
    taken = shortcutString(static_cast<std::int32_t>(registering.keyCode), registering.modifiers);
    hotKeyLog.error(*taken + " is already taken by another program");
}

void HotKeyManager::handlePress() {
    // Deferred, so that the callback always runs after the native event has been handled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested when the queued task runs, as the callback may have been replaced or cleared
            // since the press.
            if (onHotKeyPressed)
                onHotKeyPressed();
        },
        Qt::QueuedConnection);
}

} // namespace snipwell
