// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ClipboardItem.h"
#include "store/HistoryReading.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace snipwell {

class ClipboardStore;
class Pasteboard;
class SearchWorker;

// The state behind the history window: the entries on show, the search text, the selected
// entry, and the commands that move the selection and copy an entry back to the clipboard.
// It holds no user-interface objects, so it runs without a display.
// What a clear-all does, as the user chose.
enum class ClearChoice { Cancel, KeepPinned, All };

// A removal the user can still take back: a delete or a clear-all, and how many entries went.
struct UndoOffer {
    enum class Kind { Delete, Clear };
    Kind kind = Kind::Delete;
    std::int64_t count = 0;
};

class HistoryViewModel final : public QObject {
    Q_OBJECT

public:
    static constexpr long fetchLimit = 100;

    // Reads the history through the store, and makes the user's changes there unless
    // changeInBackground() says otherwise; the history is open at once.
    HistoryViewModel(ClipboardStore& store, Pasteboard& pasteboard, QObject* parent = nullptr);
    // Shows no history until readFrom() hands it a reader; the user's changes go where
    // changeInBackground() says.
    explicit HistoryViewModel(Pasteboard& pasteboard, QObject* parent = nullptr);
    ~HistoryViewModel() override;

    // From now on the history is read through `reader` (none: a history that cannot be read);
    // the list is read again. The first call opens the history (historyOpened).
    void readFrom(std::unique_ptr<HistoryReading> reader);
    // False until the history is open: a window shown before says so instead of the entries.
    bool isHistoryOpen() const { return historyOpen; }

    const std::vector<ClipboardItem>& items() const { return itemList; }
    // How many entries the history keeps, on show or not; a change the user made counts at
    // once, and the store is counted again at each reload and once the changes are made.
    std::int64_t keptCount() const { return keptEntries; }
    // False until the entries were first counted: with the counts in the background, a large
    // history's first count comes well after its entries are listed.
    bool isKeptCountKnown() const { return keptCounted; }
    const QString& searchText() const { return searchTextValue; }
    // A new text is searched at once (search()).
    void setSearchText(const QString& text);
    std::optional<std::int64_t> selectedItemId() const { return selectedId; }
    void setSelectedItemId(std::optional<std::int64_t> id);

    // Reloads the newest entries, or the matches of the search text when there is one (the
    // text itself is not changed).
    void refresh();
    // Reloads the entries for the search text; a non-empty text selects the first match.
    // With searchInBackground() a non-empty text is searched on another thread and the list
    // changes when its answer comes, unless a newer search or a refresh came first.
    void search();
    // From now on searches, and the counts of the entries kept, run on a thread of their own,
    // over their own connection to this database file.
    void searchInBackground(const std::string& databaseFile);

    // A change of the history the user asked for: a copy count, a delete, a pin, a clear.
    using HistoryChange = std::function<void(ClipboardStore&)>;
    using ChangePoster = std::function<void(HistoryChange change, std::function<void()> done)>;
    // From now on the user's changes are handed to `post`, which makes them where waiting for
    // the database harms no one and then calls `done` on this object's thread; the list shows
    // each change at once. Without it they are made there and then on the store the model was
    // made with, and not at all by a model made without one.
    void changeInBackground(ChangePoster post);
    // moveUp, moveDown, selectAndCopy, copyItem(index), deleteSelected and togglePinnedSelected
    // act on the list at once, or, while the answer of a search in the background is awaited,
    // once it is shown, in the order they were given: keys typed after a text act on its
    // matches, however fast they came.
    void moveUp();
    void moveDown();
    void selectAndCopy();
    // Copies the entry at `index`; an index outside the list does nothing.
    void copyItem(long index);
    // Puts the entry back on the clipboard, raises its copy count and dismisses the window.
    // A file entry whose paths are all gone, or an image whose file is gone or unreadable,
    // is only logged and changes nothing.
    void copyItem(const ClipboardItem& item);
    // Puts the text read in an image on the clipboard as a text, records it as a text entry of
    // the image's source application and dismisses the window; an entry without such text does
    // nothing.
    void copyImageText(const ClipboardItem& item);
    // The text of an image was read: the list is read again a little later, one reading for a
    // burst of texts and none across a change underway or a search answer awaited, which it
    // then follows. The search text's matches are searched again without being awaited (keys
    // typed meanwhile act on the list on show), and the selected entry stays selected while it
    // is still listed.
    void imageTextRead();
    static constexpr std::chrono::milliseconds imageTextReloadDelay{100};
    // Removes the entry from the history without asking; the selection moves to its neighbour
    // (the next older entry, else the newer one). An id not on show does nothing.
    void deleteItem(std::int64_t id);
    void deleteSelected();
    // Pins or unpins the entry; the list is read again.
    void togglePinned(std::int64_t id);
    void togglePinnedSelected();
    // Forgets the commands that wait for the answer of a search (the window hides).
    void dropWaitingCommands();
    // Clears the history as `confirmClearAll` (when set) chooses, told how many pinned entries
    // there are; without it, everything but the pinned entries goes.
    void clearAll();

