// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/WorkerThread.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace snipwell {

class ImageTextWorker;

// How the text in images is read: the reader program, the languages, and how long one image
// may take.
struct ImageTextOptions {
    QString readerProgram;
    QString languages = QStringLiteral("chi_sim+eng");
    // In time on the clock: a reader at idle priority waits while others work, and it ends
    // itself after readerProcessorSeconds of its own work.
    std::chrono::milliseconds deadline{5 * 60'000};
    // How long after a text that could not be stored (another program's lock) it is tried again.
    std::chrono::milliseconds retryInterval{5'000};
};

// What keeps the text in images from being read, for the preferences to say.
enum class ImageTextSupport { Available, NoReader, NoLanguageData };

// Whether `options` can read: the reader program is there to run, and Tesseract's data for
// every one of its languages lies in `tessdata`. Looks at files only.
ImageTextSupport imageTextSupport(const ImageTextOptions& options, const QString& tessdata);

// The reader for `languages`: $SNIPWELL_READ_TEXT_PROGRAM when set (as tests do), else the one
// beside the running program (in the build), else the installed one among the program's own
// executables (libexec/snipwell).
ImageTextOptions installedImageTextOptions(const QString& languages);
// Tesseract's data folder, as the reader finds it.
QString installedTessdata();

// Reads the text in the history's images, one at a time, newest first, until none is left
// unread, and stores it with each: for each image it runs the reader program (which lowers
// itself to idle priority) as a short-lived process of its own, so that the engine's memory is
// never the program's and no thread of the program waits for it. The work runs on a thread of
// its own with a connection of its own to the history; what is left unread is found there again
// after a restart. An image the reader crashes on, fails on, or does not finish within the
// deadline (it is then killed) is logged and skipped for good. Off (the default) nothing is
// started and a reader under way is stopped. Created and destroyed on the owner's thread; its
// destruction stops the reader under way and waits for the thread.
class ImageTextScheduler final : public QObject {
    Q_OBJECT

public:
    ImageTextScheduler(std::string databaseFile, ImageTextOptions options,
                       QObject* parent = nullptr);
    ~ImageTextScheduler() override;

    // Reading on or off; on, it looks for unread images at once.
    void setEnabled(bool on);
    // Looks for unread images (a new image was stored); nothing while a reader runs or when off.
    void wake();

    // Called on the owner's thread after each image is read or skipped, with its id.
    std::function<void(std::int64_t id)> onImageDone;
    // Called on the owner's thread each time the worker stops with nothing to do: off, no image
    // left unread, or the reader cannot be run.
    std::function<void()> onIdle;

private:
    WorkerThread thread{QStringLiteral("ImageTextScheduler")};
    // Lives on `thread`, which deletes it as it ends.
    ImageTextWorker* worker;
};

} // namespace snipwell
