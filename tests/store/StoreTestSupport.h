// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fakes/FakeClock.h"
#include "fakes/InMemorySettingsStore.h"
#include "store/ClipboardStore.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace snipwell::testing {

// A private data home per test, with the settings and clock the store reads.
class StoreTest : public ::testing::Test {
protected:
    StoreTest();
    ~StoreTest() override;

    ClipboardStore& openStore(IndexBuilding building = IndexBuilding::InBackground,
                              std::chrono::milliseconds lockWait = defaultLockWait);
    void closeStore() { store.reset(); }

    std::string dataFolder() const { return base + "/Snipwell"; }
    std::string databaseFile() const { return dataFolder() + "/snipwell.sqlite3"; }

    // Runs SQL on a second connection to the database file; each row as its column texts
    // ("NULL" for a null).
    std::vector<std::vector<std::string>> query(const std::string& sql) const;
    void execute(const std::string& sql) const;
    std::string scalar(const std::string& sql) const;

    // Makes the next statement of that kind on the table fail with "refused".
    void refuse(const std::string& operation) const;

    std::string base;
    InMemorySettingsStore settings;
    FakeClock clock{1'700'000'000.0};
    std::unique_ptr<ClipboardStore> store;
};

std::vector<std::string> previewsOf(const std::vector<ClipboardItem>& items);
std::int64_t secondsOf(TimePoint time);

} // namespace snipwell::testing