    // After a delete or a clear-all, for the undo window (10 s), what it removed; the removed
    // entries' rows and picture files are kept until then. The next removal replaces the offer
    // and makes the one before final; so does the end of the window.
    const std::optional<UndoOffer>& undoOffer() const { return offer; }
    static constexpr std::chrono::milliseconds defaultUndoWindow{10'000};
    void setUndoWindow(std::chrono::milliseconds window) { undoWindow = window; }
    // Brings back what the offered removal took, with pins and pictures, and reads the list
    // again; nothing without an offer.
    void undoRemoval();

    std::function<void()> onDismiss;
    std::function<void()> showPreferences;
    std::function<void()> showAbout;
    std::function<ClearChoice(std::int64_t pinnedCount)> confirmClearAll;

signals:
    // Around every replacement of the list, even by an equal one.
    void itemsAboutToChange();
    void itemsChanged();
    void searchTextChanged();
    void selectedItemIdChanged();
    void keptCountChanged();
    void historyOpened();
    void undoOfferChanged();

private:
    void setItems(std::vector<ClipboardItem> items);
    // `counted` when `count` was read from the history, not worked out from a change.
    void setKeptCount(std::int64_t count, bool counted = false);
    void countKept();
    void showSearchAnswer(std::vector<ClipboardItem> items);
    void answerArrived(std::uint64_t serial, std::vector<ClipboardItem> items);
    void applySelectionRule();
    bool awaitsAnswer() const;
    // True when `command` must wait for the awaited answer, and is kept for it.
    bool keptForTheAnswer(std::function<void()> command);
    // Runs the kept commands until one of them awaits a search again.
    void runWaitingCommands();
    std::optional<std::size_t> selectedPosition() const;
    // The newest entries, or the matches of `query`; none while the history is not open.
    std::vector<ClipboardItem> fetch(const std::optional<std::string>& query);
    // How the list is read again once a change is made: not at all, the newest entries keeping
    // the selected one (not under a search, whose matches are kept as they are), or as a refresh.
    enum class Reload { None, KeepingSelection, Refresh };
    // Makes the change; the reload follows once no change is underway any more, so that the
    // list never shows the store between two changes.
    void change(HistoryChange change, Reload reload);
    void changeMade(Reload reload);
    void reloadKeepingSelection();
    // In HistoryViewModelImageText.cpp.
    void reloadForImageText();
    void showMatchesKeepingSelection(std::vector<ClipboardItem> items);
    // In HistoryViewModelUndo.cpp.
    void offerUndo(UndoOffer removal);
    void undoExpired();

    // The store the changes are made on when none is posted; absent without one.
    ClipboardStore* store = nullptr;
    Pasteboard& pasteboard;
    std::unique_ptr<HistoryReading> history;
    bool historyOpen = false;
    ChangePoster postChange;
    int changesUnderway = 0;
    Reload reloadAfterChanges = Reload::None;
    std::vector<ClipboardItem> itemList;
    std::int64_t keptEntries = 0;
    bool keptCounted = false;
    QString searchTextValue;
    std::optional<std::int64_t> selectedId;
    // Grows with every reload asked for; an answer to an older one is dropped.
    std::uint64_t latestRequest = 0;
    // The newest count asked of the search worker.
    std::uint64_t latestCount = 0;
    // The request whose answer, from the search worker, the list waits for; stale once a newer
    // request is made.
    std::uint64_t awaitedRequest = 0;
    std::deque<std::function<void()>> waitingCommands;
    std::optional<UndoOffer> offer;
    std::chrono::milliseconds undoWindow = defaultUndoWindow;
    // Made with the first offer.
    QTimer* undoTimer = nullptr;
    // Whether an image's text was read since the list was last read for one; the timer, made
    // with the first text, gathers a burst of them.
    bool imageTextReloadDue = false;
    QTimer* imageTextTimer = nullptr;
    // The request of the last search made again for an image's text.
    std::uint64_t imageTextRequest = 0;
    // Last, so that its thread stops before the rest of the object goes.
    std::unique_ptr<SearchWorker> searchWorker;
};

} // namespace snipwell
