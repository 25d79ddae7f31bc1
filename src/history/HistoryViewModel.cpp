// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryViewModel.h"

#include "Utils/Log.h"
#include "history/EntryCopy.h"
#include "history/SearchWorker.h"
#include "store/ClipboardStore.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace snipwell {

namespace {

// The store's own connection read as the window reads the history.
class StoreReading final : public HistoryReading {
public:
    explicit StoreReading(ClipboardStore& store) : store(store) {}

    std::vector<ClipboardItem> fetchRecent(const std::optional<std::string>& searchQuery,
                                           long limit) override {
        return store.fetchRecent(searchQuery, limit);
    }
    std::optional<std::string> fullContent(std::int64_t id) override {
        return store.fullContent(id);
    }
    std::int64_t entryCount() override { return store.entryCount(); }
    std::int64_t pinnedCount() override { return store.pinnedCount(); }

private:
    // Held by reference and not owned, so the store must outlive this reader, which the model
    // keeps until readFrom() replaces it.
    ClipboardStore& store;
};

} // namespace

// The history counts as open from construction, so a later readFrom() swaps the reader without
// emitting historyOpened. Nothing is fetched here; the list stays empty until a refresh() or
// search().
HistoryViewModel::HistoryViewModel(ClipboardStore& store, Pasteboard& pasteboard, QObject* parent)
    : QObject(parent), store(&store), pasteboard(pasteboard),
      history(std::make_unique<StoreReading>(store)), historyOpen(true) {}

HistoryViewModel::HistoryViewModel(Pasteboard& pasteboard, QObject* parent)
    : QObject(parent), pasteboard(pasteboard) {}

// Defined here because the header only declares SearchWorker, and destroying a unique_ptr to it
// needs the complete type.
HistoryViewModel::~HistoryViewModel() = default;

void HistoryViewModel::readFrom(std::unique_ptr<HistoryReading> reader) {
    history = std::move(reader);
    // The flag is set before the signal, so a slot that asks isHistoryOpen() already gets true.
    // The list is still the old one at that moment; refresh() replaces it afterwards. A null
    // reader opens the history too, with an empty list and a count that does not pass for a
    // counted one.
    const bool wasOpen = std::exchange(historyOpen, true);
    if (!wasOpen)
        emit historyOpened();
    refresh();
}

std::vector<ClipboardItem> HistoryViewModel::fetch(const std::optional<std::string>& query) {
    return history ? history->fetchRecent(query, fetchLimit) : std::vector<ClipboardItem>();
}

void HistoryViewModel::setSearchText(const QString& text) {
    if (text == searchTextValue)
        return;
    searchTextValue = text;
    // Slots run here before the search, so they see the new text beside the old list. With a
    // search worker that list stays until the answer comes.
    emit searchTextChanged();
    search();
}

void HistoryViewModel::setSelectedItemId(std::optional<std::int64_t> id) {
    if (id == selectedId)
        return;
    selectedId = id;
    emit selectedItemIdChanged();
}

void HistoryViewModel::setItems(std::vector<ClipboardItem> items) {
    // During this signal items() still returns the old list. The move after it invalidates
    // iterators and references into that list, so callers build the new vector apart and take what
    // they need from the old one first.
    emit itemsAboutToChange();
    itemList = std::move(items);
    emit itemsChanged();
}

void HistoryViewModel::setKeptCount(std::int64_t count, bool counted) {
    // An equal count still goes through when it is the first one read. For an empty history 0
    // equals the initial 0, but keptCounted has to turn true and be announced.
    if (count == keptEntries && (!counted || keptCounted))
        return;
    keptEntries = count;
    keptCounted = keptCounted || counted;
    emit keptCountChanged();
}

void HistoryViewModel::countKept() {
    // With a worker the number comes later, through the second callback in searchInBackground(),
    // and holds only if its serial is still latestCount. Without one it is read right here.
    if (searchWorker)
        return searchWorker->count(++latestCount);
    setKeptCount(history ? history->entryCount() : 0, history != nullptr);
}

void HistoryViewModel::applySelectionRule() {
    // With ids 9, 8, 7 on show this selects 8, the second entry. Search answers do not follow this
    // rule: showSearchAnswer() selects the first match.
    if (itemList.size() >= 2)
        setSelectedItemId(itemList[1].id);
    else if (itemList.size() == 1)
        setSelectedItemId(itemList[0].id);
    else
        setSelectedItemId(std::nullopt);
}

