// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/PortalHotKeyRegistrar.h"

#include "Utils/Log.h"
#include "platform/dbus/PortalHotKeys.h"
#include "platform/dbus/PortalRequest.h"
#include "platform/dbus/PortalShortcutTrigger.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>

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
// The portal may have to be started by the bus first.
constexpr int portalQuestionTimeoutMs = 10000;

// One element of the portal's shortcut lists, a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace snipwell

Q_DECLARE_METATYPE(snipwell::PortalShortcut)

namespace snipwell {

namespace {

// The session handle of a CreateSession answer: an object path, though some portals send it
// as a string.
QString sessionHandle(const QVariantMap& results) {
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    if (handle.canConvert<QDBusObjectPath>())
        return handle.value<QDBusObjectPath>().path();
    return handle.toString();
}

// What the desktop says the trigger of the program's shortcut is, for the log ("Meta+Shift+V",
// empty when it says nothing); nothing when its answer does not list the shortcut, which a
// desktop that registered it would (KDE's portal answers every call, listing only the shortcuts
// it registered).
std::optional<std::string> boundTrigger(const QVariantMap& results) {
    const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
    if (!shortcuts.canConvert<QDBusArgument>())
        return std::nullopt;
    const auto bound = qdbus_cast<QList<PortalShortcut>>(shortcuts.value<QDBusArgument>());
    for (const PortalShortcut& shortcut : bound) {
        if (shortcut.id == shortcutId)
            return shortcut.properties.value(QStringLiteral("trigger_description"))
                .toString()
                .toStdString();
    }
    return std::nullopt;
}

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
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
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
    if (registration)
        bind(*registration);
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
    if (backend == Backend::portal)
        bind(wanted);
    return noErr;
}

void PortalHotKeyRegistrar::unregisterEventHotKey(Handle hotKey) {
    if (!registration || registration->handle != hotKey)
        return;
    registration.reset();
    ++generation;
    if (fallbackHotKey) {
        fallback->unregisterEventHotKey(*fallbackHotKey);
        fallbackHotKey.reset();
    }
    closeSession();
}

void PortalHotKeyRegistrar::removeEventHandler(Handle handler) {
    handlers.erase(handler);
    if (handlers.empty() && fallbackHandler) {
        fallback->removeEventHandler(*fallbackHandler);
        fallbackHandler.reset();
    }
}

// The shortcut goes with CreateSession too: KDE's portal registers only the shortcuts passed
// there, and answers BindShortcuts without registering what it names.
void PortalHotKeyRegistrar::bind(const Registration& wanted) {
    const int current = ++generation;
    const auto shortcuts = wantedShortcuts(portalShortcutTrigger(wanted.keyCode, wanted.modifiers));
    QDBusMessage create = QDBusMessage::createMethodCall(
        portalService, portalPath, shortcutsInterface, QStringLiteral("CreateSession"));
    create << QVariantMap{{QStringLiteral("session_handle_token"), portalHandleToken()},
                          {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}};
    PortalRequest::start(
        bus, create,
        [this, wanted, current](uint response, const QVariantMap& results) {
            if (response != PortalRequest::success) {
                portalLog.error("The desktop portal opened no shortcut session (response " +
                                std::to_string(response) + ")");
                if (current == generation)
                    useFallback(FallbackReason::portalFailed);
                return;
            }
            const QString created = sessionHandle(results);
            if (current != generation) {
                // The hotkey changed or was released meanwhile.
                bus.asyncCall(QDBusMessage::createMethodCall(
                    portalService, created, QStringLiteral("org.freedesktop.portal.Session"),
                    QStringLiteral("Close")));
                return;
            }
            session = created;
            bindInSession(created, wanted, current);
        },
        this);
}

void PortalHotKeyRegistrar::bindInSession(const QString& sessionPath, const Registration& wanted,
                                          int current) {
    const auto trigger = portalShortcutTrigger(wanted.keyCode, wanted.modifiers);
    QDBusMessage bindCall = QDBusMessage::createMethodCall(
        portalService, portalPath, shortcutsInterface, QStringLiteral("BindShortcuts"));
    bindCall << QVariant::fromValue(QDBusObjectPath(sessionPath))
             << QVariant::fromValue(wantedShortcuts(trigger)) << QString() << QVariantMap();
    const std::string preferred = trigger.value_or("none");
    PortalRequest::start(
        bus, bindCall,
        [this, current, preferred](uint response, const QVariantMap& results) {
            if (current != generation)
                return;
            if (response != PortalRequest::success) {
                portalLog.error("The desktop portal bound no hotkey (response " +
                                std::to_string(response) + ")");
                useFallback(FallbackReason::portalFailed);
                return;
            }
            const auto bound = boundTrigger(results);
            if (!bound) {
                useFallback(FallbackReason::shortcutNotListed);
                return;
            }
            portalLog.info("The hotkey is bound through the desktop portal (preferred trigger " +
                           preferred + (bound->empty() ? "" : ", trigger " + *bound) + ").");
        },
        this);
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
