// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeHotKeyRegistrar.h"

#include <string>
#include <utility>

namespace snipwell::testing {

// Grants handlers and hot keys handles from one shared counter and keeps them until they are
// removed. Each call is logged before its preset status is looked at, so a refused one shows in
// `calls` but leaves the handle and the maps untouched. The remaining methods play the events that
// follow a grant, such as a press or a late refusal.
HotKeyRegistrar::Status FakeHotKeyRegistrar::installEventHandler(PressHandler onPress,
                                                                 Handle& handler) {
    calls.push_back("install");
    if (installStatus != noErr)
        return installStatus;
    handler = nextHandle++;
    handlers.emplace(handler, std::move(onPress));
    return noErr;
}

HotKeyRegistrar::Status FakeHotKeyRegistrar::registerEventHotKey(std::uint32_t keyCode,
                                                                 std::uint32_t modifiers,
                                                                 Handle& hotKey) {
    calls.push_back("register " + std::to_string(keyCode) + " " + std::to_string(modifiers));
    if (registerStatus != noErr)
        return registerStatus;
    hotKey = nextHandle++;
    hotKeys.emplace(hotKey, Registration{keyCode, modifiers});
    return noErr;
}

void FakeHotKeyRegistrar::unregisterEventHotKey(Handle hotKey) {
    calls.push_back("unregister");
    hotKeys.erase(hotKey);
}

void FakeHotKeyRegistrar::removeEventHandler(Handle handler) {
    calls.push_back("remove");
    handlers.erase(handler);
}

void FakeHotKeyRegistrar::press() {
    // A copy, so a handler may remove itself or others during the loop. Each one is called,
    // whether or not a hot key is registered.
    const auto current = handlers;
    for (const auto& [handle, handler] : current)
        handler();
}

void FakeHotKeyRegistrar::refuseLater(Status status) {
    // Emptied before the callbacks run, so they find no old key active, and one registered from
    // inside a callback is not refused in this round.
    const auto refused = std::exchange(hotKeys, {});
    for (const auto& [handle, registration] : refused) {
        if (onRefusedLater)
            onRefusedLater(handle, status);
    }
}

void FakeHotKeyRegistrar::bindOtherwise(const std::string& boundAs) {
    // The keys stay registered here; the copy lets a callback change them during the loop.
    const auto bound = hotKeys;
    for (const auto& [handle, registration] : bound) {
        if (onBoundOtherwise)
            onBoundOtherwise(handle, boundAs);
    }
}

std::vector<FakeHotKeyRegistrar::Registration> FakeHotKeyRegistrar::active() const {
    std::vector<Registration> result;
    for (const auto& [handle, registration] : hotKeys)
        result.push_back(registration);
    return result;
}

} // namespace snipwell::testing
