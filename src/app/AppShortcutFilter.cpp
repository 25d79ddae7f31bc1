// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppShortcutFilter.h"

#include "hotkey/KeyCodes.h"
#include "platform/VirtualKeys.h"

#include <QKeyEvent>

namespace snipwell {

// Passes events other than key presses to the base class, lets other keys through, and swallows a
// comma pressed with Ctrl or Super after calling the given function.
AppShortcutFilter::AppShortcutFilter(std::function<void()> openPreferences, QObject* parent)
    : QObject(parent), openPreferences(std::move(openPreferences)) {}

bool AppShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    if (virtualKeyCode(*key) != VirtualKey::Comma)
        return false;
    if (openPreferences)
        openPreferences();
    // The key press is consumed even when no function was given.
    return true;
}

} // namespace snipwell