void HistoryViewModel::refresh() {
    countKept();
    // While a search text stands in the field, a reload (a new capture, a cleared history)
    // keeps to its matches, so that the list never disagrees with the field.
    if (!searchTextValue.isEmpty()) {
        search();
        return;
    }
    // Outdates a search still running, so that answerArrived() drops its matches instead of
    // putting them over the full list. It also ends the wait, which lets the queued commands run
    // below.
    ++latestRequest;
    setItems(fetch(std::nullopt));
    applySelectionRule();
    runWaitingCommands();
}

void HistoryViewModel::search() {
    // The number is taken even for an empty text, so emptying the field outdates the search before
    // it.
    const std::uint64_t serial = ++latestRequest;
    if (searchTextValue.isEmpty()) {
        // The newest entries come from an index at once; no need to wait for a thread.
        countKept();
        setItems(fetch(std::nullopt));
        applySelectionRule();
        runWaitingCommands();
        return;
    }
    if (searchWorker) {
        // From here the commands queue up. If request 5 replaces request 4, the answer to 4 is
        // dropped, but commands given during 4 stay queued and run on the matches of 5.
        awaitedRequest = serial;
        searchWorker->start(serial, searchTextValue.toStdString());
        return;
    }
    showSearchAnswer(fetch(searchTextValue.toStdString()));
    runWaitingCommands();
}

void HistoryViewModel::searchInBackground(const std::string& databaseFile) {
    // The old worker goes before the new one is made; the assignment alone would build the new one
    // while the old one still existed.
    searchWorker.reset();
    // Turns null when the model is destroyed, so a callback that comes later does nothing.
    const QPointer<HistoryViewModel> self(this);
    searchWorker = std::make_unique<SearchWorker>(
        databaseFile, fetchLimit, this,
        [self](std::uint64_t serial, std::vector<ClipboardItem> items) {
            if (self)
                self->answerArrived(serial, std::move(items));
        },
        [self](std::uint64_t serial, std::int64_t entries) {
            // An older count may come after a change the model counted itself.
            if (self && serial == self->latestCount)
                self->setKeptCount(entries, true);
        });
}

void HistoryViewModel::changeInBackground(ChangePoster post) {
    postChange = std::move(post);
}

void HistoryViewModel::change(HistoryChange change, Reload reload) {
    // Raised before the change is made, because without a poster changeMade() runs inside this
    // call and lowers it again.
    ++changesUnderway;
    if (!postChange) {
        if (store)
            change(*store);
        changeMade(reload);
        return;
    }
    const QPointer<HistoryViewModel> self(this);
    // The poster must call this exactly once for each change. A call left out keeps
    // changesUnderway above zero, and no later change would reload the list.
    postChange(std::move(change), [self, reload] {
        if (self)
            self->changeMade(reload);
    });
}

void HistoryViewModel::changeMade(Reload reload) {
    // Relies on the order None, KeepingSelection, Refresh in the enum: the strongest reload asked
    // for wins. If a delete and a clear overlap, the first to finish leaves one underway and
    // returns; the second does a single Refresh for both.
    reloadAfterChanges = std::max(reloadAfterChanges, reload);
    if (--changesUnderway > 0)
        return;
    // Reset before reloading, since the reload can run waiting commands that start changes of
    // their own.
    const Reload due = std::exchange(reloadAfterChanges, Reload::None);
    countKept();
    if (due == Reload::Refresh)
        refresh();
    else if (due == Reload::KeepingSelection && searchTextValue.isEmpty())
        reloadKeepingSelection();
    reloadForImageText();
}

void HistoryViewModel::reloadKeepingSelection() {
    const std::optional<std::int64_t> kept = selectedId;
    ++latestRequest;
    setItems(fetch(std::nullopt));
    // An empty `kept` equals no id, so without a selection the usual rule picks one.
    const bool stillThere = std::any_of(itemList.begin(), itemList.end(),
                                        [&](const ClipboardItem& item) { return item.id == kept; });
    if (!stillThere)
        applySelectionRule();
    runWaitingCommands();
}

