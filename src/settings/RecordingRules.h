// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <string>
#include <vector>

namespace snipwell {

// What becomes of one clipboard change before anything of it is read. Whatever the backend,
// the capture asks this once per change; a change that is not recorded is still consumed, so
// that it is never looked at again.
enum class CaptureVerdict { Record, Paused, Excluded };

// Paused while the "recordingPaused" setting is a non-zero number.
bool isRecordingPaused(const SettingsStore& settings);
void setRecordingPaused(SettingsStore& settings, bool paused);

// True while the "recordPrimarySelection" setting is a non-zero number.
bool recordsPrimarySelection(const SettingsStore& settings);
void setRecordsPrimarySelection(SettingsStore& settings, bool records);

// True unless the "readTextInImages" setting is stored as 0: on by default.
bool readsTextInImages(const SettingsStore& settings);
void setReadsTextInImages(SettingsStore& settings, bool reads);

// The excluded applications of the setting's text: one name per line, trimmed of spaces and
// tabs, empty lines left out.
std::vector<std::string> excludedApplicationNames(const std::string& text);

// True when `sourceApp` (a desktop entry name or a window class, as the cards show it) is one
// of the names, compared without regard to ASCII case. An unknown (empty) source is never
// excluded.
bool isExcludedApplication(const std::string& sourceApp, const std::vector<std::string>& names);

CaptureVerdict captureVerdict(const SettingsStore& settings, const std::string& sourceApp);

} // namespace snipwell
