// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace snipwell {

// The running program's remote: commands that other processes of the same user call by name
// (a second start, `snipwell --toggle`, a shortcut in the desktop's own keyboard settings).
// Commands take no arguments and return nothing; they run on the main thread.
class RemoteControl {
public:
    struct Command {
        std::string name;
        std::function<void()> run;
    };

    virtual ~RemoteControl() = default;

    // Offers the commands for as long as the object lives. False, after one log line, when
    // they cannot be offered (no session bus, or another process holds the name).
    virtual bool publish(std::vector<Command> commands) = 0;
};

// Whether a call may have the session bus start the program when it does not run (through the
// installed service file), or is meant only for a running one.
enum class RemoteStart { RunningOnly, StartsProgram };

// How a call to the running program's remote ended.
enum class RemoteCallResult {
    Done,
    NoBus,      // no session bus: nothing to reach a running program through
    NotRunning, // nobody offers the remote
    OtherUser,  // a process of another user owns the remote's name; nothing was sent to it
    NotStarted, // the bus was to start the program, which did not start or did not take the name
    Failed,     // the call reached it but ended in an error
};

} // namespace snipwell
