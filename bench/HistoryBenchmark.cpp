// SPDX-License-Identifier: GPL-3.0-or-later
// Figures for the history window. Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise (QT_QPA_PLATFORM=xcb under Xvfb measures a real X server's map and expose).
#include "fakes/FakeClock.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeScreenProvider.h"
#include "fakes/InMemorySettingsStore.h"
#include "history/CardShelf.h"
#include "history/FloatingPanel.h"
#include "history/HistoryView.h"
#include "history/HistoryViewModel.h"
#include "history/HistoryWindowController.h"
#include "platform/x11/X11WindowHints.h"
#include "store/ClipboardStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace snipwell {
namespace {

using testing::FakeClock;
using testing::FakePasteboard;
using testing::FakeScreenProvider;
using testing::InMemorySettingsStore;

// A history in a temporary folder, filled directly through SQLite in one transaction.
struct History {
    QTemporaryDir folder;
    InMemorySettingsStore settings;
    FakeClock clock;
    FakePasteboard pasteboard;
    std::unique_ptr<ClipboardStore> store;
    std::unique_ptr<HistoryViewModel> viewModel;

    History() {
        store = std::make_unique<ClipboardStore>(folder.path().toStdString(), settings, clock);
        viewModel = std::make_unique<HistoryViewModel>(*store, pasteboard);
    }

    std::string databasePath() const {
        return folder.filePath("Snipwell/snipwell.sqlite3").toStdString();
    }

