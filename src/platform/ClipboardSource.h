// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipwell {

// The target this program adds to every offer it puts on the clipboard itself (a copy back). A
// change whose offer carries it is the program's own, however late its report arrives; a copy
// made in one of the program's own text fields does not carry it and is recorded.
inline constexpr std::string_view ownOfferTarget = "application/x-snipwell-copy-back";

// The selection a change replaced: the clipboard (what is copied with Ctrl+C), or what the mouse
// selects (X11's PRIMARY selection, the primary selection of Wayland's data control).
enum class Selection { Clipboard, Primary };

// Which clipboard of the session reported a change: the one the program reads and writes (the
// only one on most desktops), or the X11 clipboard of a Wayland session's XWayland, watched
// beside the Wayland one because the compositor hands an X11 copy across only while an X11
// window has the focus. A copy made while one has it reaches the history through both.
enum class ClipboardChannel { Main, XWayland };

// One replacement of the clipboard contents, as a backend saw it.
struct ClipboardChange {
    // 1, 2, 3, … in the order the changes happened.
    std::uint64_t sequence = 0;
    // The offered targets (MIME types such as "text/plain;charset=utf-8", "image/png",
    // "text/uri-list", or X11 names such as "UTF8_STRING"), as the owner lists them.
    std::vector<std::string> targets;
    // The user-visible name of the application that owns the new contents, where the backend
    // can tell it: its desktop entry name, else its window class. The empty text when the owner
    // is known to have no name (a script without a window); nothing when the backend knows
    // nothing about owners, in which case the capture asks the active window.
    std::optional<std::string> sourceApp;
    Selection selection = Selection::Clipboard;
    ClipboardChannel channel = ClipboardChannel::Main;
};

// The contents of the change being reported; valid only during that report, on the capture
// thread.
class ClipboardReader {
public:
    virtual ~ClipboardReader() = default;
    // The bytes offered for one of the change's targets. Nothing when the owner refuses, the
    // contents were replaced meanwhile, or the owner does not answer within the backend's
    // deadline; that last case is logged once, and every later read of the same change returns
    // nothing at once, so that one hung owner costs one deadline per change.
    virtual std::optional<QByteArray> read(const std::string& target) = 0;
};

// A clipboard backend (X11, Wayland data control, …): watches the system clipboard (the
// CLIPBOARD selection, and PRIMARY only when asked) on a capture thread of its own, with a display
// connection of its own, so that nothing an owner does or fails to do can block the program's UI
// thread.
//
// What a backend must do:
// - start() starts the capture thread and returns at once; what the clipboard holds at that
//   moment is never reported. stop() ends the thread and returns after the last report.
// - Report every change once, in the order the changes happened, through the handler on the
//   capture thread, one report at a time: first the offered targets (X11: TARGETS), then let the
//   handler read only the targets it wants, each within a bounded deadline (incremental
//   transfers included). Only the handler decides what is read.
// - Fill `sourceApp` from the owner of the new contents where the platform can tell it.
// - Where the platform cannot report changes, say so in reportsChanges() and look for one on
//   each checkForChange(); the capture then calls it on the polling-interval timer.
// - Wake no CPU while nothing happens (no timers of its own while the clipboard is quiet).
// - Report a PRIMARY change only while asked to watch it, and only once the selection stopped
//   changing (SelectionSettling), with `selection` set to Selection::Primary.
class ClipboardSource {
public:
    using ChangeHandler = std::function<void(const ClipboardChange&, ClipboardReader&)>;

    virtual ~ClipboardSource() = default;

    // Starts watching; `handler` is called on the capture thread for every later change.
    // Calling start() on a started source does nothing.
    virtual void start(ChangeHandler handler) = 0;
    // Stops watching and ends the capture thread; no report runs after it returns. Safe when
    // not started.
    virtual void stop() = 0;

    // True when changes are reported as they happen; false when they are found only on
    // checkForChange().
    virtual bool reportsChanges() const = 0;
    // From any thread: the capture thread looks once whether the clipboard changed since it
    // last looked, and reports the change if so. Does nothing for a backend that reports changes.
    virtual void checkForChange() = 0;

    // From any thread: whether the mouse selection (PRIMARY) is watched too; not at first. A
    // backend that cannot watch it does nothing. Takes effect on the capture thread at once.
    virtual void watchPrimarySelection(bool watch) { static_cast<void>(watch); }
    // Whether the desktop offers a mouse selection that this backend can watch.
    virtual bool offersPrimarySelection() const { return true; }

    // From any thread: whether one of the program's own windows is active. A backend that cannot
    // tell a mouse selection's owner takes one made meanwhile for the program's own (its search
    // field's) and does not report it; X11 asks the owner's process instead.
    virtual void setOwnWindowActive(bool active) { static_cast<void>(active); }
};

} // namespace snipwell
