// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Utils/Log.h"

#include <string>
#include <string_view>
#include <vector>

namespace snipwell::testing {

// Collects every log line written while it exists, instead of printing them.
class LogCapture final {
public:
    LogCapture() {
        setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};

} // namespace snipwell::testing
