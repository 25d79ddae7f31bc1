// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/SelectionEcho.h"

#include "Utils/SHA256Helper.h"

namespace snipwell {

// Remembers one capture and matches a new text against its hash, computing the new hash only once
// selection and time fit.
bool SelectionEcho::isEcho(Selection selection, const std::string& text, TimePoint now) const {
    return last && last->selection != selection && now - last->at <= moment &&
           !last->textHash.empty() && last->textHash == sha256(text);
}

void SelectionEcho::recorded(Selection selection, const std::optional<std::string>& text,
                             TimePoint now) {
    // The empty hash of files or an image never matches in isEcho().
    last = Capture{selection, text ? sha256(*text) : std::string(), now};
}

} // namespace snipwell
