#include "Utils/Log.h"
#include "app/AppDelegate.h"
#include "platform/Environment.h"
#include "platform/InstanceLock.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

namespace {

// The clipboard is watched through X11 (XWayland in a Wayland session): Qt's own Wayland
// backend would see clipboard changes only while one of our windows has focus.
void chooseX11Platform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// Beside the history database, so that one copy of the program runs per history.
std::optional<std::string> instanceLockPath() {
    const auto dataHome = snipwell::userDataHome();
    if (!dataHome || dataHome->empty())
        return std::nullopt;
    return *dataHome + "/Snipwell/snipwell.lock";
}

} // namespace

int main(int argc, char** argv) {
    const auto lockPath = instanceLockPath();
    const auto instanceLock =
        lockPath ? std::make_unique<snipwell::InstanceLock>(*lockPath) : nullptr;
    if (instanceLock && !instanceLock->isHeld()) {
        snipwell::Log("SnipwellApp").info("Already running; this start ends.");
        return 0;
    }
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
