#pragma once

#include <string>

namespace snipwell {

// Lowers the calling process to the least CPU priority there is: niceness 19 and Linux's
// SCHED_IDLE policy, under which it runs only when nothing else wants the processor. For a
// short-lived helper that works for the program in the background. The text of what could not
// be done (both are tried); empty when both were set.
std::string enterIdlePriority();

} // namespace snipwell
