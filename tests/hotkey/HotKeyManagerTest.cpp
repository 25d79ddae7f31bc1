// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkey/HotKeyManager.h"
#include "fakes/FakeHotKeyRegistrar.h"
#include "fakes/InMemorySettingsStore.h"
#include "settings/Preferences.h"
#include "support/LogCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace snipwell {
namespace {

using Registration = testing::FakeHotKeyRegistrar::Registration;

class HotKeyManagerTest : public ::testing::Test {
protected:
    testing::InMemorySettingsStore settings;
    testing::FakeHotKeyRegistrar registrar;
    // Declared after the registrar and the settings, so it is destroyed before them and can still
    // release its hotkey.
    std::unique_ptr<HotKeyManager> manager = std::make_unique<HotKeyManager>(registrar, settings);
};

struct StoredCase {
    std::optional<std::int64_t> keyCode;
    std::optional<std::int64_t> modifiers;
    Registration registered;
};

// Each half falls back separately: (0, 2048) keeps its modifiers and gets key 9, while (5, 0)
// keeps its key and gets 768. A fresh store per case keeps a nullopt half truly unwritten.
TEST_F(HotKeyManagerTest, RegistersTheStoredCombinationWithZeroAsUnset) {
    const StoredCase cases[] = {
        {std::nullopt, std::nullopt, {9, 768}},
        {0, 2048, {9, 2048}},
        {5, 0, {5, 768}},
        {11, 4096, {11, 4096}},
    };
    for (const auto& [keyCode, modifiers, registered] : cases) {
        testing::InMemorySettingsStore store;
        if (keyCode)
            store.setInteger(Preferences::hotkeyKeyCode, *keyCode);
        if (modifiers)
            store.setInteger(Preferences::hotkeyModifiers, *modifiers);
        testing::FakeHotKeyRegistrar fake;
        HotKeyManager subject(fake, store);
        subject.registerStored();
        EXPECT_EQ(fake.active(), (std::vector<Registration>{registered}));
        EXPECT_TRUE(subject.isRegistered());
    }
}

TEST_F(HotKeyManagerTest, APressReachesTheCallbackAsALaterTaskOnTheMainLoop) {
    manager->registerStored();
    int presses = 0;
    manager->onHotKeyPressed = [&] { ++presses; };
    registrar.press();
    EXPECT_EQ(presses, 0) << "not while the native event is being handled";
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 1);
}

// The press is drained before a callback exists; the second processEvents() shows that it was not
// kept for the callback set later.
TEST_F(HotKeyManagerTest, APressWithoutACallbackDoesNothing) {
    manager->registerStored();
    registrar.press();
    QCoreApplication::processEvents();
    int presses = 0;
    manager->onHotKeyPressed = [&] { ++presses; };
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 0);
}

// The press is still queued when the manager is destroyed, so its delivery must depend on the
// manager being alive.
TEST_F(HotKeyManagerTest, APressPendingWhenTheManagerGoesIsDropped) {
    manager->registerStored();
    int presses = 0;
    manager->onHotKeyPressed = [&] { ++presses; };
    registrar.press();
    manager.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 0);
}

TEST_F(HotKeyManagerTest, ReregisterReleasesFirstAndLeavesOneHandlerAndOneHotKey) {
    manager->registerStored();
    manager->reregister(11, 4096);
    manager->reregister(1, 256);
    EXPECT_EQ(registrar.active(), (std::vector<Registration>{{1, 256}}));
    EXPECT_EQ(registrar.handlerCount(), 1u);
    // Each change is a full teardown and rebuild: the old combination goes before its handler, and
    // both go before the new handler is installed.
    const std::vector<std::string> expected{"install", "register 9 768",   "unregister", "remove",
                                            "install", "register 11 4096", "unregister", "remove",
                                            "install", "register 1 256"};
    EXPECT_EQ(registrar.calls, expected);
}

TEST_F(HotKeyManagerTest, ARefusedRegistrationIsLoggedAndLeavesNoHotKey) {
    manager->registerStored();
    registrar.registerStatus = -50;
    testing::LogCapture log;
    manager->reregister(11, 4096);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{
                  "[HotKeyManager] ERROR: RegisterEventHotKey failed with status -50"});
    EXPECT_TRUE(registrar.active().empty());
    EXPECT_FALSE(manager->isRegistered());
    EXPECT_EQ(manager->takenHotKey(), std::nullopt) << "refused for another reason";
    EXPECT_EQ(registrar.handlerCount(), 1u) << "the handler stays installed";

    // Termination then releases only what was installed.
    registrar.calls.clear();
    manager->unregister();
    EXPECT_EQ(registrar.calls, std::vector<std::string>{"remove"});
    EXPECT_EQ(registrar.handlerCount(), 0u);
}

