#include "app/AppShortcutFilter.h"

#include "platform/KeyCodes.h"

#include <QKeyEvent>

namespace snipwell {

namespace {

constexpr int commaKeyCode = 43;

} // namespace

AppShortcutFilter::AppShortcutFilter(std::function<void()> openPreferences, QObject* parent)
    : QObject(parent), openPreferences(std::move(openPreferences)) {}

bool AppShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    if (virtualKeyCode(*key) != commaKeyCode)
        return false;
    if (openPreferences)
        openPreferences();
    return true;
}

} // namespace snipwell
