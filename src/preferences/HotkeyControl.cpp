// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/HotkeyControl.h"

#include "hotkey/ShortcutRecorder.h"
#include "hotkey/ShortcutRecorderView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace snipwell {

// Lays out the shortcut recorder with two notes that start hidden, and passes the recorder's
// change callback on to its own. The owner drives the notes through showState(); nothing here
// works out whether a shortcut is taken. The outer callback is looked up at each change, so it may
// be set after construction or left empty.
HotkeyControl::HotkeyControl(SettingsStore& settings, QWidget* parent)
    : QWidget(parent), recorder(std::make_unique<ShortcutRecorder>(settings, this)),
      taken(new QLabel(tr("此快捷键已被其他程序占用，请换一个。"), this)),
      desktop(new QLabel(this)) {
    recorder->onBindingChanged = [this] {
        if (onBindingChanged)
            onBindingChanged();
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch(1);
    row->addWidget(recorder->view(), 0, Qt::AlignVCenter);
    row->addWidget(taken, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    // Below the row, as wide as the control: it names a key and where to change it.
    desktop->setWordWrap(true);
    column->addWidget(desktop);
    taken->hide();
    desktop->hide();
}

// Defined here, where ShortcutRecorder is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
HotkeyControl::~HotkeyControl() = default;

ShortcutRecorderView* HotkeyControl::recorderView() const {
    return recorder->view();
}

void HotkeyControl::showState(const HotkeyState& state) {
    taken->setVisible(state.taken);
    // An empty name and no name differ: empty means the desktop binds no key, while nullopt leaves
    // the old text in place and hides the note below.
    if (state.desktopBinding && state.desktopBinding->empty())
        desktop->setText(tr("桌面没有给打开历史记录分配按键，这个快捷键可能已被桌面的其他快捷键"
                            "占用。请换一个，或在桌面的键盘快捷键设置中为 Snipwell 设置按键。"));
    else if (state.desktopBinding)
        desktop->setText(tr("桌面实际用 %1 打开历史记录。要换成上面的快捷键，请在桌面的键盘"
                            "快捷键设置中修改 Snipwell 的快捷键。")
                             .arg(QString::fromStdString(*state.desktopBinding)));
    // The taken note wins: with taken set and a desktop binding given, only the note beside the
    // recorder shows.
    desktop->setVisible(!state.taken && state.desktopBinding);
}

} // namespace snipwell
