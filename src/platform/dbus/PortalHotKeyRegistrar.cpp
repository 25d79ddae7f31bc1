// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/PortalHotKeyRegistrar.h"

#include "Utils/Log.h"
#include "platform/dbus/KdeShortcutKeys.h"
#include "platform/dbus/PortalHotKeys.h"
#include "platform/dbus/PortalRequest.h"
#include "platform/dbus/PortalShortcutList.h"
#include "platform/dbus/PortalShortcutTrigger.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QRegularExpression>

#include <string>
#include <string_view>

namespace snipwell {

namespace {

constexpr Log portalLog("GlobalShortcuts");
constexpr Log hotKeyLog("HotKeyManager");

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString shortcutId = QStringLiteral("toggle-history");
// The session handle token of every session, in every run: KDE's portal names the program's
// entry among the desktop's shortcuts after it and keeps the entry when the session closes, so
// a new token each time would leave the key with an entry no session uses any more. It is the
// token that the first session of a run had before, so that the entry a desktop already keeps
// for the program, with its key, stays the program's.
const QString sessionToken = QStringLiteral("snipwell_1");

// An entry that KDE's portal made for an earlier version's session of another token
// ("snipwell_4"): it would keep its key, and no session uses it.
bool isEarlierEntry(const QString& name) {
    static const QRegularExpression earlier(QStringLiteral("^snipwell_[0-9]+$"));
    return name != sessionToken && earlier.match(name).hasMatch();
}
// The portal may have to be started by the bus first.
constexpr int portalQuestionTimeoutMs = 10000;

// The program's one shortcut, the combination as its preferred trigger when it has one.
QList<PortalShortcut> wantedShortcuts(const std::optional<std::string>& trigger) {
    QVariantMap properties{
        {QStringLiteral("description"),
         QCoreApplication::translate("snipwell::PortalHotKeyRegistrar", "显示剪贴板历史")}};
    if (trigger)
        properties.insert(QStringLiteral("preferred_trigger"), QString::fromStdString(*trigger));
    return {{shortcutId, properties}};
}

} // namespace

PortalHotKeyRegistrar::PortalHotKeyRegistrar(QDBusConnection bus,
                                             std::unique_ptr<HotKeyRegistrar> fallback)
    : bus(std::move(bus)), fallback(std::move(fallback)) {
    registerPortalShortcutTypes();
    askForPortal();
}

PortalHotKeyRegistrar::~PortalHotKeyRegistrar() {
    closeSession();
    if (fallbackHotKey)
        fallback->unregisterEventHotKey(*fallbackHotKey);
    if (fallbackHandler)
        fallback->removeEventHandler(*fallbackHandler);
}

void PortalHotKeyRegistrar::askForPortal() {
    QDBusMessage question = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    question << shortcutsInterface << QStringLiteral("version");
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(question, portalQuestionTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (finished->isError())
                    useFallback(FallbackReason::noPortal);
                else
                    usePortal();
            });
}

void PortalHotKeyRegistrar::usePortal() {
    backend = Backend::portal;
    // A slot of the message itself: Qt 6.4 matched no slot typed after the arguments.
    bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                SLOT(onActivated(QDBusMessage)));
    bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("ShortcutsChanged"),
                this, SLOT(onShortcutsChanged(QDBusMessage)));
    // The keys the earlier entries keep are free before the first session asks for one.
    waiting = true;
    forgetKdeShortcuts(bus, isEarlierEntry, shortcutId, this, [this] {
        waiting = false;
        settle();
    });
}

void PortalHotKeyRegistrar::useFallback(FallbackReason reason) {
    backend = Backend::fallback;
    closeSession();
    std::string why = "This Wayland session offers no global shortcuts portal";
    if (reason == FallbackReason::portalFailed)
        why = "The desktop portal's global shortcuts do not work here";
    if (reason == FallbackReason::shortcutNotListed)
        why = "The desktop portal did not bind the hotkey (its answer lists no shortcut \"" +
              shortcutId.toStdString() + "\")";
    portalLog.info(why + "; to open the history from any window, bind the command \"snipwell "
                         "--toggle\" to a key in the desktop's keyboard settings.");
    if (!handlers.empty() && !fallbackHandler)
        installFallbackHandler();
    if (!registration)
        return;
    if (const Status status = registerWithFallback(*registration); status != noErr) {
        const Handle refused = registration->handle;
        registration.reset();
        if (onRefusedLater)
            onRefusedLater(refused, status);
    }
}

