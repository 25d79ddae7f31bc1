// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/DesktopShortcutSwitch.h"

#include "settings/Preferences.h"

#include <QSignalBlocker>

namespace snipwell {

// Ties a check box to one integer setting, written as 1 or 0. The box is filled before the signal
// is connected, so building it writes nothing; later toggles are stored at once.
DesktopShortcutSwitch::DesktopShortcutSwitch(SettingsStore& settings, QWidget* parent)
    : QCheckBox(tr("添加到 GNOME 快捷键"), parent), settings(settings) {
    showStored();
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        this->settings.setInteger(Preferences::desktopShortcut, on ? 1 : 0);
    });
}

void DesktopShortcutSwitch::showStored() {
    // setChecked() emits toggled() when the state changes, which would write back the value just
    // read.
    const QSignalBlocker quiet(this);
    setChecked(settings.integer(Preferences::desktopShortcut) != 0);
}

QString DesktopShortcutSwitch::note() {
    return tr("在 GNOME 中，只有 X11 窗口在前台时上面的快捷键才有效。打开后，Snipwell 在 GNOME "
              "的自定义快捷键中添加一项“Snipwell”，按下快捷键时运行 snipwell "
              "--toggle；修改快捷键时随之更新，关闭时删除。");
}

} // namespace snipwell
