// SPDX-License-Identifier: GPL-3.0-or-later
// A small X11 clipboard owner for the end-to-end tests: offers several targets at once (xclip
// offers one), can show a window of a chosen WM_CLASS to stand for the copying application, and
// reports every target a reader asks for.
//
//   snipwell_clipboard_owner [--class NAME] [--window] [--hang] [--primary [--grow]] [MIME FILE]...
//   snipwell_clipboard_owner --incr BYTES|endless [PACE_MS]
//
// With MIME FILE pairs it takes the CLIPBOARD selection with the files' bytes, prints
// "owner: ready" and ends once another client takes the selection over. It prints
// "owner: served MIME" for each target read. With --window it shows a small window whose
// WM_CLASS class is NAME and stays until it is terminated. With --hang it takes the selection
// and then never answers a request (an owner that stopped responding) until it is terminated.
// With --primary it takes the PRIMARY selection (what the mouse selects) instead; with --grow
// too, as a drag does: it takes it again every 40 ms with one more character of the first
// file's text each time, and prints "owner: ready" once the whole text is offered. With
// --incr it offers BYTES of UTF8_STRING in an incremental transfer, or one that never ends, a
// chunk PACE_MS (default 0) after each one read (IncrementalOwner.h).

#include "IncrementalOwner.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRasterWindow>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void say(const QString& line) {
    std::printf("owner: %s\n", qPrintable(line));
    std::fflush(stdout);
}

class ReportingMimeData final : public QMimeData {
protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        say("served " + mimeType);
        return QMimeData::retrieveData(mimeType, type);
    }
};

struct Options {
    QString className;
    bool showWindow = false;
    bool hang = false;
    bool primary = false;
    bool grow = false;
    QList<QPair<QString, QString>> offers;
};

Options parse(const QStringList& arguments) {
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--class" && i + 1 < arguments.size())
            options.className = arguments[++i];
        else if (arguments[i] == "--window")
            options.showWindow = true;
        else if (arguments[i] == "--hang")
            options.hang = true;
        else if (arguments[i] == "--primary")
            options.primary = true;
        else if (arguments[i] == "--grow")
            options.grow = true;
        else if (i + 1 < arguments.size())
            options.offers.append({arguments[i], arguments[i + 1]}), ++i;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && QByteArray(argv[1]) == "--incr") {
        const QByteArray total = argv[2];
        return serveIncremental(total == "endless" ? std::nullopt
                                                   : std::optional<std::size_t>(total.toULong()),
                                std::chrono::milliseconds(argc >= 4 ? std::atoi(argv[3]) : 0));
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The WM_CLASS class comes from the application name, which must be set before the
    // application exists.
    QString className;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--class")
            className = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (!className.isEmpty())
        QCoreApplication::setApplicationName(className);
    QGuiApplication application(argc, argv);
    const Options options = parse(QCoreApplication::arguments());

    QRasterWindow window;
    if (options.showWindow) {
        window.setTitle(options.className.isEmpty() ? "owner" : options.className);
        window.resize(200, 100);
        window.show();
        // The copy comes from a window the desktop already knows, as a user's copy does: until
        // the window manager has taken the window in, the copying application cannot be told.
        QDeadlineTimer deadline(5000);
        while (!window.isExposed() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    const QClipboard::Mode mode = options.primary ? QClipboard::Selection : QClipboard::Clipboard;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::changed, [clipboard, mode](QClipboard::Mode changed) {
        const bool owns =
            mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
        if (changed == mode && !owns)
            QCoreApplication::quit();
    });
    if (options.grow && !options.offers.isEmpty()) {
        QFile file(options.offers.first().second);
        if (!file.open(QIODevice::ReadOnly)) {
            say("cannot read " + file.fileName());
            return 1;
        }
        const QString text = QString::fromUtf8(file.readAll());
        const QString mimeType = options.offers.first().first;
        auto* timer = new QTimer(&application);
        auto length = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [=] {
            auto* data = new ReportingMimeData;
            data->setData(mimeType, text.left(++*length).toUtf8());
            clipboard->setMimeData(data, mode);
            if (*length < text.size())
                return;
            timer->stop();
            say("ready");
        });
        timer->start(40);
    } else if (!options.offers.isEmpty()) {
        auto* data = new ReportingMimeData;
        for (const auto& [mimeType, path] : options.offers) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                say("cannot read " + path);
                return 1;
            }
            data->setData(mimeType, file.readAll());
        }
        clipboard->setMimeData(data, mode);
        say("ready");
        // The event loop never runs again: requests for the selection stay unanswered.
        while (options.hang)
            QThread::sleep(60);
    } else if (options.showWindow) {
        say("ready");
    }
    return application.exec();
}
