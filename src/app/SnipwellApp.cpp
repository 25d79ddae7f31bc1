#include "app/AppDelegate.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QTimer>

namespace {

// The clipboard is watched through X11 (XWayland in a Wayland session): Qt's own Wayland
// backend would see clipboard changes only while one of our windows has focus.
void chooseX11Platform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char** argv) {
    chooseX11Platform();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Snipwell");
    QApplication::setQuitOnLastWindowClosed(false);

    snipwell::TerminationSignals terminationSignals([](int) { QCoreApplication::quit(); });
    snipwell::AppDelegate delegate;
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     &snipwell::AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &snipwell::AppDelegate::applicationDidFinishLaunching);

    application.exec();
    return 0;
}
