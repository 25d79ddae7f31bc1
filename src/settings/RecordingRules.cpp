// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/RecordingRules.h"

#include "Utils/AsciiText.h"
#include "settings/Preferences.h"

#include <algorithm>

namespace snipwell {

// Reads and writes the recording switches and decides whether a clipboard change is recorded.
// captureVerdict combines the pause switch with the exclusion list, parsed by
// excludedApplicationNames and matched by isExcludedApplication. Nothing is cached, so each
// verdict follows the settings as they are at the call.
bool isRecordingPaused(const SettingsStore& settings) {
    return settings.integer(Preferences::recordingPaused) != 0;
}

void setRecordingPaused(SettingsStore& settings, bool paused) {
    settings.setInteger(Preferences::recordingPaused, paused ? 1 : 0);
}

bool recordsPrimarySelection(const SettingsStore& settings) {
    return settings.integer(Preferences::recordPrimarySelection) != 0;
}

void setRecordsPrimarySelection(SettingsStore& settings, bool records) {
    settings.setInteger(Preferences::recordPrimarySelection, records ? 1 : 0);
}

bool readsTextInImages(const SettingsStore& settings) {
    // Presence is asked first, because an unset key must count as on here, unlike the other
    // switches.
    return !settings.object(Preferences::readTextInImages) ||
           settings.integer(Preferences::readTextInImages) != 0;
}

void setReadsTextInImages(SettingsStore& settings, bool reads) {
    settings.setInteger(Preferences::readTextInImages, reads ? 1 : 0);
}

std::vector<std::string> excludedApplicationNames(const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // For "a\n\nb" (size 4), start goes 0, 2, 3, 5 and gives "a" and "b"; the empty middle line is
    // dropped.
    while (start <= text.size()) {
        // The last line has no line feed, and find returns npos. Without the min, end + 1 would
        // wrap to 0 and the loop would never end.
        const auto end = std::min(text.find('\n', start), text.size());
        if (std::string name(trimmedLine(text.substr(start, end - start))); !name.empty())
            names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

bool isExcludedApplication(const std::string& sourceApp, const std::vector<std::string>& names) {
    const std::string_view source = trimmedLine(sourceApp);
    if (source.empty())
        return false;
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return equalsIgnoringAsciiCase(name, source);
    });
}

// Pause is tested first, so an excluded application's copy during a pause gives Paused, and the
// list is not parsed.
CaptureVerdict captureVerdict(const SettingsStore& settings, const std::string& sourceApp) {
    if (isRecordingPaused(settings))
        return CaptureVerdict::Paused;
    const auto names =
        excludedApplicationNames(settings.string(Preferences::excludedApplications).value_or(""));
    if (isExcludedApplication(sourceApp, names))
        return CaptureVerdict::Excluded;
    return CaptureVerdict::Record;
}

} // namespace snipwell
