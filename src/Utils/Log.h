// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>

namespace snipwell {

// One component's log: every line goes to standard output, prefixed with "[Component] ", in one
// write whatever thread logs. There are no levels and no log file; tests divert the lines with
// setLogSink().
class Log final {
public:
    constexpr explicit Log(std::string_view component) : component(component) {}

    // "[Component] text"
    void info(std::string_view text) const;
    // "[Component] ERROR: text"
    void error(std::string_view text) const;
    // A continuation line of a multi-line message, written as given ("  path: ...").
    void continuation(std::string_view text) const;

private:
    std::string_view component;
};

using LogSink = std::function<void(std::string_view line)>;

// Replaces standard output as the destination of every log line (without its newline).
// An empty sink restores standard output. The sink is called one line at a time, from the
// thread that logs, and never again once this returns; it must not log itself.
void setLogSink(LogSink sink);

} // namespace snipwell
