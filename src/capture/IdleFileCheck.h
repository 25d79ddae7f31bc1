// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/WholeFileCheck.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace snipwell {

class ClipboardStore;

// When the history file is read whole while the program runs.
struct IdleCheckOptions {
    // How long no copy and no change of the history comes before the check begins.
    std::chrono::milliseconds quietPeriod = std::chrono::minutes(1);
    // For tests: what WholeFileCheck calls while it reads.
    WholeFileCheck::Pace pace;
};

// Checks every page of the history file once per run, in the background, once the program is
// idle: a file closed cleanly has only its schema read at the open, so damage that came to it
// since (a disk's bit rot) would otherwise be found only by the operations that meet it. Not
// made when the open read every page already, nor while the search index is built (it is tried
// again after another quiet period then). A damaged file is moved aside by the store, which
// goes on in a new one. Lives on the capture worker's thread, beside the store it checks.
class IdleFileCheck final : public QObject {
public:
    // `store` gives the worker's store (or null without one); `movedAside` hears where a
    // damaged file went.
    IdleFileCheck(IdleCheckOptions options, std::function<ClipboardStore*()> store,
                  std::function<void(const std::string&)> movedAside, QObject* parent);
    ~IdleFileCheck() override;

    // A copy or a change of the history came: the quiet period begins again, unless the
    // check is under way already (copies are recorded meanwhile) or was made.
    void activity();
    // At quit: a check under way is stopped at once, and none begins.
    void stop();

private:
    void begin();
    // On this thread, once the check's thread has ended.
    void finish();
    void conclude(const WholeFileVerdict& verdict);

    const IdleCheckOptions options;
    const std::function<ClipboardStore*()> store;
    const std::function<void(const std::string&)> movedAside;
    // A child, so that it moves to the worker's thread with its owner.
    QTimer quiet{this};
    std::unique_ptr<WholeFileCheck> check;
    // What the check found, written on its thread just before it ends.
    std::mutex mutex;
    std::optional<WholeFileVerdict> verdict;
    bool done = false;
};

} // namespace snipwell
