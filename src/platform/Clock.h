// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace snipwell {

// Wall-clock time, injected so that tests can fix it.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00 UTC, with fractions.
    virtual double now() const = 0;
};

// The system's real-time clock.
class SystemClock final : public Clock {
public:
    double now() const override;
};

} // namespace snipwell
