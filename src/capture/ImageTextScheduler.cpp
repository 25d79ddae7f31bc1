// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ImageTextScheduler.h"

#include "Utils/Log.h"
#include "ocr/ImageTextRules.h"
#include "store/ImageTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <optional>

namespace snipwell {

namespace {

// Feeds unread images one at a time to an external reader process and stores what it prints. The
// scheduler's calls are posted to a worker on its own thread; there next() takes an image from the
// queue, start() launches the process, and readerFinished() stores the outcome and goes back to
// next(). A non-null `process` marks a reader under way and keeps a second one from starting.
// Results travel back as calls queued to the scheduler's own thread.
constexpr Log log("ImageText");

// Texts that could not be stored in a row before the worker waits for the next wake.
constexpr int maxFailedStores = 3;
// More than any image within the size rule holds; the rest is not kept.
constexpr qint64 largestText = qint64{256} * 1024;

// Three significant digits: 300,000 ms gives "300" and 1,500 ms gives "1.5".
QString seconds(std::chrono::milliseconds duration) {
    return QString::number(static_cast<double>(duration.count()) / 1000.0, 'g', 3);
}

} // namespace

// The program is checked first, so NoReader wins when language data is missing too. "chi_sim+eng"
// needs both chi_sim.traineddata and eng.traineddata; empty parts are dropped, so an empty
// language list needs no data file.
ImageTextSupport imageTextSupport(const ImageTextOptions& options, const QString& tessdata) {
    const QFileInfo reader(options.readerProgram);
    if (options.readerProgram.isEmpty() || !reader.isFile() || !reader.isExecutable())
        return ImageTextSupport::NoReader;
    for (const QString& language : options.languages.split('+', Qt::SkipEmptyParts)) {
        if (!QFileInfo(tessdata + "/" + language + ".traineddata").isFile())
            return ImageTextSupport::NoLanguageData;
    }
    return ImageTextSupport::Available;
}

ImageTextOptions installedImageTextOptions(const QString& languages) {
    QString reader = qEnvironmentVariable("SNIPWELL_READ_TEXT_PROGRAM");
    if (!reader.isEmpty())
        return {reader, languages};
    // Beside the program in the build; among its own executables once installed.
    const QString folder = QCoreApplication::applicationDirPath();
    reader = folder + "/snipwell-read-text";
    if (!QFileInfo(reader).isFile())
        reader = QDir::cleanPath(folder + "/" + SNIPWELL_READER_FOLDER_FROM_BINDIR +
                                 "/snipwell-read-text");
    // The fallback path is returned even when no file lies there; imageTextSupport() finds that
    // out.
    return {reader, languages};
}

QString installedTessdata() {
    const QByteArray prefix = qgetenv("TESSDATA_PREFIX");
    // qgetenv() gives an empty array for an unset variable, so unset and empty both arrive as
    // null.
    return QString::fromStdString(tessdataFolder(prefix.isEmpty() ? nullptr : prefix.constData()));
}

// The scheduler's thread side: the queue's connection, the reader process under way and its
// deadline, all made, used and deleted on that thread.
class ImageTextWorker final : public QObject {
public:
    ImageTextWorker(std::string databaseFile, ImageTextOptions options)
        : databaseFile(std::move(databaseFile)), options(std::move(options)),
          deadline(new QTimer(this)), retry(new QTimer(this)) {
        // Both timers are children of the worker, so moveToThread() takes them along and they fire
        // on its thread.
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, &ImageTextWorker::timedOut);
        retry->setSingleShot(true);
        // Plain `options` would name the constructor's parameter, which has been moved from.
        retry->setInterval(this->options.retryInterval);
        connect(retry, &QTimer::timeout, this, &ImageTextWorker::next);
    }

    ~ImageTextWorker() override { stopReader(); }

    void setEnabled(bool on) {
        enabled = on;
        if (on)
            return next();
        stopReader();
        // A retry left pending would fire later and report idle a second time.
        retry->stop();
        reportIdle();
    }

    void wake() {
        // A wake during the pause before a retry is dropped as well, so new images do not cut the
        // pause short; the timer's own next() looks at the queue afresh.
        if (!process && !retry->isActive())
            next();
    }

    std::function<void(std::int64_t)> imageDone;
    std::function<void()> idle;

private:
    // Goes through the queue until a reader is started, nothing is left or a store fails. Once the
    // reader could not be started, readerBroken stays set for the worker's life, so switching off
    // and on does not try it again.
    void next() {
        if (!enabled || readerBroken || process)
            return reportIdle();
        // Opened at first use, not in the constructor, which runs on the owner's thread.
        if (!queue)
            queue = std::make_unique<ImageTextQueue>(databaseFile);
        while (const auto image = queue->nextUnread()) {
            const QString path = QString::fromStdString(image->imagePath);
            // Asks for the size without decoding the picture. When it cannot be told, the size is
            // invalid and the image goes to the reader, whose exit decides.
            const QSize size = QImageReader(path).size();
            if (size.isValid() &&
                imageSizeForReading(size.width(), size.height()) != ImageSize::Readable) {
                // Too small or too large to hold readable text: read, and found to hold none.
                if (!finish(image->id, queue->storeText(image->id, "")))
                    return;
                continue;
            }
            return start(image->id, path);
        }
        reportIdle();
    }

