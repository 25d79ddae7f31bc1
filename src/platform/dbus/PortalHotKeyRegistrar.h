// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/HotKeyRegistrar.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace snipwell {

// The hot-key service of a Wayland session, where an X11 grab fires only while an X11 window
// has focus: the desktop portal's global shortcuts (org.freedesktop.portal.GlobalShortcuts).
// A registration opens a portal session and binds one shortcut in it, the stored combination as
// its preferred trigger; the desktop may ask the user first, and decides the trigger in the end
// (a trigger other than the one asked for is logged, with where to change it, and reported
// through onBoundOtherwise). Each new registration binds in a new session, since a session
// binds only once; every session has the same handle token, so that a desktop that keeps an
// entry per token (KDE) keeps one for the program, and the old session is closed before the
// new one opens. On KDE the entries an earlier version left under other tokens are forgotten
// before the first session, and a changed combination has KDE forget the key it kept. When the
// portal turns out not to offer global shortcuts, one log line says how to bind
// `snipwell --toggle` instead, and the fallback (the X11 grab) takes every registration; so too
// when the portal opens no session or binds nothing (a portal of another desktop answers so).
//
// Whether the portal offers them is asked once, without waiting; registrations made before the
// answer are carried out when it comes, and their failures are logged here.
class PortalHotKeyRegistrar final : public QObject, public HotKeyRegistrar {
    Q_OBJECT

public:
    PortalHotKeyRegistrar(QDBusConnection bus, std::unique_ptr<HotKeyRegistrar> fallback);
    ~PortalHotKeyRegistrar() override;

    Status installEventHandler(PressHandler onPress, Handle& handler) override;
    Status registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                               Handle& hotKey) override;
    void unregisterEventHotKey(Handle hotKey) override;
    void removeEventHandler(Handle handler) override;

private slots:
    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
    void onActivated(const QDBusMessage& activated);
    // ShortcutsChanged(o session_handle, a(sa{sv}) shortcuts)
    void onShortcutsChanged(const QDBusMessage& changed);

private:
    enum class Backend { unknown, portal, fallback };
    enum class FallbackReason { noPortal, portalFailed, shortcutNotListed };

    struct Registration {
        Handle handle = 0;
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
    };
    using Combination = std::pair<std::uint32_t, std::uint32_t>;

    void askForPortal();
    void usePortal();
    // Hands every registration to the fallback for good, with one line: why, then the hint.
    void useFallback(FallbackReason reason);
    void installFallbackHandler();
    Status registerWithFallback(const Registration& wanted);
    bool isCurrent(Handle handle) const;
    // Takes the next step towards one open session for the current registration, if any.
    void settle();
    void openSession(const Registration& wanted);
    void createSession(const Registration& wanted);
    void bindInSession(const Registration& wanted);
    void believeBinding(const Registration& wanted, const std::optional<std::string>& preferred,
                        const std::string& bound);
    void nameBinding(const Registration& wanted, const std::string& bound);
    void closeSessionThenSettle();
    // Closes the session without waiting for the portal.
    void closeSession();
    void deliverPress();

    QDBusConnection bus;
    std::unique_ptr<HotKeyRegistrar> fallback;
    Backend backend = Backend::unknown;
    std::map<Handle, PressHandler> handlers;
    std::optional<Registration> registration;
    Handle nextHandle = 1;
    // The open portal session and the registration it was made for.
    QString session;
    Handle sessionFor = 0;
    // A step of a session (its closing, opening or binding) awaits the portal's answer.
    bool waiting = false;
    // The combination the last session was opened for.
    std::optional<Combination> lastOpened;
    std::optional<Handle> fallbackHandler;
    std::optional<Handle> fallbackHotKey;
};

} // namespace snipwell
