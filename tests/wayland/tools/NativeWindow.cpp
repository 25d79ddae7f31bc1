// SPDX-License-Identifier: GPL-3.0-or-later
// A native Wayland window of a given application id, as a native application shows one:
// `snipwell_native_window APP_ID` prints "shown" once its window is exposed and stays until
// standard input closes. Run with QT_QPA_PLATFORM=wayland.

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

class Window final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan);
        if (!shown) {
            shown = true;
            std::printf("shown\n");
            std::fflush(stdout);
        }
    }

private:
    bool shown = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s APP_ID\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    // Qt's Wayland platform takes the application id from the desktop file name.
    QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[1]));
    Window window;
    window.resize(400, 300);
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            QGuiApplication::quit();
    });
    return QGuiApplication::exec();
}
