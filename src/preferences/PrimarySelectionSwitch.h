// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <QCheckBox>

namespace snipwell {

// Whether the desktop offers a mouse selection that the program can watch: a Wayland
// compositor whose data control has no primary selection offers none.
enum class MouseSelection { Offered, NotOffered };

// The switch "记录鼠标选中的文本": off by default; on, the mouse selection is recorded too.
// Greyed and off where the desktop offers no mouse selection, its note then saying so; the
// stored choice stays for a desktop that offers it.
class PrimarySelectionSwitch final : public QCheckBox {
    Q_OBJECT

public:
    PrimarySelectionSwitch(SettingsStore& settings, MouseSelection offered,
                           QWidget* parent = nullptr);

    // The stored choice, as the window appears.
    void showStored();
    // The note beside the switch: what it does, or why there is nothing to record.
    static QString note(MouseSelection offered);

private:
    SettingsStore& settings;
    const MouseSelection offered;
};

} // namespace snipwell
