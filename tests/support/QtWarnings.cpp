// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/QtWarnings.h"

#include <QString>
#include <QTest>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>

namespace snipwell::testing {

namespace {

QtMessageHandler printMessage = nullptr;
std::atomic<int> warningsOutsideTests = 0;

// Warnings Qt gives about the test environment itself, never about what the code under test
// does; each is matched by its start.
constexpr std::array environmentNoise = {
    // Test runs (and ctest's discovery of the tests) have no login session; Qt then falls back
    // to a runtime folder of its own, which the tests never rely on.
    "QStandardPaths: XDG_RUNTIME_DIR not set",
    // Qt's offscreen platform, which the widget tests run on, has no window manager to raise a
    // window, pass it size hints or grab the keyboard for it; the program's platforms have.
    "This plugin does not support raise()",
    "This plugin does not support propagateSizeHints()",
    "This plugin does not support grabbing the keyboard",
};

bool isEnvironmentNoise(const QString& message) {
    for (const char* noise : environmentNoise) {
        if (message.startsWith(QLatin1String(noise)))
            return true;
    }
    return false;
}

void failOnWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    printMessage(type, context, message);
    if (type == QtDebugMsg || type == QtInfoMsg || isEnvironmentNoise(message))
        return;
    if (::testing::UnitTest::GetInstance()->current_test_info()) {
        ADD_FAILURE() << "Qt warned: " << message.toStdString();
        return;
    }
    ++warningsOutsideTests;
}

// QTest's checks (QCOMPARE, QVERIFY, the QTRY_ ones) report to QTest's log, which a GoogleTest
// run never reads, and return from the test function where they fail: the test would pass.
// QTest keeps that a check failed, so a test in which one did fails here.
class QTestCheckFailures final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        failedBefore = QTest::currentTestFailed();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (!failedBefore && QTest::currentTestFailed())
            ADD_FAILURE() << "A check of QTest failed (QCOMPARE, QVERIFY, QTRY_...) and ended the "
                             "test there; use GoogleTest's assertions (with QTest::qWaitFor)";
    }

    bool failedBefore = false;
};

} // namespace

void failOnQTestChecks() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new QTestCheckFailures);
}

void failOnQtWarnings() {
    printMessage = qInstallMessageHandler(failOnWarning);
}

int exitStatusWithQtWarnings(int status) {
    if (const int count = warningsOutsideTests.load()) {
        std::fprintf(stderr, "Qt warned %d time(s) outside any test; the run fails.\n", count);
        return status == 0 ? 1 : status;
    }
    return status;
}

} // namespace snipwell::testing
