// SPDX-License-Identifier: GPL-3.0-or-later
// How long the capture worker takes to store a 3840 × 2160 screenshot (decoding, PNG encoding,
// thumbnail, hash, two file writes, store) or a 10 MB text, from the bytes the capture thread
// read. The worker runs on its own thread: this is the capture's cost, not a stall of the
// interface (bench/capture_e2e.py measures the whole program). The parts of the image capture
// are measured on their own as well. The store and the image files live in a
// temporary folder on the disk that holds $TMPDIR (or /tmp).
#include "capture/CaptureProcessing.h"
#include "capture/CaptureWorker.h"
#include "capture/ImageStorage.h"
#include "fakes/InMemorySettingsStore.h"
#include "fakes/TickingClock.h"
#include "platform/Clock.h"
#include "platform/FrontmostApplication.h"
#include "platform/SettingsStore.h"
#include "store/ClipboardStore.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

namespace {

using namespace snipwell;
namespace fs = std::filesystem;

using testing::InMemorySettingsStore;
using testing::TickingClock;

enum class Alpha { Opaque, WithAlpha };

// A desktop: a wallpaper gradient, overlapping windows with title bars, lines of text and a
// photo-like noisy area. `variant` changes a corner, so that every capture is a new picture.
// A screenshot offered as PNG decodes opaque (RGB32); a picture with an alpha channel costs
// more to encode.
QImage screenshot(int variant, Alpha alpha = Alpha::Opaque) {
    QImage image(3840, 2160,
                 alpha == Alpha::Opaque ? QImage::Format_RGB32
                                        : QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient wallpaper(0, 0, 3840, 2160);
    wallpaper.setColorAt(0, QColor(30, 60, 110));
    wallpaper.setColorAt(1, QColor(120, 40, 90));
    painter.fillRect(image.rect(), wallpaper);
    std::mt19937 random(42);
    for (int window = 0; window < 6; ++window) {
        const QRect frame(200 + window * 420, 150 + window * 230, 1900, 1200);
        painter.fillRect(frame, QColor(246, 246, 246));
        painter.fillRect(frame.x(), frame.y(), frame.width(), 60, QColor(60, 60, 66));
        painter.setPen(Qt::black);
        painter.setFont(QFont("Noto Sans", 22));
        for (int line = 0; line < 30; ++line) {
            painter.drawText(frame.x() + 40, frame.y() + 110 + line * 36,
                             QString("Line %1 of window %2: the quick brown fox jumps over the "
                                     "lazy dog 0123456789")
                                 .arg(line)
                                 .arg(window));
        }
    }
    painter.fillRect(0, 0, 16, 16, QColor::fromRgb(static_cast<QRgb>(variant * 2654435761u)));
    painter.end();
    const QRect photo(2600, 1300, 900, 600);
    for (int y = photo.top(); y <= photo.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = photo.left(); x <= photo.right(); ++x)
            row[x] = qRgb((x + random() % 40) % 256, (y + random() % 40) % 256, random() % 256);
    }
    return image;
}

QByteArray encodedPng(const QImage& image) {
    return ImageStorage::pngData(image).value();
}

struct Fixture {
    Fixture() : store(folder.string(), settings, clock) {}
    ~Fixture() {
        std::error_code error;
        fs::remove_all(folder, error);
    }

    // Hands one capture to the worker and waits until it is stored.
    void capture(CapturedContent content) {
        worker.enqueue(std::move(content));
        worker.waitUntilIdle();
    }

    fs::path folder = fs::temp_directory_path() /
                      ("snipwell-capture-bench-" + std::to_string(std::random_device()()));
    InMemorySettingsStore settings;
    TickingClock clock;
    ClipboardStore store;
    CaptureWorker worker{folder.string(), settings, clock};
};

CapturedContent pngContent(const QByteArray& png) {
    CapturedContent content;
    content.imageBytes = png;
    content.imageTarget = "image/png";
    content.sourceApp = "Screenshot";
    return content;
}

void WorkerStoringScreenshot(benchmark::State& state) {
    Fixture fixture;
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CapturedContent content =
            pngContent(encodedPng(screenshot(++variant, Alpha(state.range(0)))));
        state.ResumeTiming();
        fixture.capture(content);
    }
}
BENCHMARK(WorkerStoringScreenshot)
    ->ArgName("alpha")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->UseRealTime();

// How late a 1 ms timer on the main thread runs while the worker stores a 3840 × 2160
// screenshot: the interface's stall during a big capture, "worst_lateness_ms" over every run
// (the worker's own thread does the decoding, encoding, hashing and writing).
void MainThreadLatenessDuringScreenshotCapture(benchmark::State& state) {
    Fixture fixture;
    int variant = 0;
    qint64 worstGap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CapturedContent content = pngContent(encodedPng(screenshot(++variant)));
        state.ResumeTiming();
        QEventLoop loop;
        fixture.worker.onStored = [&loop] { loop.quit(); };
        QElapsedTimer elapsed;
        qint64 last = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = elapsed.nsecsElapsed();
            worstGap = std::max(worstGap, now - last);
            last = now;
        });
        elapsed.start();
        tick.start();
        fixture.worker.enqueue(content);
        loop.exec();
        tick.stop();
        fixture.worker.onStored = nullptr;
    }
    state.counters["worst_lateness_ms"] = double(worstGap) / 1e6 - 1.0;
}
BENCHMARK(MainThreadLatenessDuringScreenshotCapture)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->UseRealTime();

void WorkerStoringTenMegabyteText(benchmark::State& state) {
    Fixture fixture;
    std::string text;
    const std::string line = "A line of a large log file, 0123456789 abcdefghijklmnopqrstuvwxyz\n";
    while (text.size() < 10'000'000)
        text += line;
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        text[0] = static_cast<char>('A' + (++variant % 26));
        text[1] = static_cast<char>('a' + (variant / 26 % 26));
        CapturedContent content;
        content.text = text;
        state.ResumeTiming();
        fixture.capture(std::move(content));
    }
}
BENCHMARK(WorkerStoringTenMegabyteText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->UseRealTime();

// The parts of the image capture.
void ScreenshotPngEncoding(benchmark::State& state) {
    const QImage image = screenshot(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageStorage::pngData(image));
}
BENCHMARK(ScreenshotPngEncoding)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

void ScreenshotThumbnail(benchmark::State& state) {
    const QImage image = screenshot(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageStorage::makeThumbnail(image, 360));
}
BENCHMARK(ScreenshotThumbnail)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

void ScreenshotHash(benchmark::State& state) {
    const QImage image = screenshot(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(CaptureProcessing::imageHash(image));
}
BENCHMARK(ScreenshotHash)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

// Both files written (atomically, synced to disk) from the ready PNG bytes.
void ScreenshotFileWrites(benchmark::State& state) {
    Fixture fixture;
    const QImage image = screenshot(1);
    const QByteArray png = encodedPng(image);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageStorage::saveImage(image, "bench", fixture.store.imagesDir(),
                                                         fixture.store.thumbnailsDir(), png));
    }
}
BENCHMARK(ScreenshotFileWrites)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Fonts and painting need a Qt application; no display is used.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
