// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/IdlePriority.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/resource.h>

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

std::string limitProcessorTime(int seconds) {
    const rlimit limit{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds) + 5};
    if (setrlimit(RLIMIT_CPU, &limit) != 0)
        return std::string("setrlimit: ") + std::strerror(errno);
    return {};
}

} // namespace snipwell
