// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeFrontmostApplication.h"

namespace snipwell::testing {

// Counts const lookups too, which works because the counter is mutable.
std::string FakeFrontmostApplication::frontmostApplicationName() const {
    ++lookupCount;
    return name;
}

} // namespace snipwell::testing
