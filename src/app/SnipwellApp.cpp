// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/Log.h"
#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/SyncCommands.h"
#include "language/Translations.h"
#include "platform/dbus/DBusRemoteControl.h"
#include "platform/qt/DisplayConnectionLoss.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/TerminationSignals.h"
#include "platform/system/Environment.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/SessionBusAddress.h"

#include <QApplication>
#include <QCoreApplication>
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
// Exit status of a remote command that did not reach the running program or failed there.
constexpr int remoteErrorStatus = 1;

// The one line a remote command prints when it does not reach its end.
QString remoteFailureText(snipwell::RemoteCallResult result, const std::string& detail) {
    switch (result) {
    case snipwell::RemoteCallResult::NoBus:
        return QCoreApplication::translate("CommandLine",
                                           "没有 D-Bus 会话总线，无法联系正在运行的 Snipwell");
    case snipwell::RemoteCallResult::NotRunning:
        return QCoreApplication::translate("CommandLine", "Snipwell 没有在运行");
    case snipwell::RemoteCallResult::OtherUser:
        return QCoreApplication::translate("CommandLine",
                                           "会话总线上的 %1 属于另一个用户，命令没有发出")
            .arg(QString::fromUtf8(snipwell::DBusRemoteControl::serviceName.data(),
                                   qsizetype(snipwell::DBusRemoteControl::serviceName.size())));
    case snipwell::RemoteCallResult::NotStarted:
        return QCoreApplication::translate("CommandLine", "会话总线没能启动 Snipwell：%1")
            .arg(QString::fromStdString(detail));
    default:
        return QCoreApplication::translate("CommandLine", "Snipwell 没有执行该命令：%1")
            .arg(QString::fromStdString(detail));
    }
}

// `snipwell --toggle` and its kind: no display, no lock; only the call on the session bus.
int sendRemoteCommand(const QString& command, snipwell::RemoteStart start) {
    // Standard error holds our one line alone. Qt's D-Bus thread may still dispatch a message
    // while the process exits and then warns about types already torn down: noise that is no
    // business of whoever typed the command.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::string detail;
    const auto result = snipwell::callRemoteCommand(command.toStdString(), start, &detail);
    if (result == snipwell::RemoteCallResult::Done)
        return 0;
    print(stderr, QStringLiteral("snipwell: %1\n").arg(remoteFailureText(result, detail)));
    return remoteErrorStatus;
}

// A plain start while the program runs brings its history window, as a click on the launcher
// is meant to; a start in the background only ends.
int handOverToRunningInstance(int argc, char** argv, snipwell::HistoryAtStart history) {
    constexpr snipwell::Log log("SnipwellApp");
    if (history == snipwell::HistoryAtStart::Shown) {
        QCoreApplication application(argc, argv);
        if (snipwell::callRemoteCommand("Show") == snipwell::RemoteCallResult::Done) {
            log.info("Already running; its history window is shown.");
            return 0;
        }
    }
    log.info("Already running; this start ends.");
    return 0;
}

// Exit status of a start refused because the lock file is not one.
constexpr int lockRefusedStatus = 1;

// A start with something else in the lock file's place: whether another copy runs cannot be
// known, and two on one history would count each copy twice.
int refuseStart(const std::string& lockPath, const std::string& problem) {
    snipwell::Log("SnipwellApp")
        .error("Not started: " + lockPath + " is not the lock file it should be (" + problem +
               "); remove it and start again.");
    return lockRefusedStatus;
}

// Help, a mistake and the remote commands: answered in the program's language, by a Qt core
// application without a display and before the instance lock. Log lines go to standard error,
// so that standard output holds the answer alone.
int answerCommandLine(int argc, char** argv, const QStringList& arguments) {
    snipwell::setLogSink([](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    });
    QCoreApplication application(argc, argv);
    snipwell::QtSettingsStore settings(snipwell::userSettingsFile());
    const snipwell::Translations translations(snipwell::programLanguage(settings));
    // Read again with the translations in place, for the text of a mistake.
    const snipwell::CommandLine commandLine = snipwell::parseCommandLine(arguments);
    switch (commandLine.action) {
    case snipwell::StartAction::PrintHelp:
        print(stdout, snipwell::commandLineHelpText());
        return 0;
    case snipwell::StartAction::Fail:
        print(stderr, QStringLiteral("snipwell: %1\n").arg(commandLine.errorText));
        return usageErrorStatus;
    case snipwell::StartAction::SendCommand:
        return sendRemoteCommand(commandLine.remoteCommand, commandLine.remoteStart);
    case snipwell::StartAction::SetUpSync:
        return snipwell::SyncCommands::setUp(settings, commandLine.syncFolder,
                                             commandLine.passphraseFile);
    case snipwell::StartAction::PrintSyncStatus:
        return snipwell::SyncCommands::printStatus(settings);
    case snipwell::StartAction::PrintVersion:
    case snipwell::StartAction::Run:
        break;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const QStringList arguments = argumentsOf(argc, argv);
    const snipwell::CommandLine commandLine = snipwell::parseCommandLine(arguments);
    if (commandLine.action == snipwell::StartAction::PrintVersion) {
        print(stdout, snipwell::commandLineVersionText() + u'\n');
        return 0;
    }
    // Before Qt starts: whatever in the program opens the session bus finds it or fails.
    snipwell::disableBusAutolaunch();
    if (commandLine.action != snipwell::StartAction::Run)
        return answerCommandLine(argc, argv, arguments);

    const auto lockPath = instanceLockPath();
    const auto instanceLock =
        lockPath ? std::make_unique<snipwell::InstanceLock>(*lockPath) : nullptr;
    if (instanceLock && instanceLock->outcome() == snipwell::InstanceLock::Outcome::NotALockFile)
        return refuseStart(*lockPath, instanceLock->problem());
    if (instanceLock && instanceLock->outcome() == snipwell::InstanceLock::Outcome::HeldByAnother)
        return handOverToRunningInstance(argc, argv, commandLine.history);
    chooseX11Platform();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Snipwell");

    snipwell::TerminationSignals terminationSignals([](int) { QCoreApplication::quit(); });
    snipwell::AppDelegate delegate(commandLine.history);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     &snipwell::AppDelegate::applicationWillTerminate);
    const snipwell::DisplayConnectionLoss displayLoss(
        [&delegate] { delegate.applicationWillExit(); });
    QTimer::singleShot(0, &delegate, &snipwell::AppDelegate::applicationDidFinishLaunching);

    application.exec();
    return 0;
}
