// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/QtWarnings.h"

#include <gtest/gtest.h>

// The GoogleTest main of the unit tests without a Qt application: Qt classes they use (strings,
// settings, images) still warn through Qt's message handler, and a warning fails the test.
int main(int argc, char** argv) {
    snipwell::testing::failOnQtWarnings();
    testing::InitGoogleTest(&argc, argv);
    snipwell::testing::failOnQTestChecks();
    return snipwell::testing::exitStatusWithQtWarnings(RUN_ALL_TESTS());
}
