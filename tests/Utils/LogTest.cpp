/*
 * Checks the text of log lines, both as a sink receives them and as they appear on standard
 * output.
 */
#include "Utils/Log.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using snipwell::Log;
using snipwell::testing::LogCapture;

TEST(Log, PrefixesEachLineWithItsComponent) {
    LogCapture capture;
    const Log log("ClipboardStore");
    log.error("Insert failed: disk I/O error");
    log.info("Migration add source_app: duplicate column name: source_app");
    log.continuation("  path: /tmp/x.png");
    // Errors carry a marker after the component and info lines do not; a continuation has no
    // prefix, its two leading spaces being part of the message.
    EXPECT_EQ(capture.lines, (std::vector<std::string>{
                                 "[ClipboardStore] ERROR: Insert failed: disk I/O error",
                                 "[ClipboardStore] Migration add source_app: duplicate column "
                                 "name: source_app",
                                 "  path: /tmp/x.png",
                             }));
}

TEST(Log, WritesToStandardOutputWithoutASink) {
    // No LogCapture exists here, so the line reaches standard output, now with its line end.
    testing::internal::CaptureStdout();
    Log("UpdateChecker").error("(manual=true):");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[UpdateChecker] ERROR: (manual=true):\n");
}
