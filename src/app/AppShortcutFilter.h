// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

namespace snipwell {

// The program's one in-app shortcut: Ctrl+, (or Super+,, with any other modifiers) in any of
// its windows opens the preferences, and the key press goes no further. Every other key passes.
class AppShortcutFilter final : public QObject {
    Q_OBJECT

public:
    explicit AppShortcutFilter(std::function<void()> openPreferences, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> openPreferences;
};

} // namespace snipwell
