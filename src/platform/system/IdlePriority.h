// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace snipwell {

// The limits a short-lived helper, or a thread, that works for the program in the background puts
// on itself.

// Lowers the calling process to the least CPU priority there is: niceness 19 and Linux's
// SCHED_IDLE policy, under which it runs only when nothing else wants the processor. The text of
// what could not be done (both are tried); empty when both were set.
std::string enterIdlePriority();

// The same for the calling thread alone, the other threads of the process keeping theirs, and
// the idle class of disk input and output besides: for work in the background of the program
// itself, which then reads only when no one else waits for the disk. The text of what could not
// be done; empty when all three were set.
std::string enterIdleThreadPriority();

// Ends the calling process once it has used `seconds` of processor time (SIGXCPU, and SIGKILL
// five seconds of it later): a bound on work without end that counts what the work took, not
// how long it waited behind everyone else at idle priority. The text of a failure; empty when
// set.
std::string limitProcessorTime(int seconds);

} // namespace snipwell
