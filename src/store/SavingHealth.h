// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>

namespace snipwell {

// Whether copies are being saved, told to the user once per cause and once more when saving
// works again, instead of a log line per lost copy. Two parts of a capture can fail on their
// own: the database row and the picture files; each part's next success clears its failure.
enum class SavingPart { Database, ImageFiles };

enum class SavingCause { DiskFull, NotWritable, FolderBroken, DatabaseBroken, Other };

struct SavingNotice {
    // True for "saving works again"; false for "copies are not being saved".
    bool isSaving = false;
    SavingCause cause = SavingCause::Other;
    // The system's own text of the failure ("No space left on device"); empty when saving.
    std::string reason;
};

// The cause of an errno value and of a SQLite result code (primary or extended).
SavingCause savingCauseOfErrno(int errorNumber);
SavingCause savingCauseOfSqlite(int resultCode);

// The state of both parts. Not thread-safe: one owner, the store that saves.
class SavingHealth final {
public:
    // The notice to give when this failure is the first of its cause; nothing when the user
    // already knows of that cause.
    std::optional<SavingNotice> failed(SavingPart part, SavingCause cause, std::string reason);
    // "Saving works again" when this success cleared the last failing part.
    std::optional<SavingNotice> succeeded(SavingPart part);

private:
    std::map<SavingPart, SavingCause> failing;
};

} // namespace snipwell
