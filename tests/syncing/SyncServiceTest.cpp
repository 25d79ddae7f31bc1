// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncing/SyncService.h"
#include "Utils/SHA256Helper.h"
#include "capture/CaptureWorker.h"
#include "fakes/FakeClock.h"
#include "fakes/InMemorySettingsStore.h"
#include "fakes/InMemorySyncedHistory.h"
#include "settings/Preferences.h"
#include "store/ClipboardStore.h"
#include "support/LogCapture.h"
#include "sync/JournalWriter.h"
#include "sync/KeySetup.h"
#include "sync/SyncFolderReader.h"
#include "sync/SyncSetup.h"
#include "syncing/SyncReaderThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace snipwell::testing {
namespace {

namespace fs = std::filesystem;

// Runs the sync service over a temporary home while a second journal writer plays another device
// by writing straight into the shared folder. Records that arrive go from that writer through the
// folder and the service into the store, which the tests read back with a store object of their
// own. The opposite way starts in the capture worker's queue and ends in a folder reader that
// stands for the other device. Arrival is asynchronous, so tests poll for it with eventually();
// changes of this device are waited for with waitUntilIdle().
constexpr const char* passphrase = "correct horse";

// Gives an equal id at each call, so the fixture's writer, the expected entry of devices() and the
// reader in the last test all stand for one device.
DeviceId otherDevice() {
    DeviceId id;
    id.bytes.fill(0xa1);
    return id;
}

// Polls, running the event loop, until `predicate` holds or five seconds pass.
template <typename Predicate> bool eventually(Predicate predicate) {
    QDeadlineTimer deadline(5000);
    while (!predicate()) {
        // The predicate is tried before the deadline is looked at, so one that already holds
        // succeeds without any wait.
        if (deadline.hasExpired())
            return false;
        // qWait processes events between two tries; a plain sleep would hold back whatever is
        // delivered through this thread's event loop.
        QTest::qWait(10);
    }
    return true;
}

// This device's program parts (settings, capture worker, sync service) over a temporary data
// home, configuration home and sync folder; another device writes its journal directly.
class SyncServiceTest : public ::testing::Test {
protected:
    SyncServiceTest() {
        fs::create_directories(folder());
        // Copied into a string, because the setenv below may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            oldConfigHome = old;
        // Has to come before the worker and the service are built, so that a lookup of the
        // variable from them lands in the temporary home. The last argument, 1, replaces a value
        // that is already set.
        setenv("XDG_CONFIG_HOME", (root() / "config").c_str(), 1);
        // The lowest costs libsodium accepts keep the derivation short, and the fixed salt gives
        // the same key in each run.
        KeyParameters quick;
        quick.opsLimit = crypto_pwhash_OPSLIMIT_MIN;
        quick.memLimit = crypto_pwhash_MEMLIMIT_MIN;
        quick.salt.fill(0x44);
        EXPECT_EQ(setUpSync(settings, folder().string(), passphrase, quick),
                  SyncSetupOutcome::Done);
        // Reads the parameters back from the folder instead of reusing `quick`, so setUpSync must
        // have written them first. The other device thus gets its key from the passphrase and the
        // folder alone.
        key = SyncKey::derive(passphrase, *readKeyParameters(folder().string()));
        worker = std::make_unique<CaptureWorker>(root().string(), settings, clock);
        worker->waitUntilIdle();
        const std::string data = (root() / "Snipwell").string();
        service = std::make_unique<SyncService>(
            settings, *worker,
            SyncService::Files{data + "/snipwell.sqlite3", data + "/images", data + "/thumbnails",
                               (root() / "config" / "Snipwell").string()},
            nullptr);
        // Set before start(), so that a change taken in right after the start is counted too.
        service->onHistoryChanged = [this] { ++historyChanges; };
        service->start();
        other = JournalWriter::open(folder().string(), otherDevice(), *key, {});
    }
    ~SyncServiceTest() override {
        // The service was given a reference to the worker, so it goes first. Both are gone before
        // the environment is put back and the members they refer to are destroyed.
        service.reset();
        worker.reset();
        if (oldConfigHome)
            setenv("XDG_CONFIG_HOME", oldConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    fs::path root() const { return fs::path(home.path().toStdString()); }
    fs::path folder() const { return root() / "shared"; }

    // A failed ASSERT leaves this helper but not the test that called it. Times are in
    // milliseconds: 1'700'000'001'000 is one second after the fake clock's start of
    // 1'700'000'000.0 seconds.
    void copyOnOther(const std::string& text, SyncTime at) {
        ASSERT_TRUE(other->appendCopy(RecordKind::NewEntry, sha256(text), {ContentType::Text, text},
                                      "editor", at));
    }
    // Opens a new store per call, so the result is what has reached the database and not what the
    // worker holds in memory. Tests expect the newest entry first.
    std::vector<std::string> history() {
        ClipboardStore reader(root().string(), settings, clock, IndexBuilding::ByCaller);
        std::vector<std::string> texts;
        for (const ClipboardItem& item : reader.fetchRecent(std::nullopt, 100))
            texts.push_back(item.content);
        return texts;
    }

    // Declared first and so destroyed last: the folder is deleted after the objects that have
    // files in it.
    QTemporaryDir home;
    std::optional<std::string> oldConfigHome;
    InMemorySettingsStore settings;
    FakeClock clock{1'700'000'000.0};
    std::optional<SyncKey> key;
    std::unique_ptr<CaptureWorker> worker;
    std::unique_ptr<SyncService> service;
    std::optional<JournalWriter> other;
    int historyChanges = 0;
    LogCapture log;
};

TEST_F(SyncServiceTest, AnotherDevicesRecordsAreTakenInWhenItsJournalChanges) {
    ASSERT_EQ(service->configuration().condition, SyncCondition::Ready);
    copyOnOther("first from A", 1'700'000'001'000);
    EXPECT_TRUE(eventually([&] { return history() == std::vector<std::string>{"first from A"}; }));
    // Polled apart from the history, since the row can be visible in the database before the
    // callback has run.
    EXPECT_TRUE(eventually([&] { return historyChanges == 1; }));
    // An append to the same segment wakes the reader too.
    copyOnOther("second from A", 1'700'000'002'000);
    EXPECT_TRUE(eventually([&] {
        return history() == std::vector<std::string>{"second from A", "first from A"};
    }));
    ASSERT_TRUE(eventually([&] { return service->devices().size() == 1; }));
    EXPECT_EQ(service->devices()[0].device, otherDevice());
}

TEST_F(SyncServiceTest, RecordsSealedWithAnotherPassphraseAreToldOnceAndTakeInNothing) {
    int told = 0;
    service->onRecordsDoNotOpen = [&told] { ++told; };
    DeviceId stranger;
    stranger.bytes.fill(0xc3);
    // Same salt and costs as the fixture's key, so the passphrase alone makes the two keys differ.
    const auto otherKey = SyncKey::derive("battery staple", *readKeyParameters(folder().string()));
    auto writer = JournalWriter::open(folder().string(), stranger, *otherKey, {});
    for (int n = 0; n < 5; ++n) {
        const std::string text = "sealed otherwise " + std::to_string(n);
        ASSERT_TRUE(writer->appendCopy(RecordKind::NewEntry, sha256(text),
                                       {ContentType::Text, text}, "editor", 1000 + n));
    }
    EXPECT_TRUE(eventually([&] { return service->recordsDoNotOpen(); }));
    // A record that does open, from a second device, shows that the five failures do not hold up
    // the others. Waiting for it also leaves time for a repeated report before `told` is compared
    // with 1.
    copyOnOther("after them", 1'700'000'003'000);
    EXPECT_TRUE(eventually([&] { return history() == std::vector<std::string>{"after them"}; }));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(log.count("[Sync] ERROR: Records of other devices in the sync folder keep failing to "
                        "open; their passphrase probably differs"),
              1);
}

TEST_F(SyncServiceTest, AFolderThatWasMissingStartsTheSyncWhenItArrives) {
    const fs::path away = root() / "away";
    fs::rename(folder(), away);
    // Writing the setting makes the service look at the folder now; the next line expects the new
    // condition without polling.
    settings.setString(Preferences::syncFolder, folder().string());
    ASSERT_EQ(service->configuration().condition, SyncCondition::FolderMissing);
    fs::rename(away, folder()); // the share is mounted
    // No setting is written after the folder returns, so the service has to notice it by itself.
    EXPECT_TRUE(
        eventually([&] { return service->configuration().condition == SyncCondition::Ready; }));
    copyOnOther("after the mount", 1'700'000'004'000);
    EXPECT_TRUE(
        eventually([&] { return history() == std::vector<std::string>{"after the mount"}; }));
}

TEST_F(SyncServiceTest, ThisMachinesLimitsApplyToTheEntriesThatArrive) {
    settings.setInteger(Preferences::maxItemCountKey, 2);
    // Entry 1 gets the time 1'700'000'001'000 and entry 4 gets 1'700'000'004'000, so a limit of 2
    // must leave entries 4 and 3.
    for (int n = 1; n <= 4; ++n)
        copyOnOther("from A " + std::to_string(n), 1'700'000'000'000 + n * 1000);
    // Asks for more than zero, not for four, because several records may be taken in as one
    // change.
    EXPECT_TRUE(eventually([&] { return historyChanges > 0; }));
    EXPECT_TRUE(eventually([&] {
        return history() == std::vector<std::string>{"from A 4", "from A 3"};
    }));
}

TEST_F(SyncServiceTest, ThisDevicesChangesGoToItsJournalAndNoneOnceTheSyncIsOff) {
    worker->enqueueChange([](ClipboardStore& store) { store.insertOrUpdate("from B", "term"); });
    worker->waitUntilIdle();
    InMemorySyncedHistory seenByA;
    // Carries the other device's id, so this device's journal is foreign to it and gets read.
    SyncFolderReader readerOfA(folder().string(), otherDevice(), *key, seenByA);
    readerOfA.catchUp();
    ASSERT_EQ(seenByA.shown().size(), 1U);
    EXPECT_EQ(seenByA.shown().begin()->second.content->data, "from B");

    settings.setString(Preferences::syncFolder, "");
    EXPECT_EQ(service->configuration().condition, SyncCondition::Off);
    worker->enqueueChange([](ClipboardStore& store) { store.insertOrUpdate("unsynced", "term"); });
    worker->waitUntilIdle();
    readerOfA.catchUp();
    // The same reader goes on from where it was, so a journalled second entry would have raised
    // the count to 2.
    EXPECT_EQ(seenByA.shown().size(), 1U);
}

} // namespace
} // namespace snipwell::testing
