// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace snipwell {

// The user-visible name of the application that is active right now.
class FrontmostApplication {
public:
    virtual ~FrontmostApplication() = default;
    // The empty text when no application is active or its name cannot be read.
    virtual std::string frontmostApplicationName() const = 0;
};

} // namespace snipwell
