// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/Translations.h"
#include "support/QtWarnings.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Widget tests run on Qt's offscreen platform. Test discovery starts the binary without the
// per-test environment, so the platform is chosen here when the caller has not chosen one.
// They run in Chinese, whatever the machine's locale: the program's texts as written, Qt's
// Chinese translation and ICU's Chinese phrases. A warning of Qt fails the test.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    snipwell::testing::failOnQtWarnings();
    int status = 0;
    {
        QApplication app(argc, argv);
        const snipwell::Translations chinese(snipwell::Language::Chinese, {});
        testing::InitGoogleTest(&argc, argv);
        snipwell::testing::failOnQTestChecks();
        status = RUN_ALL_TESTS();
    }
    // The application's own end may warn too (objects left on a thread, timers still running).
    return snipwell::testing::exitStatusWithQtWarnings(status);
}
