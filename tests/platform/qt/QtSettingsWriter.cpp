// SPDX-License-Identifier: GPL-3.0-or-later
// A separate program run by QtSettingsStoreTest: writes a fixed set of values into the
// settings file named by its argument and ends at once, without running destructors, so
// that the test reads back only what each write put on disk.
#include "platform/qt/QtSettingsStore.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    snipwell::QtSettingsStore settings(argv[1]);
    settings.setInteger("maxItemCount", 500);
    settings.setInteger("hotkeyKeyCode", -7);
    settings.setInteger("bigInteger", 9007199254740993);
    settings.setDouble("clipboardPollingInterval", 0.25);
    settings.setDouble("snipwellLastUpdateCheckAt", 1700000000.125);
    settings.setDouble("wholeDouble", 3.0);
    settings.setString("snipwellIgnoredUpdateVersion", "1.2.3");
    settings.setString("awkwardText", "a, b=c;\"\xc3\xa9\"\n@x [y] #z");
    settings.setObject("flag", true);
    std::_Exit(0);
}
