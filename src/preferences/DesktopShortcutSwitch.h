// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <QCheckBox>

namespace snipwell {

// Whether the desktop keeps custom shortcuts the program may add itself to: GNOME's settings
// do; elsewhere there is nothing to offer.
enum class DesktopShortcutOffer { None, Gnome };

// The switch "添加到 GNOME 快捷键": off until the user turns it on, which is the consent to
// write the desktop's custom shortcut; turning it off has it removed (DesktopShortcutKeeper
// does both).
class DesktopShortcutSwitch final : public QCheckBox {
    Q_OBJECT

public:
    explicit DesktopShortcutSwitch(SettingsStore& settings, QWidget* parent = nullptr);

    void showStored();
    static QString note();

private:
    SettingsStore& settings;
};

} // namespace snipwell
