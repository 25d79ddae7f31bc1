// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FrontmostApplication.h"

namespace snipwell::testing {

// An active application whose name a test sets; counts the lookups.
class FakeFrontmostApplication final : public FrontmostApplication {
public:
    explicit FakeFrontmostApplication(std::string name = "Text Editor") : name(std::move(name)) {}

    std::string frontmostApplicationName() const override;
    void setName(std::string newName) { name = std::move(newName); }
    int lookups() const { return lookupCount; }

private:
    std::string name;
    mutable int lookupCount = 0;
};

} // namespace snipwell::testing
