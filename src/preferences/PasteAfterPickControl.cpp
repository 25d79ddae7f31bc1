// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/PasteAfterPickControl.h"

#include "platform/SettingsStore.h"
#include "settings/PasteSettings.h"
#include "settings/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace snipwell {

namespace {

// Builds a checkbox and a list of paste keys, and writes each change the user makes straight to
// the settings store. The constructor fills the list, disables both controls and adds an
// explanation where the session cannot send keys, connects the writes, and ends by loading the
// stored values. showStored can run again at any time to reload them without writing.
QString unavailableReason(PasteSupport support) {
    switch (support) {
    case PasteSupport::Available:
        return {};
    case PasteSupport::WaylandSession:
        return PasteAfterPickControl::tr("Wayland 下没有无需授权就向其他应用发送按键的标准方式。");
    case PasteSupport::NoXTest:
        return PasteAfterPickControl::tr("X 服务器没有 XTEST 扩展，无法发送粘贴键。");
    case PasteSupport::NoDisplay:
        return PasteAfterPickControl::tr("没有可用的 X11 显示，无法发送粘贴键。");
    }
    return {};
}

} // namespace

PasteAfterPickControl::PasteAfterPickControl(SettingsStore& settings, PasteSupport support,
                                             QWidget* parent)
    : QWidget(parent), settings(settings) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    onBox = new QCheckBox(tr("选中后自动粘贴"), this);
    keyBox = new QComboBox(this);
    // Key names read the same in every language.
    for (const PasteKey key : {PasteKey::ShiftInsert, PasteKey::ControlV}) {
        const std::string_view name = pasteKeyName(key);
        const std::string_view value = storedValue(key);
        keyBox->addItem(QString::fromUtf8(name.data(), static_cast<int>(name.size())),
                        QString::fromUtf8(value.data(), static_cast<int>(value.size())));
    }
    row->addWidget(onBox, 0, Qt::AlignVCenter);
    row->addWidget(keyBox, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);

    if (support != PasteSupport::Available) {
        onBox->setEnabled(false);
        keyBox->setEnabled(false);
        reason = new QLabel(unavailableReason(support), this);
        reason->setEnabled(false);
        column->addWidget(reason);
    }
    connect(onBox, &QCheckBox::toggled, this,
            [this](bool on) { setPasteAfterPick(this->settings, on); });
    connect(keyBox, &QComboBox::activated, this, [this](int index) {
        this->settings.setString(Preferences::pasteKey,
                                 keyBox->itemData(index).toString().toStdString());
    });
    showStored();
}

void PasteAfterPickControl::showStored() {
    // setChecked emits toggled when the state changes, which would write the value just read back
    // to the store. The blockers hold until the method returns.
    const QSignalBlocker quietSwitch(onBox);
    const QSignalBlocker quietKey(keyBox);
    onBox->setChecked(isPasteAfterPickOn(settings));
    keyBox->setCurrentIndex(storedPasteKey(settings) == PasteKey::ControlV ? 1 : 0);
}

} // namespace snipwell
