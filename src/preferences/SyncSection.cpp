// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/SyncSection.h"

#include "platform/SettingsStore.h"
#include "preferences/SyncStatusText.h"
#include "settings/Preferences.h"
#include "sync/SyncSetup.h"
#include "syncing/SyncService.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

namespace snipwell {

namespace {

// Builds the sync form and refreshes it through showCurrent whenever the settings or the service
// report news. A new key takes three steps: chooseFolder holds the pick in chosenFolder,
// applyPassphrase derives the key on a thread, and keyDerived, back on the widget's thread, stores
// the folder only on success. A non-null `deriving` marks the time between the last two.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

SyncSection::SyncSection(SettingsStore& settings, SyncService* service,
                         std::optional<KeyParameters> fresh, QWidget* parent)
    : QWidget(parent), settings(settings), service(service), fresh(std::move(fresh)) {
    // Runs only on a click, so `folder`, created below, exists by then; the dialog opens at the
    // folder shown.
    pickFolder = [this] {
        return QFileDialog::getExistingDirectory(this, tr("选择同步文件夹"), folder->text());
    };
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    folder = new QLineEdit(this);
    folder->setReadOnly(true);
    choose = new QPushButton(tr("选择…"), this);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(choose);
    form->addRow(tr("同步文件夹"), folderRow);

    passphrase = new QLineEdit(this);
    passphrase->setEchoMode(QLineEdit::Password);
    passphrase->setPlaceholderText(tr("每台设备使用同一个密码"));
    setPassphrase = new QPushButton(tr("设置密码"), this);
    auto* passphraseRow = new QHBoxLayout;
    passphraseRow->addWidget(passphrase, 1);
    passphraseRow->addWidget(setPassphrase);
    form->addRow(tr("同步密码"), passphraseRow);

    deviceName = new QLineEdit(this);
    form->addRow(tr("设备名称"), deviceName);
    fileLists = new QCheckBox(tr("同步复制的文件列表（路径指向本机的文件）"), this);
    form->addRow(QString(), fileLists);
    devices = new QLabel(this);
    devices->setWordWrap(true);
    form->addRow(tr("其他设备"), devices);
    status = new QLabel(this);
    status->setWordWrap(true);
    form->addRow(tr("状态"), status);
    auto* help = new QLabel(tr("历史通过一个由 Syncthing 等同步工具保持一致的文件夹在设备间同步，"
                               "内容全部加密；密码不会保存，只保存由它生成的密钥。"),
                            this);
    help->setWordWrap(true);
    form->addRow(QString(), help);

    connect(choose, &QPushButton::clicked, this, [this] { chooseFolder(); });
    connect(setPassphrase, &QPushButton::clicked, this, [this] { applyPassphrase(); });
    connect(passphrase, &QLineEdit::returnPressed, this, [this] { applyPassphrase(); });
    // Return emits this for an unchanged name too, so the comparison spares a write. An unset name
    // counts as empty, and " desk " is stored as "desk".
    connect(deviceName, &QLineEdit::editingFinished, this, [this] {
        const std::string name = deviceName->text().trimmed().toStdString();
        if (name != this->settings.string(Preferences::syncDeviceName).value_or(""))
            this->settings.setString(Preferences::syncDeviceName, name);
    });
    // showCurrent's setChecked also lands here. Comparing as on or off stops it from writing back
    // what it has just read: a stored 2 shows as on and stays 2.
    connect(fileLists, &QCheckBox::toggled, this, [this](bool on) {
        if ((this->settings.integer(Preferences::syncFileLists) != 0) != on)
            this->settings.setInteger(Preferences::syncFileLists, on ? 1 : 0);
    });
    observer = settings.addObserver([guarded = QPointer<SyncSection>(this)] {
        if (guarded)
            guarded->showCurrent();
    });
    if (service)
        service->observeStatus(this, [this] { showCurrent(); });
    showCurrent();
}

// A QThread must not be destroyed while it runs, so closing down waits for a derivation to end. A
// keyDerived call still queued then is dropped with this object.
SyncSection::~SyncSection() {
    settings.removeObserver(observer);
    if (deriving)
        deriving->wait();
}

// Safe to repeat at any moment: what the user has picked or is typing is left alone. `service`
// turns null when the service is destroyed, and the settings are then read directly.
void SyncSection::showCurrent() {
    const SyncConfiguration sync =
        service ? service->configuration() : readSyncConfiguration(settings);
    // A folder picked but not yet set up stays in the field instead of the configured one.
    if (chosenFolder.isEmpty())
        folder->setText(qs(sync.folder));
    if (!deviceName->hasFocus())
        deviceName->setText(qs(settings.string(Preferences::syncDeviceName).value_or("")));
    deviceName->setPlaceholderText(qs(defaultSyncDeviceName()));
    fileLists->setChecked(settings.integer(Preferences::syncFileLists) != 0);
    QStringList lines;
    if (service) {
        // A device without a name is listed by the first 8 hex digits of its id.
        for (const auto& device : service->devices())
            lines << tr("%1：%2").arg(device.seen.name.empty() ? qs(device.device.hex()).left(8)
                                                               : qs(device.seen.name),
                                      SyncStatusText::lastRecord(device.seen.lastRecordAt));
    }
    devices->setText(lines.isEmpty() ? tr("尚未见到其他设备") : lines.join(u'\n'));
    // During a derivation the progress text stays, whatever news arrives.
    if (!deriving)
        status->setText(
            SyncStatusText::condition(sync.condition, service && service->recordsDoNotOpen()));
}

// A cancelled dialog gives an empty path and changes nothing. A pick is not stored yet: the
// settings keep the old folder until a key for the new one has been derived.
void SyncSection::chooseFolder() {
    const QString picked = pickFolder ? pickFolder() : QString();
    if (picked.isEmpty())
        return;
    chosenFolder = picked;
    folder->setText(picked);
    status->setText(tr("输入同步密码后点“设置密码”。"));
    passphrase->setFocus();
}

void SyncSection::applyPassphrase() {
    // Without a new pick, the passphrase is for the folder already shown.
    const QString path = chosenFolder.isEmpty() ? folder->text() : chosenFolder;
    // Return in the passphrase field still arrives while the buttons are disabled, so this test is
    // what prevents a second thread.
    if (deriving || path.isEmpty())
        return;
    const std::string secret = passphrase->text().toStdString();
    setPassphrase->setEnabled(false);
    choose->setEnabled(false);
    status->setText(tr("正在由密码生成密钥…"));
    const QPointer<SyncSection> self(this);
    // The thread works on its own copies of the path, passphrase and parameters, and so reads no
    // widget or member while the window stays in use.
    deriving.reset(QThread::create([self, folderPath = path, secret, keys = fresh] {
        const auto outcome = deriveSyncKey(folderPath.toStdString(), secret, keys);
        // Widgets may be touched only on their own thread, so the outcome is queued to it.
        QMetaObject::invokeMethod(
            self,
            [self, outcome, folderPath] {
                if (self)
                    self->keyDerived(static_cast<int>(outcome), folderPath);
            },
            Qt::QueuedConnection);
    }));
    deriving->start();
}

void SyncSection::keyDerived(int outcome, const QString& folderPath) {
    // The queued call can arrive just before the thread has finished; waiting first makes the
    // deletion below valid. Resetting also lets showCurrent write the status line and
    // applyPassphrase start again.
    deriving->wait();
    deriving.reset();
    setPassphrase->setEnabled(true);
    choose->setEnabled(true);
    const auto result = static_cast<SyncSetupOutcome>(outcome);
    // A failure keeps the passphrase and the picked folder for another try. It returns without
    // showCurrent, which would replace the reason on the status line.
    if (result != SyncSetupOutcome::Done) {
        status->setText(SyncStatusText::setupOutcome(result));
        return;
    }
    passphrase->clear();
    // Cleared before the setting is written, so that a refresh shows the stored folder again.
    chosenFolder.clear();
    // The service takes a new key of the same folder up through its watcher of the key's
    // folder, a new folder through the setting.
    nameSyncFolder(settings, folderPath.toStdString());
    showCurrent();
}

} // namespace snipwell
