// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SyncCommands.h"

#include "platform/SettingsStore.h"
#include "platform/system/Environment.h"
#include "preferences/SyncStatusText.h"
#include "settings/Preferences.h"
#include "sync/StoreSyncedHistory.h"
#include "sync/SyncPaths.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <filesystem>

namespace snipwell::SyncCommands {

namespace {

constexpr int failureStatus = 1;

// These are free functions without a QObject's tr(), so the translation context is given by hand;
// entries under another context would not be found.
QString tr(const char* text) {
    return QCoreApplication::translate("snipwell::SyncCommands", text);
}

void print(std::FILE* stream, const QString& text) {
    std::fputs((text + u'\n').toLocal8Bit().constData(), stream);
}

// The first line of the file, without its line end; nothing when it cannot be read.
std::optional<std::string> readPassphrase(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty first line, or an empty file, gives an empty passphrase rather than nothing; only a
    // failed open gives nothing.
    QByteArray line = file.readLine();
    // Strips whatever run of line ends closes the line, so "secret\r\n" becomes "secret"; trailing
    // spaces stay part of the passphrase.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line.toStdString();
}

// Empty when there is no user data home, which printStatus takes as no database to list devices
// from.
std::string historyDatabase() {
    const auto home = userDataHome();
    return home ? *home + "/Snipwell/snipwell.sqlite3" : std::string();
}

} // namespace

int setUp(SettingsStore& settings, const QString& folder, const QString& passphraseFile) {
    if (folder.isEmpty()) {
        // Cleared before the key file goes, because that removal is what a running program
        // notices. With no key file there, remove just returns false.
        settings.setString(Preferences::syncFolder, "");
        // The running program hears of it through the key's folder.
        if (const auto keyFile = syncKeyFile())
            std::filesystem::remove(*keyFile);
        print(stdout, SyncStatusText::condition(SyncCondition::Off));
        return 0;
    }
    // Read only past the empty-folder branch, so turning the sync off needs no passphrase file.
    const auto passphrase = readPassphrase(passphraseFile);
    if (!passphrase) {
        print(stderr,
              QStringLiteral("snipwell: ") + tr("无法读取密码文件：%1").arg(passphraseFile));
        return failureStatus;
    }
    const SyncSetupOutcome outcome = setUpSync(settings, folder.toStdString(), *passphrase);
    if (outcome != SyncSetupOutcome::Done) {
        print(stderr, QStringLiteral("snipwell: ") + SyncStatusText::setupOutcome(outcome));
        return failureStatus;
    }
    print(stdout, SyncStatusText::setupOutcome(outcome));
    return 0;
}

int printStatus(const SettingsStore& settings) {
    const SyncConfiguration sync = readSyncConfiguration(settings);
    print(stdout, tr("同步文件夹：%1").arg(QString::fromStdString(sync.folder)));
    const QString id = sync.device ? QString::fromStdString(sync.device->hex()) : QString();
    // Both values go into one arg call, which substitutes in a single pass: a device named "%2" is
    // printed as it stands.
    print(stdout, tr("本设备：%1（%2）").arg(QString::fromStdString(sync.deviceName), id));
    const std::string database = historyDatabase();
    std::error_code error;
    // With the error code, a path that cannot be examined counts as absent instead of throwing,
    // and the status line below is still printed.
    if (sync.device && !database.empty() && std::filesystem::exists(database, error)) {
        StoreSyncedHistory history(database, *sync.device, {});
        for (const auto& [device, seen] : history.devicesSeen())
            print(stdout,
                  tr("设备：%1（%2），最后记录：%3")
                      .arg(QString::fromStdString(seen.name), QString::fromStdString(device.hex()),
                           SyncStatusText::lastRecord(seen.lastRecordAt)));
    }
    print(stdout, tr("状态：%1").arg(SyncStatusText::condition(sync.condition)));
    // Zero whatever the condition is; a script has to read the printed text.
    return 0;
}

} // namespace snipwell::SyncCommands
