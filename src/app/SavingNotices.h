#pragma once

#include "store/SavingHealth.h"

#include <string>

namespace snipwell {

class TrayNotifier;

// Tells the user through the tray what the store reports about saving: that copies are not
// being saved (and why), that they are again, and where a damaged database went.
class SavingNotices final {
public:
    // `notifier` must outlive this object.
    explicit SavingNotices(TrayNotifier& notifier) : notifier(notifier) {}

    void savingChanged(const SavingNotice& notice);
    void databaseMovedAside(const std::string& path);

private:
    TrayNotifier& notifier;
};

} // namespace snipwell
