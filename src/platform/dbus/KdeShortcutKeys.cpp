// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/KdeShortcutKeys.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QStringList>

namespace snipwell {

namespace {

// Removes shortcuts from kglobalaccel through asynchronous calls and runs a continuation once the
// answers are in. The bulk form first asks for the list of components, picks names with the
// caller's predicate, and then uses the single form for each match. Both wait through one helper
// that ties the wait to `context`, so destroying that object drops the continuation. An error
// answer, such as a timeout, moves the sequence on just as a success does.
constexpr int answerTimeoutMs = 5000;
// Where kglobalaccel puts each entry, named after it ("/component/kwin").
const QString componentFolder = QStringLiteral("/component/");

// A call of kglobalaccel's main object that starts nothing where it does not run.
QDBusMessage serviceCall(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
        QStringLiteral("org.kde.KGlobalAccel"), method);
    call.setAutoStartService(false);
    return call;
}

// Calls `then` on `context`'s thread once `call` is answered, with the answer.
void whenAnswered(const QDBusPendingCall& call, QObject* context,
                  std::function<void(const QDBusMessage&)> then) {
    auto* watcher = new QDBusPendingCallWatcher(call, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [then = std::move(then)](QDBusPendingCallWatcher* finished) {
                         // The watcher is still emitting its signal here, so it is deleted later
                         // from the event loop rather than at once.
                         finished->deleteLater();
                         if (then)
                             then(finished->reply());
                     });
}

} // namespace

void forgetKdeShortcut(QDBusConnection bus, const QString& component, const QString& shortcut,
                       QObject* context, std::function<void()> then) {
    QDBusMessage forget = serviceCall(QStringLiteral("unregister"));
    forget << component << shortcut;
    whenAnswered(bus.asyncCall(forget, answerTimeoutMs), context,
                 [then = std::move(then)](const QDBusMessage&) {
                     if (then)
                         then();
                 });
}

void forgetKdeShortcuts(QDBusConnection bus, std::function<bool(const QString&)> isForgotten,
                        const QString& shortcut, QObject* context, std::function<void()> then) {
    const QDBusPendingCall listing =
        bus.asyncCall(serviceCall(QStringLiteral("allComponents")), answerTimeoutMs);
    whenAnswered(listing, context,
                 [bus, isForgotten = std::move(isForgotten), shortcut, context,
                  then = std::move(then)](const QDBusMessage& answer) mutable {
                     QStringList forgotten;
                     // An error answer holds no array of paths, so the cast below yields an empty
                     // list and the call ends in the branch for no matches.
                     const QVariant paths = answer.arguments().value(0);
                     for (const QDBusObjectPath& path :
                          qdbus_cast<QList<QDBusObjectPath>>(paths.value<QDBusArgument>())) {
                         // For "/component/snipwell_4" this gives "snipwell_4". The name means
                         // something only if the prefix test on the next line holds, which is why
                         // the predicate comes second there.
                         const QString name = path.path().mid(componentFolder.size());
                         if (path.path().startsWith(componentFolder) && isForgotten(name))
                             forgotten.append(name);
                     }
                     if (forgotten.isEmpty()) {
                         if (then)
                             then();
                         return;
                     }
                     // Answered in order: the last answer comes after every earlier one.
                     const QString last = forgotten.takeLast();
                     // With matches a, b and c, the calls for a and b carry no continuation and
                     // only c gets `then`, so it runs once.
                     for (const QString& name : forgotten)
                         forgetKdeShortcut(bus, name, shortcut, context, nullptr);
                     // The lambda is mutable so that `then` can be moved out of it here.
                     forgetKdeShortcut(bus, last, shortcut, context, std::move(then));
                 });
}

} // namespace snipwell
