// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/LoginAutostart.h"

#include <QCheckBox>

#include <optional>

namespace snipwell {

// The switch "登录时启动": turned on, it writes the user's own autostart entry; turned off, it
// removes it. It shows whether that entry starts the program each time the preferences appear,
// so a change made in the desktop's own settings shows too. Greyed when the user has no
// configuration folder to hold an entry. A write that fails leaves the switch as the file is,
// with a line in the log.
class StartAtLoginSwitch final : public QCheckBox {
    Q_OBJECT

public:
    explicit StartAtLoginSwitch(std::optional<LoginAutostart> autostart, QWidget* parent = nullptr);

    // Whether the entry is there and on, as the window appears.
    void showStored();

private:
    void apply(bool on);

    std::optional<LoginAutostart> autostart;
};

} // namespace snipwell
