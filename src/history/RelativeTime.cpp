// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/RelativeTime.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>
#include <utility>

namespace snipwell {

namespace {

constexpr double minute = 60;
constexpr double hour = 60 * minute;
constexpr double day = 24 * hour;
constexpr double week = 7 * day;
// Months and years are fixed lengths, not calendar ones: 360 days is still under a year and comes
// out as 12 months.
constexpr double month = 30 * day;
constexpr double year = 365 * day;

// The unit to phrase a distance of `seconds` in, and the length of that unit.
std::pair<URelativeDateTimeUnit, double> unitFor(double seconds) {
    // The sign is dropped only to choose the unit; the caller divides the signed seconds. Each
    // limit below is exclusive, so exactly 60 seconds is already one minute.
    const double distance = std::fabs(seconds);
    if (distance < minute)
        return {UDAT_REL_UNIT_SECOND, 1};
    if (distance < hour)
        return {UDAT_REL_UNIT_MINUTE, minute};
    if (distance < day)
        return {UDAT_REL_UNIT_HOUR, hour};
    if (distance < week)
        return {UDAT_REL_UNIT_DAY, day};
    if (distance < month)
        return {UDAT_REL_UNIT_WEEK, week};
    if (distance < year)
        return {UDAT_REL_UNIT_MONTH, month};
    return {UDAT_REL_UNIT_YEAR, year};
}

} // namespace

std::string relativeTimeText(TimePoint date, TimePoint now, const std::string& localeId) {
    // Negative for a date before now, which the formatter phrases as past.
    const double seconds = std::chrono::duration<double>(date - now).count();
    const auto [unit, length] = unitFor(seconds);
    // A date 150 seconds back is -150 / 60 = -2.5, truncated to -2 minutes. Rounding down would
    // make it -3 and overstate the age.
    const double count = std::trunc(seconds / length);

    const icu::Locale locale =
        localeId.empty() ? icu::Locale::getDefault() : icu::Locale(localeId.c_str());
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(locale, nullptr, UDAT_STYLE_SHORT,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    // A failed construction leaves nothing usable to format with, so it ends here; the same status
    // is then reused for the formatting.
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString phrase;
    // trunc keeps the sign of a past distance below one unit (-0), which reads as "ago".
    formatter.formatNumeric(count, unit, phrase, status);
    if (U_FAILURE(status))
        return {};
    std::string text;
    // Appends to the string, which is why it starts out empty.
    phrase.toUTF8String(text);
    return text;
}

} // namespace snipwell
