// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TrayNotifier.h"

class QSystemTrayIcon;

namespace snipwell {

// Tray messages as warnings of the program's own tray icon, which must outlive this object.
class QtTrayNotifier final : public TrayNotifier {
public:
    explicit QtTrayNotifier(QSystemTrayIcon& icon) : icon(icon) {}
    void showMessage(const TrayMessage& message) override;

private:
    QSystemTrayIcon& icon;
};

} // namespace snipwell
