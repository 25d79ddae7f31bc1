// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeClipboardSource.h"

#include <algorithm>

namespace snipwell::testing {

namespace {

// Plays a clipboard by turning each offer into a change and a reader, which the handler uses
// before report() returns. The reader only refers to the offer and to the source's list of reads,
// so it must not outlive that call. An offer is reported at once or, from a polling source, waits
// for checkForChange(). Once one read has timed out, the later reads of the same change fail too,
// though they are still recorded.
class OfferReader final : public ClipboardReader {
public:
    OfferReader(const FakeClipboardSource::Offer& offer, std::vector<std::string>& reads)
        : offer(offer), reads(reads) {}

    std::optional<QByteArray> read(const std::string& target) override {
        reads.push_back(target);
        if (timedOut || offer.unanswered.count(target)) {
            timedOut = true;
            return std::nullopt;
        }
        const auto found = std::find_if(offer.targets.cbegin(), offer.targets.cend(),
                                        [&](const auto& entry) { return entry.first == target; });
        if (found == offer.targets.cend())
            return std::nullopt;
        return found->second;
    }

private:
    const FakeClipboardSource::Offer& offer;
    std::vector<std::string>& reads;
    bool timedOut = false;
};

} // namespace

void FakeClipboardSource::offer(Offer newOffer) {
    if (newOffer.selection == Selection::Primary && !watchesPrimary)
        return;
    // Counted even when nobody listens: after two offers before start(), the third is reported as
    // number 3.
    ++sequence;
    if (!handler)
        return;
    if (!reporting) {
        // Replaces an offer still waiting, so a check reports just the newest.
        waiting = std::move(newOffer);
        return;
    }
    report(newOffer);
}

void FakeClipboardSource::offerText(const std::string& text) {
    offer({{{"text/plain;charset=utf-8", QByteArray::fromStdString(text)}}});
}

void FakeClipboardSource::selectText(const std::string& text,
                                     std::optional<std::string> sourceApp) {
    offer({{{"UTF8_STRING", QByteArray::fromStdString(text)}},
           std::move(sourceApp),
           {},
           Selection::Primary});
}

void FakeClipboardSource::start(ChangeHandler newHandler) {
    // A second start keeps the first handler until stop() clears it.
    if (!handler)
        handler = std::move(newHandler);
}

void FakeClipboardSource::checkForChange() {
    ++checkCount;
    if (!handler || reporting || !waiting)
        return;
    const Offer newest = std::move(*waiting);
    // Cleared before the handler runs, so an offer made from inside it waits for the next check.
    waiting.reset();
    report(newest);
}

void FakeClipboardSource::report(const Offer& offer) {
    ClipboardChange change;
    change.sequence = sequence;
    for (const auto& [target, bytes] : offer.targets)
        change.targets.push_back(target);
    change.sourceApp = offer.sourceApp;
    change.selection = offer.selection;
    change.channel = offer.channel;
    readTargets.clear();
    OfferReader reader(offer, readTargets);
    handler(change, reader);
}

} // namespace snipwell::testing
