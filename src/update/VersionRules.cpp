// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/VersionRules.h"

#include "Utils/IntegerParse.h"
#include "platform/system/Environment.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace snipwell {

namespace {

// Empty components are kept: "" is one empty component, "1..2" three.
std::vector<std::int64_t> components(std::string_view version) {
    std::vector<std::int64_t> values;
    while (true) {
        const auto stop = version.find('.');
        // Without a further full stop, stop is npos and substr() takes the whole rest, so the last
        // component is stored before the loop returns.
        values.push_back(parseDecimalInteger(version.substr(0, stop)).value_or(0));
        if (stop == std::string_view::npos)
            return values;
        version.remove_prefix(stop + 1);
    }
}

} // namespace

bool isRemoteVersion(std::string_view remote, std::string_view newerThan) {
    const auto r = components(remote);
    const auto l = components(newerThan);
    const std::size_t count = std::max(r.size(), l.size());
    for (std::size_t i = 0; i < count; ++i) {
        // The shorter list is padded with zeros, so "1.2" equals "1.2.0", while "1.10" beats "1.9"
        // because 10 > 9.
        const std::int64_t a = i < r.size() ? r[i] : 0;
        const std::int64_t b = i < l.size() ? l[i] : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

std::string localVersionString() {
    return applicationShortVersion().value_or("0.0.0");
}

} // namespace snipwell
