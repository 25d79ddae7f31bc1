// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace snipwell {

struct TrayMessage {
    std::string title;
    std::string body;
};

// Short messages to the user from the tray item (a balloon or a desktop notification). They
// wait for no answer; without a tray they are not shown, and the log holds the same news.
class TrayNotifier {
public:
    virtual ~TrayNotifier() = default;
    virtual void showMessage(const TrayMessage& message) = 0;
};

} // namespace snipwell