void PortalHotKeyRegistrar::installFallbackHandler() {
    Handle handle = 0;
    const Status status = fallback->installEventHandler([this] { deliverPress(); }, handle);
    if (status != noErr) {
        hotKeyLog.error("InstallEventHandler failed with status " + std::to_string(status));
        return;
    }
    fallbackHandler = handle;
}

HotKeyRegistrar::Status PortalHotKeyRegistrar::registerWithFallback(const Registration& wanted) {
    Handle handle = 0;
    const Status status = fallback->registerEventHotKey(wanted.keyCode, wanted.modifiers, handle);
    if (status == noErr)
        fallbackHotKey = handle;
    return status;
}

HotKeyRegistrar::Status PortalHotKeyRegistrar::installEventHandler(PressHandler onPress,
                                                                   Handle& handler) {
    handler = nextHandle++;
    handlers[handler] = std::move(onPress);
    if (backend == Backend::fallback && !fallbackHandler)
        installFallbackHandler();
    return noErr;
}

HotKeyRegistrar::Status PortalHotKeyRegistrar::registerEventHotKey(std::uint32_t keyCode,
                                                                   std::uint32_t modifiers,
                                                                   Handle& hotKey) {
    const Registration wanted{nextHandle++, keyCode, modifiers};
    if (backend == Backend::fallback) {
        if (const Status status = registerWithFallback(wanted); status != noErr)
            return status;
    }
    registration = wanted;
    hotKey = wanted.handle;
    settle();
    return noErr;
}

void PortalHotKeyRegistrar::unregisterEventHotKey(Handle hotKey) {
    if (!registration || registration->handle != hotKey)
        return;
    registration.reset();
    if (fallbackHotKey) {
        fallback->unregisterEventHotKey(*fallbackHotKey);
        fallbackHotKey.reset();
    }
    settle();
}

void PortalHotKeyRegistrar::removeEventHandler(Handle handler) {
    handlers.erase(handler);
    if (handlers.empty() && fallbackHandler) {
        fallback->removeEventHandler(*fallbackHandler);
        fallbackHandler.reset();
    }
}

bool PortalHotKeyRegistrar::isCurrent(Handle handle) const {
    return registration && registration->handle == handle;
}

// One step at a time, since every session has the same handle: the session of another
// registration than the current one is closed, and only once the portal has closed it is the
// next one opened.
void PortalHotKeyRegistrar::settle() {
    if (backend != Backend::portal || waiting)
        return;
    if (!session.isEmpty() && !isCurrent(sessionFor))
        return closeSessionThenSettle();
    if (session.isEmpty() && registration)
        openSession(*registration);
}

void PortalHotKeyRegistrar::openSession(const Registration& wanted) {
    waiting = true;
    const Combination combination{wanted.keyCode, wanted.modifiers};
    const bool changed = lastOpened && *lastOpened != combination;
    lastOpened = combination;
    if (!changed)
        return createSession(wanted);
    // The user chose another hotkey: KDE is to forget the key it keeps for the program's entry,
    // so that the new session's preferred trigger becomes the key.
    forgetKdeShortcut(bus, sessionToken, shortcutId, this,
                      [this, wanted] { createSession(wanted); });
}

// The shortcut goes with CreateSession too: KDE's portal registers only the shortcuts passed
// there, and answers BindShortcuts without registering what it names.
void PortalHotKeyRegistrar::createSession(const Registration& wanted) {
    const auto shortcuts = wantedShortcuts(portalShortcutTrigger(wanted.keyCode, wanted.modifiers));
    QDBusMessage create = QDBusMessage::createMethodCall(
        portalService, portalPath, shortcutsInterface, QStringLiteral("CreateSession"));
    create << QVariantMap{{QStringLiteral("session_handle_token"), sessionToken},
                          {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}};
    PortalRequest::start(
        bus, create,
        [this, wanted](uint response, const QVariantMap& results) {
            if (response != PortalRequest::success) {
                waiting = false;
                if (!isCurrent(wanted.handle))
                    return settle();
                portalLog.error("The desktop portal opened no shortcut session (response " +
                                std::to_string(response) + ")");
                return useFallback(FallbackReason::portalFailed);
            }
            session = portalSessionHandle(results);
            sessionFor = wanted.handle;
            if (!isCurrent(wanted.handle)) {
                // The hotkey changed or was released meanwhile.
                waiting = false;
                return settle();
            }
            bindInSession(wanted);
        },
        this);
}

