#include "Utils/Log.h"
#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "platform/Environment.h"
#include "platform/InstanceLock.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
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

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Exit status of a start whose command line cannot be understood.
constexpr int usageErrorStatus = 2;

} // namespace

int main(int argc, char** argv) {
    const snipwell::CommandLine commandLine = snipwell::parseCommandLine(argumentsOf(argc, argv));
    switch (commandLine.action) {
    case snipwell::StartAction::PrintHelp:
        print(stdout, snipwell::commandLineHelpText());
        return 0;
    case snipwell::StartAction::PrintVersion:
        print(stdout, snipwell::commandLineVersionText() + u'\n');
        return 0;
    case snipwell::StartAction::Fail:
        print(stderr, QStringLiteral("snipwell: %1\n").arg(commandLine.errorText));
        return usageErrorStatus;
    case snipwell::StartAction::Run:
        break;
    }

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
    snipwell::AppDelegate delegate(commandLine.history);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     &snipwell::AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &snipwell::AppDelegate::applicationDidFinishLaunching);

    application.exec();
    return 0;
}
