// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Utils/Log.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace snipwell::testing {

// Collects every log line written while it exists, instead of printing them. The lines may be
// read while other threads log: each read takes a copy under the capture's lock.
class LogCapture final {
public:
    LogCapture() {
        setLogSink([this](std::string_view line) {
            const std::lock_guard lock(mutex);
            captured.emplace_back(line);
        });
    }
    ~LogCapture() { setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines so far, oldest first.
    std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex);
        return captured;
    }
    // How many of the lines so far are `line`.
    std::ptrdiff_t count(std::string_view line) const {
        const std::lock_guard lock(mutex);
        return std::count(captured.begin(), captured.end(), line);
    }
    void clear() {
        const std::lock_guard lock(mutex);
        captured.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> captured;
};

} // namespace snipwell::testing
