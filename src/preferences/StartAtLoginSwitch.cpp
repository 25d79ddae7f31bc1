// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/StartAtLoginSwitch.h"

#include "Utils/Log.h"

namespace snipwell {

namespace {

// Keeps a checkbox and the autostart entry in step: a click goes to apply, which writes or removes
// the entry, and showStored sets the box from the entry itself.
constexpr Log log("Preferences");

} // namespace

StartAtLoginSwitch::StartAtLoginSwitch(std::optional<LoginAutostart> autostart, QWidget* parent)
    : QCheckBox(tr("登录时启动"), parent), autostart(std::move(autostart)) {
    // The plain name would be the parameter, already moved from.
    setEnabled(this->autostart.has_value());
    // Only the user's click writes: showing the stored state changes no file.
    connect(this, &QCheckBox::clicked, this, &StartAtLoginSwitch::apply);
    showStored();
}

void StartAtLoginSwitch::showStored() {
    setChecked(autostart && autostart->isOn());
}

void StartAtLoginSwitch::apply(bool on) {
    if (!autostart)
        return;
    const std::string path = autostart->entryPath();
    if (const auto failure = on ? autostart->turnOn() : autostart->turnOff()) {
        log.error(
            (on ? "Cannot write the autostart entry " : "Cannot remove the autostart entry ") +
            path + ": " + failure->text);
        // The click has already flipped the box, so it is set back from the entry. setChecked
        // emits no clicked, so apply does not run again.
        showStored();
        return;
    }
    log.info((on ? "Start at login is on: wrote " : "Start at login is off: removed ") + path);
}

} // namespace snipwell