void HistoryViewModel::answerArrived(std::uint64_t serial, std::vector<ClipboardItem> items) {
    if (serial != latestRequest) {
        // A search made again for an image's text that a change of the list overtook (a
        // delete); a newer search would have been answered instead.
        if (serial == imageTextRequest)
            imageTextRead();
        return;
    }
    // The answer to a search made again for an image's text, which nothing awaited.
    if (serial != awaitedRequest)
        return showMatchesKeepingSelection(std::move(items));
    // The first match is selected before the waiting commands run, so they start from it.
    showSearchAnswer(std::move(items));
    runWaitingCommands();
    reloadForImageText();
}

bool HistoryViewModel::awaitsAnswer() const {
    // Both numbers start at 0, so without the test against 0 a new model with a worker would seem
    // to await an answer.
    return searchWorker && awaitedRequest != 0 && awaitedRequest == latestRequest;
}

bool HistoryViewModel::keptForTheAnswer(std::function<void()> command) {
    if (!awaitsAnswer())
        return false;
    waitingCommands.push_back(std::move(command));
    return true;
}

// If Down and Return are pressed before the answer, the answer selects the first match, moveDown()
// goes on to the second, and selectAndCopy() copies that one.
void HistoryViewModel::runWaitingCommands() {
    // An answer shown or a list read here ends the wait, whatever was awaited.
    if (awaitedRequest == latestRequest)
        awaitedRequest = 0;
    // Each command is taken off first: one may run the rest itself, or drop them.
    while (!waitingCommands.empty() && !awaitsAnswer()) {
        const std::function<void()> command = std::move(waitingCommands.front());
        waitingCommands.pop_front();
        command();
    }
}

void HistoryViewModel::dropWaitingCommands() {
    waitingCommands.clear();
}

void HistoryViewModel::showSearchAnswer(std::vector<ClipboardItem> items) {
    setItems(std::move(items));
    setSelectedItemId(itemList.empty() ? std::nullopt
                                       : std::optional<std::int64_t>(itemList.front().id));
}

std::optional<std::size_t> HistoryViewModel::selectedPosition() const {
    // The selected id may name an entry that is not in the list, since setSelectedItemId() does
    // not check it; the result is then empty, as without a selection.
    if (!selectedId)
        return std::nullopt;
    for (std::size_t i = 0; i < itemList.size(); ++i) {
        if (itemList[i].id == *selectedId)
            return i;
    }
    return std::nullopt;
}

void HistoryViewModel::moveUp() {
    if (keptForTheAnswer([this] { moveUp(); }))
        return;
    // Without a selection the first press selects the top entry instead of moving. At either end
    // the selection stays put and does not wrap round.
    if (itemList.empty() || !selectedId) {
        setSelectedItemId(itemList.empty() ? std::nullopt
                                           : std::optional<std::int64_t>(itemList.front().id));
        return;
    }
    const auto position = selectedPosition();
    if (!position || *position == 0)
        return;
    setSelectedItemId(itemList[*position - 1].id);
}

void HistoryViewModel::moveDown() {
    if (keptForTheAnswer([this] { moveDown(); }))
        return;
    if (itemList.empty() || !selectedId) {
        setSelectedItemId(itemList.empty() ? std::nullopt
                                           : std::optional<std::int64_t>(itemList.front().id));
        return;
    }
    const auto position = selectedPosition();
    if (!position || *position + 1 >= itemList.size())
        return;
    setSelectedItemId(itemList[*position + 1].id);
}

void HistoryViewModel::selectAndCopy() {
    if (keptForTheAnswer([this] { selectAndCopy(); }))
        return;
    const auto position = selectedPosition();
    if (!position)
        return;
    // A copy, since copyItem may end in callbacks that reload the list.
    const ClipboardItem item = itemList[*position];
    copyItem(item);
}

void HistoryViewModel::copyItem(long index) {
    // The index is looked up only when the command runs, so it counts in the matches, not in the
    // list shown when the key was pressed.
    if (keptForTheAnswer([this, index] { copyItem(index); }))
        return;
    if (index < 0 || static_cast<std::size_t>(index) >= itemList.size())
        return;
    const ClipboardItem item = itemList[static_cast<std::size_t>(index)];
    copyItem(item);
}

void HistoryViewModel::copyItem(const ClipboardItem& item) {
    if (!copyEntryToPasteboard(item, pasteboard, history.get()))
        return;
    // Inside the lambda `history` is the store handed to the change, not the reader member of that
    // name. Only the id is captured, as the change may be made after `item` is gone.
    change([id = item.id](ClipboardStore& history) { history.incrementCopyCount(id); },
           Reload::None);
    if (onDismiss)
        onDismiss();
}

