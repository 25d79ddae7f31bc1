// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/session/PairedClipboardSource.h"

namespace snipwell {

// Joins two clipboard sources by giving each its own wrapper around one shared handler. A wrapper
// copies the change, replaces its sequence number, marks the channel and passes it on with the
// reader untouched.
PairedClipboardSource::PairedClipboardSource(std::unique_ptr<ClipboardSource> main,
                                             std::unique_ptr<ClipboardSource> xwayland)
    : main(std::move(main)), xwayland(std::move(xwayland)) {}

PairedClipboardSource::~PairedClipboardSource() {
    stop();
}

void PairedClipboardSource::start(ChangeHandler changeHandler) {
    // Stored before either source starts, since a report may arrive at once.
    handler = std::move(changeHandler);
    main->start(through(ClipboardChannel::Main));
    xwayland->start(through(ClipboardChannel::XWayland));
}

void PairedClipboardSource::stop() {
    xwayland->stop();
    main->stop();
}

void PairedClipboardSource::setOwnWindowActive(bool active) {
    main->setOwnWindowActive(active);
    xwayland->setOwnWindowActive(active);
}

ClipboardSource::ChangeHandler PairedClipboardSource::through(ClipboardChannel channel) {
    return [this, channel](const ClipboardChange& change, ClipboardReader& reader) {
        // Held through the handler call as well, so that reports arrive in the order of their
        // numbers.
        const std::lock_guard lock(reporting);
        ClipboardChange numbered = change;
        numbered.sequence = ++sequence;
        numbered.channel = channel;
        if (handler)
            handler(numbered, reader);
    };
}

} // namespace snipwell
