// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/IdlePriority.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace snipwell;

namespace {

// Runs `body` in a child process and returns its wait status.
template <class Body> int inChild(Body body) {
    // The body runs in the child because its changes to priority and limits belong to the whole
    // process and would otherwise stay with the test runner.
    const pid_t child = fork();
    // _exit skips exit handlers and the flushing of buffers copied from the parent.
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

} // namespace

TEST(IdlePriority, TheHelperRunsAtNicenessNineteenUnderSchedIdle) {
    const int status = inChild([] {
        if (!enterIdlePriority().empty())
            return 1;
        // getpriority may return -1 as a real niceness, so errno is cleared first to tell a
        // failure apart.
        errno = 0;
        if (getpriority(PRIO_PROCESS, 0) != 19 || errno != 0)
            return 2;
        return sched_getscheduler(0) == SCHED_IDLE ? 0 : 3;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(IdlePriority, WorkWithoutEndIsEndedAfterItsProcessorTime) {
    const int status = inChild([] {
        if (!limitProcessorTime(1).empty())
            return 1;
        // volatile keeps the endless loop from being optimised away.
        volatile unsigned long spin = 0;
        while (true)
            spin = spin + 1;
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXCPU);
}
