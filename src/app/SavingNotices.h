// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/DatabaseFileWatch.h"
#include "store/SavingHealth.h"

#include <string>

namespace snipwell {

class TrayNotifier;

// Tells the user through the tray what the store reports about saving: that copies are not
// being saved (and why), that they are again, where a damaged database went, and that the
// database was removed or replaced while the program ran.
class SavingNotices final {
public:
    // `notifier` must outlive this object.
    explicit SavingNotices(TrayNotifier& notifier) : notifier(notifier) {}

    void savingChanged(const SavingNotice& notice);
    void databaseMovedAside(const std::string& path);
    // `found` is Removed or Replaced.
    void databaseFileChanged(DatabaseAtPath found);

private:
    TrayNotifier& notifier;
};

} // namespace snipwell