TEST_F(HotKeyManagerTest, ACombinationTakenByAnotherProgramIsNamedUntilAFreeOneIsRegistered) {
    std::vector<std::optional<std::string>> told;
    manager->onRegistered = [&] { told.push_back(manager->takenHotKey()); };
    registrar.registerStatus = HotKeyRegistrar::statusTaken;
    testing::LogCapture log;
    manager->registerStored();
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[HotKeyManager] ERROR: RegisterEventHotKey failed with status 10",
                  "[HotKeyManager] ERROR: Super+Shift+V is already taken by another program"}));
    manager->reregister(11, 0x1800);
    registrar.registerStatus = HotKeyRegistrar::noErr;
    manager->reregister(11, 4096);
    EXPECT_EQ(told, (std::vector<std::optional<std::string>>{"Super+Shift+V", "Ctrl+Alt+B",
                                                             std::nullopt}));
    EXPECT_TRUE(manager->isRegistered());
}

TEST_F(HotKeyManagerTest, ARegistrationRefusedLaterIsLoggedAndNamedAsAnImmediateOneIs) {
    int told = 0;
    manager->onRegistered = [&] { ++told; };
    manager->registerStored();
    testing::LogCapture log;
    registrar.refuseLater(HotKeyRegistrar::statusTaken);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[HotKeyManager] ERROR: RegisterEventHotKey failed with status 10",
                  "[HotKeyManager] ERROR: Super+Shift+V is already taken by another program"}));
    EXPECT_FALSE(manager->isRegistered());
    EXPECT_EQ(manager->takenHotKey(), "Super+Shift+V");
    EXPECT_EQ(told, 2);

    // Termination then releases only the handler; the manager gone, nothing calls it back.
    registrar.calls.clear();
    manager->unregister();
    EXPECT_EQ(registrar.calls, std::vector<std::string>{"remove"});
    manager.reset();
    EXPECT_FALSE(registrar.onRefusedLater);
}

TEST_F(HotKeyManagerTest, TheKeyADesktopBindsInsteadIsNamedUntilTheNextRegistration) {
    int told = 0;
    manager->onRegistered = [&] { ++told; };
    manager->registerStored();
    HotKeyRegistrar::Handle first = 0;
    const auto toManager = registrar.onBoundOtherwise;
    registrar.onBoundOtherwise = [&](HotKeyRegistrar::Handle hotKey,
                                     const std::optional<std::string>& boundAs) {
        first = hotKey;
        toManager(hotKey, boundAs);
    };
    registrar.bindOtherwise("Meta+C");
    EXPECT_EQ(manager->desktopBinding(), "Meta+C");
    EXPECT_TRUE(manager->isRegistered()) << "presses of the desktop's key still toggle";
    EXPECT_EQ(told, 2);
    registrar.bindOtherwise("Meta+C");
    EXPECT_EQ(told, 2) << "told again only when it changes";
    // The desktop binds the registered combination again (its user changed it back there).
    toManager(first, std::nullopt);
    EXPECT_EQ(manager->desktopBinding(), std::nullopt);
    EXPECT_EQ(told, 3);
    registrar.bindOtherwise("Meta+C");
    EXPECT_EQ(told, 4);

    // A report for a registration released meanwhile names nothing.
    manager->reregister(11, 768);
    EXPECT_EQ(manager->desktopBinding(), std::nullopt);
    toManager(first, "Meta+D");
    EXPECT_EQ(manager->desktopBinding(), std::nullopt);
    EXPECT_EQ(told, 5);
}

TEST_F(HotKeyManagerTest, AFailedHandlerInstallationRegistersNothing) {
    registrar.installStatus = -1;
    testing::LogCapture log;
    manager->registerStored();
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "[HotKeyManager] ERROR: InstallEventHandler failed with status -1"});
    EXPECT_EQ(registrar.calls, std::vector<std::string>{"install"});
    registrar.calls.clear();
    manager->unregister();
    EXPECT_TRUE(registrar.calls.empty());
}

TEST_F(HotKeyManagerTest, DestructionReleasesEverything) {
    manager->registerStored();
    manager.reset();
    EXPECT_TRUE(registrar.active().empty());
    EXPECT_EQ(registrar.handlerCount(), 0u);
}

} // namespace
} // namespace snipwell
