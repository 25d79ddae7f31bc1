// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace snipwell {

// The MIME type under which password managers (KeePassXC, KDE's Plasma tools) mark a copy.
inline constexpr std::string_view passwordManagerHintType = "x-kde-passwordManagerHint";

// True when the bytes of a password manager's hint mark the copy as a secret: "secret" in any
// letter case, with white space around it and NUL bytes after it ignored, since writers end
// the value in a line feed or a C string's NUL.
bool isSecretPasswordManagerHint(std::string_view hint);

} // namespace snipwell
