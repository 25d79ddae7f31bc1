// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/HotkeyControl.h"

#include "hotkey/ShortcutRecorder.h"
#include "hotkey/ShortcutRecorderView.h"

#include <QHBoxLayout>
#include <QLabel>

namespace snipwell {

HotkeyControl::HotkeyControl(SettingsStore& settings, QWidget* parent)
    : QWidget(parent), recorder(std::make_unique<ShortcutRecorder>(settings, this)),
      note(new QLabel(tr("此快捷键已被其他程序占用，请换一个。"), this)) {
    recorder->onBindingChanged = [this] {
        if (onBindingChanged)
            onBindingChanged();
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(1);
    row->addWidget(recorder->view(), 0, Qt::AlignVCenter);
    row->addWidget(note, 0, Qt::AlignVCenter);
    row->addStretch(1);
    note->hide();
}

HotkeyControl::~HotkeyControl() = default;

ShortcutRecorderView* HotkeyControl::recorderView() const {
    return recorder->view();
}

void HotkeyControl::showTaken(bool taken) {
    note->setVisible(taken);
}

} // namespace snipwell
