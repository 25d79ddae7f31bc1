// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/KeyParameters.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

namespace snipwell {

class SettingsStore;
class SyncService;

// The preferences' section "同步": the folder (chosen), the passphrase (set, which derives the
// key on a thread of its own and keeps only the key), this device's name, whether file lists
// are synced, the devices seen with their last record, and a status line. Without a running
// sync service it shows what the settings and key say.
class SyncSection final : public QWidget {
    Q_OBJECT

public:
    // `fresh` gives the key parameters of a folder set up first here (tests take quick ones).
    SyncSection(SettingsStore& settings, SyncService* service,
                std::optional<KeyParameters> fresh = std::nullopt, QWidget* parent = nullptr);
    ~SyncSection() override;

    // Asks the user for a folder; QFileDialog unless a test replaces it.
    std::function<QString()> pickFolder;

    QLineEdit* folderField() const { return folder; }
    QPushButton* chooseButton() const { return choose; }
    QLineEdit* passphraseField() const { return passphrase; }
    QPushButton* passphraseButton() const { return setPassphrase; }
    QLineEdit* deviceNameField() const { return deviceName; }
    QCheckBox* fileListsSwitch() const { return fileLists; }
    QLabel* devicesLabel() const { return devices; }
    QLabel* statusLabel() const { return status; }

    // Shows the settings and the service's news as they are now.
    void showCurrent();

private:
    void chooseFolder();
    void applyPassphrase();
    void keyDerived(int outcome, const QString& folderPath);

    SettingsStore& settings;
    QPointer<SyncService> service;
    std::optional<KeyParameters> fresh;
    QString chosenFolder;
    std::unique_ptr<QThread> deriving;
    std::uint64_t observer = 0;
    QLineEdit* folder = nullptr;
    QPushButton* choose = nullptr;
    QLineEdit* passphrase = nullptr;
    QPushButton* setPassphrase = nullptr;
    QLineEdit* deviceName = nullptr;
    QCheckBox* fileLists = nullptr;
    QLabel* devices = nullptr;
    QLabel* status = nullptr;
};

} // namespace snipwell
