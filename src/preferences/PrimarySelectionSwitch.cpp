// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/PrimarySelectionSwitch.h"

#include "settings/RecordingRules.h"

#include <QSignalBlocker>

namespace snipwell {

// Binds a checkbox to the stored choice about the mouse selection: a toggle writes the setting at
// once, and showStored reads it back into the box.
PrimarySelectionSwitch::PrimarySelectionSwitch(SettingsStore& settings, MouseSelection offered,
                                               QWidget* parent)
    : QCheckBox(tr("记录鼠标选中的文本"), parent), settings(settings), offered(offered) {
    setEnabled(offered == MouseSelection::Offered);
    showStored();
    connect(this, &QCheckBox::toggled, this,
            [this](bool on) { setRecordsPrimarySelection(this->settings, on); });
}

void PrimarySelectionSwitch::showStored() {
    // A changed check state emits toggled, which writes the setting. Blocked here, a box forced
    // off on a desktop without a mouse selection leaves a stored 1 as it is.
    const QSignalBlocker quiet(this);
    setChecked(offered == MouseSelection::Offered && recordsPrimarySelection(settings));
}

QString PrimarySelectionSwitch::note(MouseSelection offered) {
    if (offered == MouseSelection::NotOffered)
        return tr(
            "这个桌面不提供鼠标选中的文本（它的 data control 没有 PRIMARY 选区），没有可记录的"
            "内容。");
    return tr("同时记录用鼠标选中的文本（PRIMARY 选区），在选择停止变化、松开鼠标后记录。");
}

} // namespace snipwell
