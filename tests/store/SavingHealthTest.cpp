// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SavingHealth.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace snipwell {
namespace {

// One step of a run: a failure of a part (with its cause) or a success, and the notice due.
struct Step {
    SavingPart part;
    std::optional<SavingCause> failure;
    // "" for no notice, "saving" for saving again, else the reason of a "not saved" notice.
    std::string notice;
};

TEST(SavingHealthTest, TheUserIsToldOncePerCauseAndOnceWhenSavingWorksAgain) {
    using Part = SavingPart;
    using Cause = SavingCause;
    const std::vector<std::vector<Step>> runs = {
        // Repeated failures of one cause: one notice, then one when a copy is saved again.
        {{Part::Database, Cause::DiskFull, "full 1"},
         {Part::Database, Cause::DiskFull, ""},
         {Part::Database, std::nullopt, "saving"},
         {Part::Database, std::nullopt, ""}},
        // The same cause in the other part is not news; a new cause is.
        {{Part::ImageFiles, Cause::DiskFull, "full 1"},
         {Part::Database, Cause::DiskFull, ""},
         {Part::ImageFiles, Cause::FolderBroken, "folder 3"},
         {Part::Database, std::nullopt, ""},
         {Part::ImageFiles, std::nullopt, "saving"}},
        // Text still saved while pictures fail is no "saving again" for the pictures.
        {{Part::ImageFiles, Cause::FolderBroken, "folder 1"},
         {Part::Database, std::nullopt, ""},
         {Part::ImageFiles, Cause::FolderBroken, ""}},
        // Successes alone say nothing.
        {{Part::Database, std::nullopt, ""}, {Part::ImageFiles, std::nullopt, ""}},
    };
    for (std::size_t run = 0; run < runs.size(); ++run) {
        SavingHealth health;
        for (std::size_t index = 0; index < runs[run].size(); ++index) {
            const Step& step = runs[run][index];
            const std::string reason = "reason " + std::to_string(index + 1);
            const auto notice = step.failure ? health.failed(step.part, *step.failure, reason)
                                             : health.succeeded(step.part);
            const std::string told = !notice ? "" : notice->isSaving ? "saving" : notice->reason;
            const std::string expected =
                step.notice.empty() || step.notice == "saving"
                    ? step.notice
                    : "reason " + step.notice.substr(step.notice.rfind(' ') + 1);
            EXPECT_EQ(told, expected) << "run " << run << ", step " << index;
        }
    }
}

TEST(SavingHealthTest, SystemAndSqliteErrorsNameTheirCause) {
    EXPECT_EQ(savingCauseOfErrno(ENOSPC), SavingCause::DiskFull);
    EXPECT_EQ(savingCauseOfErrno(EDQUOT), SavingCause::DiskFull);
    EXPECT_EQ(savingCauseOfErrno(EROFS), SavingCause::NotWritable);
    EXPECT_EQ(savingCauseOfErrno(EACCES), SavingCause::NotWritable);
    EXPECT_EQ(savingCauseOfErrno(ENOTDIR), SavingCause::FolderBroken);
    EXPECT_EQ(savingCauseOfErrno(ELOOP), SavingCause::FolderBroken);
    EXPECT_EQ(savingCauseOfErrno(EIO), SavingCause::Other);
    EXPECT_EQ(savingCauseOfSqlite(SQLITE_FULL), SavingCause::DiskFull);
    EXPECT_EQ(savingCauseOfSqlite(SQLITE_IOERR_WRITE), SavingCause::Other);
    EXPECT_EQ(savingCauseOfSqlite(SQLITE_READONLY_DIRECTORY), SavingCause::NotWritable);
    EXPECT_EQ(savingCauseOfSqlite(SQLITE_CANTOPEN), SavingCause::NotWritable);
    EXPECT_EQ(savingCauseOfSqlite(SQLITE_NOTADB), SavingCause::DatabaseBroken);
}

} // namespace
} // namespace snipwell
