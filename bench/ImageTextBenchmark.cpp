// SPDX-License-Identifier: GPL-3.0-or-later
// The text read in images, as the program does it: a 1920 × 1080 screenshot of text is captured
// by the capture worker, read by the scheduler through the real snipwell-read-text, and found by
// a word of it. Prints, in this order:
//   - the time from the capture to the first search that finds it, median of 10;
//   - the resident memory of this process (the program's side: store, worker, scheduler) before
//     and after 100 images read;
//   - the reader's peak resident memory and its CPU time per image (its processes, as waited
//     for);
//   - how long a text capture made while an image is being read takes to be stored, median of
//     10 (the capture target is 15 ms).
// Run: build/bench/ImageTextBenchmark [IMAGES]  (IMAGES for the memory figure, default 100).
#include "capture/CaptureWorker.h"
#include "capture/ImageStorage.h"
#include "capture/ImageTextScheduler.h"
#include "fakes/InMemorySettingsStore.h"
#include "fakes/TickingClock.h"
#include "store/ClipboardStore.h"
#include "support/TextImages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace snipwell;

// Kilobytes of resident memory of this process, from /proc/self/status.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Two words Tesseract reads back as they are (digits it may take for letters), a pair of its
// own for each of 144 screenshots.
QString word(int serial) {
    static const char* const first[] = {"amber",  "bright", "calm", "daring", "eager", "gentle",
                                        "honest", "jolly",  "kind", "lively", "merry", "noble"};
    static const char* const second[] = {"badger", "falcon", "otter",  "heron",  "lynx",  "raven",
                                         "salmon", "tiger",  "walrus", "beaver", "camel", "donkey"};
    return QString("%1 %2").arg(first[serial % 12], second[serial / 12 % 12]);
}

QByteArray screenshotOfText(int serial) {
    const QImage image = snipwell::testing::imageOfLines(
        {"Error: the build failed while compiling the project " + word(serial),
         "Build failed: cannot open file config.yaml (No such file or directory)",
         "会议纪要：下周一讨论预算，请各部门准备材料", "Invoice total due Friday: 1,280.00 EUR",
         // Each screenshot is another image, never a copy of an earlier one.
         QString("Screenshot %1").arg(serial)},
        QSize(1920, 1080), 37);
    return ImageStorage::pngData(image).value();
}

struct Program {
    Program() {
        worker.onStored = [this] {
            ++stored;
            scheduler.wake();
        };
        scheduler.onImageDone = [this](std::int64_t) { ++read; };
        scheduler.setEnabled(true);
    }

    void copyImage(int serial) {
        CapturedContent content;
        content.imageBytes = screenshotOfText(serial);
        content.imageTarget = "image/png";
        content.sourceApp = "Screenshot";
        worker.enqueue(std::move(content));
    }

    // Polls until `done` holds, for at most a minute.
    template <class Condition> bool waitUntil(Condition done, int pollMilliseconds = 2) {
        const QDeadlineTimer deadline(60'000);
        while (!done() && !deadline.hasExpired()) {
            QThread::msleep(static_cast<unsigned long>(pollMilliseconds));
            QCoreApplication::processEvents();
        }
        return done();
    }

    QTemporaryDir folder;
    snipwell::testing::InMemorySettingsStore settings;
    snipwell::testing::TickingClock clock;
    ClipboardStore store{folder.path().toStdString(), settings, clock};
    CaptureWorker worker{folder.path().toStdString(), settings, clock};
    ImageTextScheduler scheduler{store.databaseFile(),
                                 ImageTextOptions{SNIPWELL_READ_TEXT_PROGRAM, "chi_sim+eng"}};
    int stored = 0;
    int read = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int images = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    Program program;

    // Copy to searchable: one screenshot at a time, found by its own word.
    std::vector<double> searchable;
    for (int serial = 0; serial < 10; ++serial) {
        QElapsedTimer elapsed;
        elapsed.start();
        program.copyImage(serial);
        const std::string query = word(serial).toStdString();
        if (!program.waitUntil([&] { return !program.store.fetchRecent(query, 1).empty(); }, 5)) {
            std::printf("screenshot %d was not found by \"%s\"\n", serial, query.c_str());
            return 1;
        }
        searchable.push_back(static_cast<double>(elapsed.nsecsElapsed()) / 1e6);
    }
    std::printf("copy to searchable, 1920x1080 screenshot of text: median %.0f ms (min %.0f, "
                "max %.0f) over 10\n",
                median(searchable), *std::min_element(searchable.begin(), searchable.end()),
                *std::max_element(searchable.begin(), searchable.end()));

    // A text capture made while an image is read.
    std::vector<double> captures;
    for (int serial = 10; serial < 20; ++serial) {
        const int readBefore = program.read;
        program.copyImage(serial);
        const int storedBefore = program.stored;
        program.waitUntil([&] { return program.stored > storedBefore; });
        // The reader is now under way for that image.
        QElapsedTimer elapsed;
        elapsed.start();
        CapturedContent text;
        text.text = "a text copied while an image is read " + std::to_string(serial);
        program.worker.enqueue(std::move(text));
        program.waitUntil([&] { return program.stored > storedBefore + 1; }, 1);
        captures.push_back(static_cast<double>(elapsed.nsecsElapsed()) / 1e6);
        program.waitUntil([&] { return program.read > readBefore; });
    }
    std::printf("text capture stored while an image is read: median %.1f ms, max %.1f ms over "
                "10\n",
                median(captures), *std::max_element(captures.begin(), captures.end()));

    // The program's memory over many images.
    const long before = residentKilobytes();
    const int readBefore = program.read;
    for (int serial = 100; serial < 100 + images; ++serial)
        program.copyImage(serial);
    for (int waited = 0; waited < images && program.read < readBefore + images; ++waited)
        program.waitUntil([&] { return program.read >= readBefore + images; });
    const long after = residentKilobytes();
    std::printf("resident memory of the program: %.1f MiB before %d images, %.1f MiB after "
                "(%+.1f MiB)\n",
                before / 1024.0, images, after / 1024.0, (after - before) / 1024.0);

    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const int readers = program.read;
    const double cpu =
        static_cast<double>(children.ru_utime.tv_sec + children.ru_stime.tv_sec) +
        static_cast<double>(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
    std::printf("reader: peak resident memory %.1f MiB; CPU %.0f ms per image over %d images\n",
                static_cast<double>(children.ru_maxrss) / 1024.0, cpu * 1000.0 / readers, readers);
    return 0;
}
