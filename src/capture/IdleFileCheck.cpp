// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/IdleFileCheck.h"

#include "Utils/Log.h"
#include "store/ClipboardStore.h"

namespace snipwell {

namespace {

// Waits for a quiet spell, has a WholeFileCheck read the history file on its own thread, and acts
// on the verdict back on this object's thread. activity() restarts a single-shot timer whose
// timeout runs begin(); the check's callback stores the verdict under the mutex and queues
// finish(), which ends the check and passes the verdict to conclude(). A set `check` means a check
// is under way, and `done` that none may begin any more.
constexpr Log log("ClipboardStore");

} // namespace

IdleFileCheck::IdleFileCheck(IdleCheckOptions options, std::function<ClipboardStore*()> store,
                             std::function<void(const std::string&)> movedAside, QObject* parent)
    : QObject(parent), options(std::move(options)), store(std::move(store)),
      movedAside(std::move(movedAside)) {
    quiet.setSingleShot(true);
    // The member, since the parameter of the same name has been moved from.
    quiet.setInterval(this->options.quietPeriod);
    QObject::connect(&quiet, &QTimer::timeout, this, [this] { begin(); });
}

IdleFileCheck::~IdleFileCheck() {
    // Its thread posts its verdict to this object, which must outlive it.
    check.reset();
}

void IdleFileCheck::activity() {
    if (!done && !check)
        quiet.start();
}

void IdleFileCheck::stop() {
    done = true;
    quiet.stop();
    // A verdict already stored is still concluded here; the finish() queued for it then finds no
    // check and returns.
    if (check)
        finish();
}

void IdleFileCheck::begin() {
    ClipboardStore* const checked = store ? store() : nullptr;
    // Without a store `done` stays false, so later activity can start the wait again.
    if (done || check || !checked)
        return;
    const std::string file = checked->databaseFile();
    if (file.empty() || checked->databaseCheckedWhole()) {
        done = true;
        return;
    }
    if (checked->searchIndexBuilding()) {
        quiet.start();
        return;
    }
    check = std::make_unique<WholeFileCheck>(
        file,
        [this](const WholeFileVerdict& found) {
            {
                const std::lock_guard lock(mutex);
                verdict = found;
            }
            // Queued, not called: finish() destroys the check, which must not happen on the
            // check's own thread.
            QMetaObject::invokeMethod(
                this, [this] { finish(); }, Qt::QueuedConnection);
        },
        options.pace);
}

void IdleFileCheck::finish() {
    // Once: a check ended at quit posted this too.
    if (!check)
        return;
    // Stops it when it is still under way.
    check.reset();
    done = true;
    std::optional<WholeFileVerdict> found;
    {
        const std::lock_guard lock(mutex);
        found = std::move(verdict);
    }
    if (found)
        conclude(*found);
}

void IdleFileCheck::conclude(const WholeFileVerdict& found) {
    using Outcome = WholeFileVerdict::Outcome;
    if (found.outcome == Outcome::Stopped)
        return log.info("The whole-file check at idle was stopped at quit.");
    if (found.outcome == Outcome::Sound)
        return log.info("The whole-file check at idle found no damage.");
    if (found.outcome == Outcome::NotMade)
        return log.info("The whole-file check at idle could not be made: " + found.reason);
    ClipboardStore* const checked = store ? store() : nullptr;
    if (!checked)
        return;
    if (const auto aside = checked->moveDamagedDatabaseAside(found.reason); aside && movedAside)
        movedAside(*aside);
}

} // namespace snipwell