void HistoryViewModel::deleteSelected() {
    if (keptForTheAnswer([this] { deleteSelected(); }))
        return;
    if (selectedId)
        deleteItem(*selectedId);
}

void HistoryViewModel::deleteItem(std::int64_t id) {
    const auto found = std::find_if(itemList.begin(), itemList.end(),
                                    [id](const ClipboardItem& item) { return item.id == id; });
    if (found == itemList.end())
        return;
    // With 9, 8, 7 on show, deleting 8 selects 7, and deleting 7 selects 8. It is worked out first
    // because setItems() invalidates `found`.
    std::optional<std::int64_t> neighbour;
    if (found + 1 != itemList.end())
        neighbour = (found + 1)->id;
    else if (found != itemList.begin())
        neighbour = (found - 1)->id;
    std::vector<ClipboardItem> rest = itemList;
    rest.erase(rest.begin() + (found - itemList.begin()));
    // A search answer already on its way could still contain the entry; it is now out of date and
    // gets dropped.
    ++latestRequest;
    // A count asked before it no longer holds.
    ++latestCount;
    // Entries can be listed before the first background count arrives, while the count is still 0,
    // hence the floor.
    setKeptCount(std::max<std::int64_t>(keptEntries - 1, 0));
    setItems(std::move(rest));
    setSelectedItemId(neighbour);
    // Without a search the list is read again once the entry is gone, so that an older entry
    // moves up into view; the matches of a search are kept as they are.
    change([id](ClipboardStore& history) { history.deleteEntry(id); }, Reload::KeepingSelection);
    offerUndo({UndoOffer::Kind::Delete, 1});
    // If the delete overtook an awaited search, that answer will not be shown, so the commands
    // waiting for it run on the shortened list.
    runWaitingCommands();
}

void HistoryViewModel::togglePinnedSelected() {
    if (keptForTheAnswer([this] { togglePinnedSelected(); }))
        return;
    if (selectedId)
        togglePinned(*selectedId);
}

void HistoryViewModel::togglePinned(std::int64_t id) {
    const auto found = std::find_if(itemList.begin(), itemList.end(),
                                    [id](const ClipboardItem& item) { return item.id == id; });
    if (found == itemList.end())
        return;
    // The new state is fixed here and passed as a value, so the store is set to what the list
    // shows, however late the change is made.
    const bool pinned = !found->pinned;
    std::vector<ClipboardItem> items = itemList;
    items[static_cast<std::size_t>(found - itemList.begin())].pinned = pinned;
    // The order and the selection stay; only the mark changes.
    setItems(std::move(items));
    change([id, pinned](ClipboardStore& history) { history.setPinned(id, pinned); },
           Reload::KeepingSelection);
}

void HistoryViewModel::clearAll() {
    const std::int64_t pinned = history ? history->pinnedCount() : 0;
    // Asked before anything is altered, so Cancel leaves the list, the count and the store as they
    // were.
    const ClearChoice choice = confirmClearAll ? confirmClearAll(pinned) : ClearChoice::KeepPinned;
    if (choice == ClearChoice::Cancel)
        return;
    const std::int64_t before = keptEntries;
    ++latestCount;
    setKeptCount(choice == ClearChoice::KeepPinned ? pinned : 0);
    // Holds just the pinned entries on show; the Refresh after the change brings in those that
    // were further down.
    std::vector<ClipboardItem> left;
    if (choice == ClearChoice::KeepPinned)
        std::copy_if(itemList.begin(), itemList.end(), std::back_inserter(left),
                     [](const ClipboardItem& item) { return item.pinned; });
    ++latestRequest;
    setItems(std::move(left));
    applySelectionRule();
    change(
        [all = choice == ClearChoice::All](ClipboardStore& history) {
            if (all)
                history.deleteAll();
            else
                history.deleteAllUnpinned();
        },
        Reload::Refresh);
    // With 120 entries kept and 5 pinned, keeping the pinned ones offers 115. If the entries were
    // not yet counted, `before` can be 0 and the difference negative, which becomes 0.
    offerUndo({UndoOffer::Kind::Clear, std::max<std::int64_t>(before - keptEntries, 0)});
    runWaitingCommands();
}

} // namespace snipwell