    void fill(int count, bool images) {
        sqlite3* db = nullptr;
        sqlite3_open(databasePath().c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO clipboard_items (content, content_hash, preview, "
                           "content_type, source_app, thumbnail_path, copy_count, "
                           "first_copied_at, last_copied_at) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)",
                           -1, &insert, nullptr);
        for (int i = 0; i < count; ++i) {
            const std::string content = images ? picture(i)
                                               : "Entry " + std::to_string(i) +
                                                     " of a long history: the "
                                                     "quick brown fox jumps over the lazy dog";
            const std::string hash = "hash-" + std::to_string(i);
            sqlite3_bind_text(insert, 1, content.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, hash.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, content.substr(0, 120).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, images ? "image" : "text", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 5, "Editor", -1, SQLITE_TRANSIENT);
            if (images)
                sqlite3_bind_text(insert, 6, content.c_str(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(insert, 6);
            sqlite3_bind_int64(insert, 7, 1'700'000'000 + i);
            sqlite3_bind_int64(insert, 8, 1'700'000'000 + i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    // A thumbnail-sized picture (the longer side 360) of its own colour.
    std::string picture(int i) {
        const QString path = folder.filePath(QStringLiteral("thumb-%1.png").arg(i));
        QImage image(360, 240, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
        image.save(path, "PNG");
        return path.toStdString();
    }
};

FakeScreenProvider desktop() {
    FakeScreenProvider screens;
    screens.screenList = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1050}}};
    screens.primary = 0;
    return screens;
}

// Runs the event loop until the widget has painted once after `since`, or a second passed.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void waitForPaint(PaintWatch& watch) {
    QElapsedTimer timer;
    timer.start();
    while (!watch.painted && timer.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// show() on a window created before, with 100 entries, until its shelf has painted.
void BM_ShowWindow(benchmark::State& state) {
    History history;
    history.fill(100, false);
    FakeScreenProvider screens = desktop();
    X11WindowHints hints;
    HistoryWindowController controller(*history.viewModel,
                                       {history.settings, history.clock, screens, &hints, nullptr});
    controller.show();
    (void)QTest::qWaitForWindowExposed(controller.panel());
    for (auto _ : state) {
        state.PauseTiming();
        controller.hide();
        QCoreApplication::processEvents();
        PaintWatch watch(controller.view()->shelf()->viewport());
        state.ResumeTiming();
        controller.show();
        waitForPaint(watch);
    }
}
BENCHMARK(BM_ShowWindow)->Unit(benchmark::kMillisecond)->Iterations(50);

// A line of /proc/self/status ("VmRSS", "RssAnon", "RssFile") in megabytes.
double statusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024;
    }
    return 0;
}

// Resident memory: all of it, the program's own, and pages of mapped files (the database).
void countMemory(benchmark::State& state) {
    state.counters["residentMB"] = statusMegabytes("VmRSS");
    state.counters["anonymousMB"] = statusMegabytes("RssAnon");
    state.counters["mappedFileMB"] = statusMegabytes("RssFile");
}

// 99 entries and, newest, one text of 200 MB captured through the store; how long that capture
// took is printed once.
// Each round moves the shelf 24 pixels on and repaints it.
void scrollFrames(benchmark::State& state, HistoryView& view) {
    QScrollBar* bar = view.shelf()->horizontalScrollBar();
    int position = 0;
    for (auto _ : state) {
        position = (position + 24) % bar->maximum();
        bar->setValue(position);
        view.shelf()->viewport()->repaint();
    }
}

History& hugeHistory() {
    static std::unique_ptr<History> history;
    if (!history) {
        history = std::make_unique<History>();
        history->fill(99, false);
        std::string huge;
        huge.reserve(200'000'000);
        for (int line = 0; huge.size() < 200'000'000; ++line)
            huge += "line " + std::to_string(line) + " of a very long log, copied whole\n";
        history->clock.set(1'800'000'000);
        QElapsedTimer timer;
        timer.start();
        history->store->insertOrUpdate(huge, "Terminal");
        std::fprintf(stderr, "capture of a 200 MB text: %lld ms\n",
                     static_cast<long long>(timer.elapsed()));
    }
    return *history;
}

// show() and hide() of the window over 100 entries, the newest a text of 200 MB, until its
// shelf has painted.
void BM_ShowWindowWithHugeEntry(benchmark::State& state) {
    History& history = hugeHistory();
    FakeScreenProvider screens = desktop();
    X11WindowHints hints;
    HistoryWindowController controller(*history.viewModel,
                                       {history.settings, history.clock, screens, &hints, nullptr});
    controller.show();
    (void)QTest::qWaitForWindowExposed(controller.panel());
    controller.hide();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        PaintWatch watch(controller.view()->shelf()->viewport());
        controller.show();
        waitForPaint(watch);
        controller.hide();
        QCoreApplication::processEvents();
    }
    countMemory(state);
}
BENCHMARK(BM_ShowWindowWithHugeEntry)->Unit(benchmark::kMillisecond)->Iterations(20);

// One frame of a scrolling shelf over the same 100 entries: moves 24 pixels and repaints.
void BM_ScrollWithHugeEntry(benchmark::State& state) {
    History& history = hugeHistory();
    HistoryView view(*history.viewModel);
    view.resize(1920, 440);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);
    history.viewModel->refresh();
    scrollFrames(state, view);
    countMemory(state);
}
BENCHMARK(BM_ScrollWithHugeEntry)->Unit(benchmark::kMillisecond)->Iterations(200);

// Histories of the keystroke benchmark, filled once per size and dropped before the
// application ends.
std::map<int, std::unique_ptr<History>> keystrokeHistories;

History& keystrokeHistory(int entries) {
    auto& history = keystrokeHistories[entries];
    if (!history) {
        history = std::make_unique<History>();
        history->fill(entries, false);
        history->viewModel->searchInBackground(history->databasePath());
    }
    return *history;
}

// One keystroke in the search field, as in the running program (the search runs on its own
// thread), through to the shelf repainted with the answer. Two texts take turns, both matching
// every entry (0), about a tenth (1) or none (2: the index finds no candidate); the second
// argument is the number of entries.
void BM_SearchKeystroke(benchmark::State& state) {
    static const QString texts[3][2] = {{QStringLiteral("fox"), QStringLiteral("dog")},
                                        {QStringLiteral("Entry 7"), QStringLiteral("Entry 3")},
                                        {QStringLiteral("zebra"), QStringLiteral("zebu")}};
    History& history = keystrokeHistory(static_cast<int>(state.range(1)));
    HistoryView view(*history.viewModel);
    view.resize(1920, 440);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);
    QLineEdit* field = view.searchField();
    const auto& pair = texts[state.range(0)];
    bool answered = false;
    QObject::connect(history.viewModel.get(), &HistoryViewModel::itemsChanged, &view,
                     [&] { answered = true; });
    int i = 0;
    for (auto _ : state) {
        answered = false;
        field->setText(pair[++i % 2]);
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        view.shelf()->viewport()->repaint();
    }
}
BENCHMARK(BM_SearchKeystroke)
    ->ArgsProduct({{0, 1, 2}, {10'000, 100'000, 1'000'000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// One frame of a scrolling shelf of 100 image cards: moves 24 pixels and repaints. The
// argument is the number of pictures kept between frames (0: read from disk at every draw).
void BM_PaintImageShelf(benchmark::State& state) {
    History history;
    history.fill(100, true);
    HistoryView view(*history.viewModel, static_cast<std::size_t>(state.range(0)));
    view.resize(1920, 440);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view);
    history.viewModel->refresh();
    scrollFrames(state, view);
}
BENCHMARK(BM_PaintImageShelf)->Arg(0)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
} // namespace snipwell

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    snipwell::keystrokeHistories.clear();
    return 0;
}
