// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/wayland/DataControlPrimarySelection.h"
#include "platform/wayland/DataControlStartState.h"
#include "platform/wayland/OfferWriter.h"
#include "platform/wayland/WaylandDataControlSource.h"

#include <wayland-client.h>
#include <wlr-data-control-unstable-v1-client-protocol.h>

#include <deque>
#include <functional>
#include <map>

namespace snipwell {

// The data-control source's side on its capture thread, in a header of its own for the source's
// file alone. The Wayland connection's globals, the offers being introduced, the changes not yet
// reported and our own offers. On the capture thread only, after the constructor's first round
// trip.
class WaylandDataControlSource::Session final : public ClipboardReader {
public:
    // The session's primary selection member keeps a reference to an atomic flag like ownActive,
    // which has to outlive that member.
    Session(wl_display* display, std::size_t largestRead, const std::atomic<bool>& ownActive);
    ~Session() override;

    // Both globals are needed, as a data control device is requested from the manager for a seat.
    bool isAvailable() const { return manager && seat; }
    // Needs a bound manager, so isAvailable() has to be true before this is asked. Version 2 of
    // the protocol brought the primary selection.
    bool offersPrimary() const { return zwlr_data_control_manager_v1_get_version(manager) >= 2; }
    void bindDevice(ChangeHandler changeHandler);
    bool dispatchAndReport(int wake, bool watchPrimary,
                           const std::function<std::vector<OfferedTypes>()>& takeOffers);
    void setSelection(OfferedTypes types);
    // The call names a type but no offer, so which offer it concerns has to come from the
    // session's own state.
    std::optional<QByteArray> read(const std::string& target) override;

private:
    struct PendingChange {
        zwlr_data_control_offer_v1* offer = nullptr;
        std::vector<std::string> targets;
    };
    // One of the program's own offers: the protocol object together with the content it promises,
    // and a pointer back to the session.
    struct OwnSource {
        Session* session = nullptr;
        zwlr_data_control_source_v1* source = nullptr;
        OfferedTypes types;
    };

    // These handlers are static because libwayland calls plain C function pointers; the object
    // they work for comes in through data.
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    // Does nothing, so the removal of a global leaves the session's pointers as they are.
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}
    static void dataOffer(void* data, zwlr_data_control_device_v1*,
                          zwlr_data_control_offer_v1* offer);
    // A null offer means that the clipboard is now empty.
    static void selection(void* data, zwlr_data_control_device_v1*,
                          zwlr_data_control_offer_v1* offer);
    static void finished(void* data, zwlr_data_control_device_v1*);
    static void primarySelection(void* data, zwlr_data_control_device_v1*,
                                 zwlr_data_control_offer_v1* offer);
    static void offerType(void* data, zwlr_data_control_offer_v1* offer, const char* mimeType);
    // A reader asks for one type of our offer and waits at the other end of fd. It sees the end of
    // the data only when this side has closed the descriptor.
    static void send(void* data, zwlr_data_control_source_v1*, const char* mimeType, int fd);
    // The compositor sends this when a source is no longer the selection, for example after
    // another program has copied something.
    static void cancelled(void* data, zwlr_data_control_source_v1* source);
    // The compositor handles requests in order, so when it answers a sync, the events caused by
    // earlier requests have already been sent.
    static void startAnswered(void* data, wl_callback* callback, std::uint32_t);

    void reportPending();
    void report(PendingChange change, Selection selection);
    std::vector<std::string> takeTargets(zwlr_data_control_offer_v1* offer);
    void discardOffer(zwlr_data_control_offer_v1* offer);

    wl_display* display;
    std::size_t largestRead;
    wl_registry* registry = nullptr;
    // The seat, the manager and the device start as null, which is what isAvailable() relies on
    // for the first two.
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    zwlr_data_control_device_v1* device = nullptr;
    ChangeHandler handler;
    // The types of an offer arrive one event at a time, before the event that makes it a
    // selection, so they are gathered here under the offer's pointer.
    std::map<zwlr_data_control_offer_v1*, std::vector<std::string>> introducedOffers;
    std::deque<PendingChange> pending;
    // Held through unique_ptr so that the address of an OwnSource stays the same when the vector
    // grows or shrinks around it.
    std::vector<std::unique_ptr<OwnSource>> ownSources;
    OfferWriter writer;
    DataControlStartState startState;
    wl_callback* startSync = nullptr;
    DataControlPrimarySelection primary;
    bool deviceFinished = false;
    std::uint64_t sequence = 0;
    // The change being reported.
    zwlr_data_control_offer_v1* current = nullptr;
    Selection currentSelection = Selection::Clipboard;
    bool abandoned = false;
};

} // namespace snipwell
