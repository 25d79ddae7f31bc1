// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/IdlePriority.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace snipwell {

std::string enterIdlePriority() {
    std::string failures;
    if (setpriority(PRIO_PROCESS, 0, 19) != 0)
        failures += std::string("setpriority: ") + std::strerror(errno);
    sched_param parameter{};
    parameter.sched_priority = 0;
    if (sched_setscheduler(0, SCHED_IDLE, &parameter) != 0)
        failures += (failures.empty() ? "" : "; ") + std::string("sched_setscheduler: ") +
                    std::strerror(errno);
    return failures;
}

std::string enterIdleThreadPriority() {
    // Linux keeps the niceness, the scheduling policy and the disk class per thread; each is
    // named here by the thread's own id.
    const auto thread = static_cast<id_t>(::gettid());
    std::string failures;
    const auto fail = [&failures](const char* what) {
        failures +=
            (failures.empty() ? "" : "; ") + std::string(what) + ": " + std::strerror(errno);
    };
    if (setpriority(PRIO_PROCESS, thread, 19) != 0)
        fail("setpriority");
    sched_param parameter{};
    parameter.sched_priority = 0;
    if (sched_setscheduler(static_cast<pid_t>(thread), SCHED_IDLE, &parameter) != 0)
        fail("sched_setscheduler");
    // IOPRIO_WHO_PROCESS names one thread; the idle class (3) has no levels.
    constexpr int whoProcess = 1;
    constexpr int idleClass = 3;
    constexpr int classShift = 13;
    if (::syscall(SYS_ioprio_set, whoProcess, thread, idleClass << classShift) != 0)
        fail("ioprio_set");
    return failures;
}

std::string limitProcessorTime(int seconds) {
    const rlimit limit{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds) + 5};
    if (setrlimit(RLIMIT_CPU, &limit) != 0)
        return std::string("setrlimit: ") + std::strerror(errno);
    return {};
}

} // namespace snipwell
