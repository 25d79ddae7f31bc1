// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FrontmostApplication.h"
#include "platform/system/DesktopEntryNames.h"

#include <QByteArray>

#include <mutex>
#include <optional>
#include <string>

namespace snipwell {

// The application of the window that has the focus under sway, asked of sway's IPC socket (its
// tree): a native window's app_id, named through its desktop entry where one matches; for an
// X11 window, and when sway does not answer within a moment, the X11 answer. Data control names
// no copy's application, so this is how a native copy's source is told. From any thread.
class SwayFocusedApplication final : public FrontmostApplication {
public:
    // `x11` outlives this object.
    SwayFocusedApplication(std::string socketPath, const FrontmostApplication& x11);

    std::string frontmostApplicationName() const override;

    // The focused window's app_id in a tree as sway's GET_TREE gives it; the empty text when no
    // window has the focus; nothing when the focused window is an X11 one or the tree unreadable.
    static std::optional<std::string> focusedAppId(const QByteArray& tree);

private:
    std::optional<QByteArray> askForTree() const;

    std::string socketPath;
    const FrontmostApplication& x11;
    mutable std::mutex namesMutex;
    mutable DesktopEntryNames names;
};

} // namespace snipwell
