// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/RecordingRules.h"
#include "fakes/InMemorySettingsStore.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

using namespace snipwell;

// Covers the rules that decide whether a copy is recorded. The user's text is split into
// application names, a copy's source is matched against them, and the verdict combines that match
// with the pause switch.
TEST(RecordingRules, ExcludedNamesAreTrimmedLinesMatchedWithoutAsciiCase) {
    // The carriage return before the first line break is trimmed like other white space, and blank
    // lines give no name, so five line breaks leave three names.
    const auto names = excludedApplicationNames("  KeePassXC \r\n\n\tBitwarden\n  \nfirefox");
    EXPECT_EQ(names, (std::vector<std::string>{"KeePassXC", "Bitwarden", "firefox"}));
    EXPECT_TRUE(excludedApplicationNames("").empty());

    struct Case {
        const char* source;
        bool excluded;
    };
    // The source is trimmed too, and the whole name must match: "KeePass" and "KeePassXC Browser"
    // do not match "KeePassXC".
    for (const Case& c : {Case{"KeePassXC", true}, Case{"keepassxc", true}, Case{"Firefox", true},
                          Case{" Bitwarden ", true}, Case{"KeePass", false},
                          Case{"KeePassXC Browser", false}, Case{"", false}, Case{"  ", false}})
        EXPECT_EQ(isExcludedApplication(c.source, names), c.excluded) << c.source;
}

TEST(RecordingRules, PauseWinsOverExclusionAndBothFollowTheSettings) {
    snipwell::testing::InMemorySettingsStore settings;
    EXPECT_EQ(captureVerdict(settings, "Editor"), CaptureVerdict::Record) << "empty by default";
    settings.setString(Preferences::excludedApplications, "Editor\nTerminal");
    EXPECT_EQ(captureVerdict(settings, "Editor"), CaptureVerdict::Excluded);
    EXPECT_EQ(captureVerdict(settings, "Viewer"), CaptureVerdict::Record);

    setRecordingPaused(settings, true);
    EXPECT_TRUE(isRecordingPaused(settings));
    EXPECT_EQ(captureVerdict(settings, "Viewer"), CaptureVerdict::Paused);
    // Editor is still on the excluded list here, so this case shows that the pause is what gets
    // reported.
    EXPECT_EQ(captureVerdict(settings, "Editor"), CaptureVerdict::Paused);
    setRecordingPaused(settings, false);
    EXPECT_EQ(captureVerdict(settings, "Viewer"), CaptureVerdict::Record);

    // A value written by hand into the settings file comes back as text.
    settings.setString(Preferences::recordingPaused, "1");
    EXPECT_TRUE(isRecordingPaused(settings));
    settings.setString(Preferences::recordingPaused, "0");
    EXPECT_FALSE(isRecordingPaused(settings));
}
