// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/SodiumInit.h"

#include <sodium.h>

namespace snipwell {

bool sodiumReady() {
    // sodium_init is safe to call from several threads and again; a static keeps the result.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace snipwell
