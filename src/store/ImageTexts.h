// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/DatabaseFileWatch.h"

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace snipwell {

// How far the text of an image entry is read, as image_text_state keeps it. Skipped: the reader
// failed on it, or did not end in time; it is not tried again.
enum class ImageTextState { Unread = 0, Read = 1, Skipped = 2 };

// Adds image_text (the text read, NULL when there is none) and image_text_state to the entries:
// the images from before are Unread, and read in the background like new ones. With the index
// of the unread images, newest first. A failure is logged.
void migrateAddImageText(sqlite3* db);

struct UnreadImage {
    std::int64_t id = 0;
    std::string imagePath;
};

// The images whose text is still to be read, newest first, and where the text read goes: a
// connection of its own to the history database, for the one thread that reads images. Every
// answer is from the history as it is at the call, so the queue resumes after a restart where
// it was. A file removed or replaced at the path is followed. Used from one thread.
class ImageTextQueue final {
public:
    // Opens `databaseFile`; a failure is logged and the queue is then empty.
    explicit ImageTextQueue(std::string databaseFile);
    ~ImageTextQueue();
    ImageTextQueue(const ImageTextQueue&) = delete;
    ImageTextQueue& operator=(const ImageTextQueue&) = delete;

    // The newest image not read yet; nothing when all are, or the database is unavailable.
    std::optional<UnreadImage> nextUnread();
    // How many images are not read yet.
    std::int64_t unreadCount();
    // Keeps the text read in an image (empty: it holds none), which the search then finds.
    // False when it could not be written (another program's lock, a failure, which is logged).
    bool storeText(std::int64_t id, const std::string& text);
    // The image is not read again.
    bool markSkipped(std::int64_t id);

private:
    void open();
    void followDatabaseFile();
    bool update(std::int64_t id, ImageTextState state, const std::string* text);

    const std::string databaseFile;
    sqlite3* db = nullptr;
    DatabaseFiles opened;
};

} // namespace snipwell