    void start(std::int64_t id, const QString& path) {
        current = id;
        timedOutOnce = false;
        process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // One thread: the reader works in the background, not on every core.
        environment.insert("OMP_THREAD_LIMIT", "1");
        process->setProcessEnvironment(environment);
        connect(process, &QProcess::finished, this, &ImageTextWorker::readerFinished);
        connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // A failed start is not followed by finished, so it is handled here; a crash is, and
            // readerFinished() deals with it.
            if (error == QProcess::FailedToStart)
                cannotStart();
        });
        process->start(options.readerProgram, {"--languages", options.languages, path});
        // The error can be reported from within start(), and cannotStart() has then already
        // cleared `process`; no deadline may run for a reader that never started.
        if (process)
            deadline->start(options.deadline);
    }

    void cannotStart() {
        // The error text has to be taken before dropProcess() clears the pointer. Nothing is
        // stored for the image, so it is not marked as skipped.
        log.error("The reader " + options.readerProgram.toStdString() + " cannot be started: " +
                  process->errorString().toStdString() + "; the text in images is not read");
        readerBroken = true;
        dropProcess();
        reportIdle();
    }

    void readerFinished(int exitCode, QProcess::ExitStatus status) {
        deadline->stop();
        const std::string image = "image " + std::to_string(current);
        // Both outputs are read before dropProcess() clears the pointer; of the text at most
        // 262,144 bytes are taken.
        const QByteArray output = process->read(largestText);
        const QByteArray problem = process->readAllStandardError().trimmed();
        // Cleared before next() is called below, which starts nothing while a process is set.
        dropProcess();
        bool stored = false;
        // Tested before the crash: a reader killed at the deadline also ends as CrashExit, and the
        // log would otherwise blame a crash.
        if (timedOutOnce) {
            log.info("Reading the text of " + image + " took longer than " +
                     seconds(options.deadline).toStdString() + " s; it is skipped");
            stored = queue->markSkipped(current);
        } else if (status == QProcess::CrashExit) {
            log.info("The reader crashed on " + image + "; it is skipped");
            stored = queue->markSkipped(current);
        } else if (exitCode == static_cast<int>(ReaderExit::TextFound) ||
                   exitCode == static_cast<int>(ReaderExit::NoText)) {
            stored = queue->storeText(current, cleanedImageText(output.toStdString()));
        } else {
            log.info("The reader failed on " + image + " (exit " + std::to_string(exitCode) +
                     (problem.isEmpty() ? "" : ": " + problem.toStdString()) + "); it is skipped");
            stored = queue->markSkipped(current);
        }
        // On false, finish() has already started the retry timer or reported idle, so the chain
        // ends here.
        if (finish(current, stored))
            next();
    }

    // True when the image's outcome was stored; else the worker tries again a little later, and
    // after a few failures in a row only at the next wake (a history that takes no writes would
    // otherwise have the same image read again and again).
    bool finish(std::int64_t id, bool stored) {
        if (!stored) {
            // With a limit of 3, the first and second failure start the timer and the third
            // reports idle. The count stays up until a store succeeds, so each later wake gets a
            // single attempt.
            if (++failedStores < maxFailedStores)
                retry->start();
            else
                reportIdle();
            return false;
        }
        failedStores = 0;
        if (imageDone)
            imageDone(id);
        return true;
    }

    void timedOut() {
        if (!process)
            return;
        // The image's outcome is not stored here: the kill makes the process emit finished, and
        // readerFinished() then looks at this flag.
        timedOutOnce = true;
        process->kill();
    }

    // The reader under way is ended, its image left unread.
    void stopReader() {
        deadline->stop();
        if (!process)
            return;
        // Disconnected before the kill; otherwise finished, emitted while waiting, would reach
        // readerFinished() and mark the image as skipped. The wait lasts at most one second.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
        dropProcess();
    }

    void dropProcess() {
        process->disconnect(this);
        // Not deleted at once, since this also runs inside handlers of the process's own signals.
        process->deleteLater();
        process = nullptr;
    }

    void reportIdle() {
        if (idle)
            idle();
    }

    const std::string databaseFile;
    const ImageTextOptions options;
    std::unique_ptr<ImageTextQueue> queue;
    QProcess* process = nullptr;
    QTimer* deadline;
    QTimer* retry;
    // The image given to the latest reader, set by start() for readerFinished().
    std::int64_t current = 0;
    bool enabled = false;
    bool timedOutOnce = false;
    bool readerBroken = false;
    int failedStores = 0;
};

ImageTextScheduler::ImageTextScheduler(std::string databaseFile, ImageTextOptions options,
                                       QObject* parent)
    : QObject(parent), worker(new ImageTextWorker(std::move(databaseFile), std::move(options))) {
    const QPointer<ImageTextScheduler> self(this);
    // Runs on the worker's thread. onImageDone is looked at only inside the queued call, so the
    // owner can set it on its own thread without a lock.
    worker->imageDone = [self](std::int64_t id) {
        QMetaObject::invokeMethod(
            self,
            [self, id] {
                if (self && self->onImageDone)
                    self->onImageDone(id);
            },
            Qt::QueuedConnection);
    };
    worker->idle = [self] {
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self && self->onIdle)
                    self->onIdle();
            },
            Qt::QueuedConnection);
    };
    // Comes last: from here on the worker may run, and both callbacks must be in place.
    thread.start(worker);
}

// Destroying `thread` ends the event loop and waits; the worker's deferred deletion then runs
// stopReader() on the worker's thread.
ImageTextScheduler::~ImageTextScheduler() = default;

void ImageTextScheduler::setEnabled(bool on) {
    // The lambda holds the worker pointer, not `this`, so the posted call never touches the
    // scheduler from the other thread.
    QMetaObject::invokeMethod(
        worker, [worker = worker, on] { worker->setEnabled(on); }, Qt::QueuedConnection);
}

void ImageTextScheduler::wake() {
    QMetaObject::invokeMethod(
        worker, [worker = worker] { worker->wake(); }, Qt::QueuedConnection);
}

} // namespace snipwell
