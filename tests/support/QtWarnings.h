// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace snipwell::testing {

// Makes every warning Qt prints (a timer stopped from another thread, an object deleted off its
// thread, a connection to a missing signal) fail the test that is running, or the test program
// when it comes outside any test. The message is still printed as usual. Installed first thing
// in a test main, before the application object.
void failOnQtWarnings();

// Makes a failed check of QTest's (QCOMPARE, QTRY_VERIFY...), which GoogleTest does not see and
// which ends the test function where it fails, fail the test. After InitGoogleTest.
void failOnQTestChecks();

// The exit status of a test main: `status` (RUN_ALL_TESTS()'s), or a failure when Qt warned
// outside any test (at start, at exit).
int exitStatusWithQtWarnings(int status);

} // namespace snipwell::testing
