// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace snipwell {

// The limits a short-lived helper that works for the program in the background puts on itself.

// Lowers the calling process to the least CPU priority there is: niceness 19 and Linux's
// SCHED_IDLE policy, under which it runs only when nothing else wants the processor. The text of
// what could not be done (both are tried); empty when both were set.
std::string enterIdlePriority();

// Ends the calling process once it has used `seconds` of processor time (SIGXCPU, and SIGKILL
// five seconds of it later): a bound on work without end that counts what the work took, not
// how long it waited behind everyone else at idle priority. The text of a failure; empty when
// set.
std::string limitProcessorTime(int seconds);

} // namespace snipwell