void PortalHotKeyRegistrar::bindInSession(const Registration& wanted) {
    const auto trigger = portalShortcutTrigger(wanted.keyCode, wanted.modifiers);
    QDBusMessage bindCall = QDBusMessage::createMethodCall(
        portalService, portalPath, shortcutsInterface, QStringLiteral("BindShortcuts"));
    bindCall << QVariant::fromValue(QDBusObjectPath(session))
             << QVariant::fromValue(wantedShortcuts(trigger)) << QString() << QVariantMap();
    PortalRequest::start(
        bus, bindCall,
        [this, wanted, trigger](uint response, const QVariantMap& results) {
            waiting = false;
            if (!isCurrent(wanted.handle))
                return settle();
            if (response != PortalRequest::success) {
                portalLog.error("The desktop portal bound no hotkey (response " +
                                std::to_string(response) + ")");
                return useFallback(FallbackReason::portalFailed);
            }
            const auto bound = portalBoundTrigger(results, shortcutId);
            if (!bound)
                return useFallback(FallbackReason::shortcutNotListed);
            believeBinding(wanted, trigger, *bound);
        },
        this);
}

// The desktop decides the key in the end, and its answer says which it is: that is the key
// the program names, in the log and to the user.
void PortalHotKeyRegistrar::believeBinding(const Registration& wanted,
                                           const std::optional<std::string>& preferred,
                                           const std::string& bound) {
    portalLog.info("The hotkey is bound through the desktop portal (preferred trigger " +
                   preferred.value_or("none") + (bound.empty() ? "" : ", trigger " + bound) + ").");
    nameBinding(wanted, bound);
}

// Reports the key the desktop binds where it is not the one asked for, or that it is again.
void PortalHotKeyRegistrar::nameBinding(const Registration& wanted, const std::string& bound) {
    if (portalTriggerNames(bound, wanted.keyCode, wanted.modifiers)) {
        if (onBoundOtherwise)
            onBoundOtherwise(wanted.handle, std::nullopt);
        return;
    }
    const std::string entry = "\"" + sessionToken.toStdString() + "\"";
    if (bound.empty())
        portalLog.info("The desktop names no key for the history: the hotkey chosen may be one of "
                       "its other shortcuts. Record another, or give " +
                       entry + " a key in the desktop's keyboard settings.");
    else
        portalLog.info("The desktop keeps " + bound + " for the history instead of the hotkey " +
                       "chosen; to change it, change the shortcut of " + entry +
                       " in the desktop's keyboard settings.");
    if (onBoundOtherwise)
        onBoundOtherwise(wanted.handle, bound);
}

void PortalHotKeyRegistrar::closeSessionThenSettle() {
    waiting = true;
    QDBusMessage close = QDBusMessage::createMethodCall(
        portalService, session, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Close"));
    session.clear();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(close), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                waiting = false;
                settle();
            });
}

void PortalHotKeyRegistrar::closeSession() {
    if (session.isEmpty())
        return;
    bus.asyncCall(QDBusMessage::createMethodCall(portalService, session,
                                                 QStringLiteral("org.freedesktop.portal.Session"),
                                                 QStringLiteral("Close")));
    session.clear();
}

void PortalHotKeyRegistrar::onActivated(const QDBusMessage& activated) {
    const QList<QVariant> arguments = activated.arguments();
    if (session.isEmpty() || arguments.size() < 2)
        return;
    if (arguments[0].value<QDBusObjectPath>().path() != session || arguments[1] != shortcutId)
        return;
    deliverPress();
}

// The user changed the shortcut in the desktop's settings (KDE's portal tells so): its key is
// the one the program names from now on.
void PortalHotKeyRegistrar::onShortcutsChanged(const QDBusMessage& changed) {
    const QList<QVariant> arguments = changed.arguments();
    if (waiting || session.isEmpty() || !isCurrent(sessionFor) || arguments.size() < 2 ||
        arguments[0].value<QDBusObjectPath>().path() != session)
        return;
    const auto bound =
        portalBoundTrigger({{QStringLiteral("shortcuts"), arguments[1]}}, shortcutId);
    if (!bound)
        return;
    portalLog.info("The desktop's shortcut for the history was changed there; its trigger is " +
                   (bound->empty() ? std::string("none") : *bound) + ".");
    nameBinding(*registration, *bound);
}

void PortalHotKeyRegistrar::deliverPress() {
    // A handler may change the registrations; call the ones installed at the press.
    const auto current = handlers;
    for (const auto& [handle, onPress] : current) {
        if (onPress)
            onPress();
    }
}

std::unique_ptr<HotKeyRegistrar> withPortalShortcuts(std::unique_ptr<HotKeyRegistrar> fallback) {
    // Without a bus there is no portal (and the remote control says it is off).
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fallback;
    return std::make_unique<PortalHotKeyRegistrar>(bus, std::move(fallback));
}

} // namespace snipwell
