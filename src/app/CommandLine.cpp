// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <optional>

namespace snipwell {

namespace {

// One option of the command line: "-x" (when shortName is not '\0') and "--longName", followed
// by one argument when valueName is given (which applyValue then takes).
struct OptionSpec {
    char shortName;
    const char* longName;
    // Source text, only marked for translation in the table; the lookup happens when the help is
    // built, because the table is constant and cannot hold translated text.
    const char* description;
    // May be null, as for --passphrase-file, which only stores its value and leaves the action
    // alone.
    void (*apply)(CommandLine&);
    const char* valueName = nullptr;
    // Called before apply and without a null check, so a row that sets valueName must set this
    // too.
    void (*applyValue)(CommandLine&, const QString&) = nullptr;
};

// The actions that end at once; --help and --version win over them.
template <StartAction action> void startAction(CommandLine& line) {
    // Among the other actions the last one wins: --sync-status after --sync-folder leaves
    // PrintSyncStatus, while syncFolder keeps its value.
    if (line.action == StartAction::PrintHelp || line.action == StartAction::PrintVersion)
        return;
    line.action = action;
}

// The remote commands: each option hands its command to the running program; the last one
// given counts, and --help and --version win over them. The ones that bring the history start
// the program first when it does not run.
template <const char* command, RemoteStart start = RemoteStart::RunningOnly>
void sendCommand(CommandLine& line) {
    if (line.action == StartAction::PrintHelp || line.action == StartAction::PrintVersion)
        return;
    line.action = StartAction::SendCommand;
    // The command comes in as a template argument, so that each instantiation is a plain function
    // without captures and fits the apply pointer.
    line.remoteCommand = QLatin1String(command);
    line.remoteStart = start;
}

// The names the running program offers the commands under (AppDelegate::offerRemoteControl).
constexpr char toggleCommand[] = "Toggle";
constexpr char showCommand[] = "Show";
constexpr char hideCommand[] = "Hide";
constexpr char quitCommand[] = "Quit";
constexpr char pauseCommand[] = "Pause";
constexpr char resumeCommand[] = "Resume";

// The order here is the order of the help. A row is enough for the parser and the help to know an
// option; names must differ, since the lookup stops at the first match.
constexpr std::array options{
    OptionSpec{'h', "help", QT_TRANSLATE_NOOP("CommandLine", "显示本帮助并退出"),
               [](CommandLine& line) { line.action = StartAction::PrintHelp; }},
    OptionSpec{'v', "version", QT_TRANSLATE_NOOP("CommandLine", "显示版本号并退出"),
               [](CommandLine& line) {
                   // Help wins over the version, in whatever order they come.
                   if (line.action != StartAction::PrintHelp)
                       line.action = StartAction::PrintVersion;
               }},
    OptionSpec{'\0', "background",
               QT_TRANSLATE_NOOP("CommandLine", "启动时不显示历史窗口（登录时的自动启动用它）"),
               [](CommandLine& line) { line.history = HistoryAtStart::Hidden; }},
    OptionSpec{
        '\0', "toggle",
        QT_TRANSLATE_NOOP("CommandLine", "显示或隐藏 Snipwell 的历史窗口（没有运行时先启动它）"),
        sendCommand<toggleCommand, RemoteStart::StartsProgram>},
    OptionSpec{'\0', "show",
               QT_TRANSLATE_NOOP("CommandLine", "显示 Snipwell 的历史窗口（没有运行时先启动它）"),
               sendCommand<showCommand, RemoteStart::StartsProgram>},
    OptionSpec{'\0', "hide", QT_TRANSLATE_NOOP("CommandLine", "隐藏正在运行的 Snipwell 的历史窗口"),
               sendCommand<hideCommand>},
    OptionSpec{'\0', "quit", QT_TRANSLATE_NOOP("CommandLine", "退出正在运行的 Snipwell"),
               sendCommand<quitCommand>},
    OptionSpec{'\0', "pause",
               QT_TRANSLATE_NOOP("CommandLine", "暂停记录：之后的复制不再记下，重启后仍然暂停"),
               sendCommand<pauseCommand>},
    OptionSpec{'\0', "resume", QT_TRANSLATE_NOOP("CommandLine", "继续记录"),
               sendCommand<resumeCommand>},
    OptionSpec{
        '\0', "sync-folder",
        QT_TRANSLATE_NOOP("CommandLine",
                          "通过该文件夹同步历史（与 --passphrase-file 一起），保存设置后退出；"
                          "空路径关闭同步"),
        startAction<StartAction::SetUpSync>, "PATH",
        [](CommandLine& line, const QString& value) { line.syncFolder = value; }},
    OptionSpec{'\0', "passphrase-file",
               QT_TRANSLATE_NOOP("CommandLine", "从该文件读取同步密码（第一行）"), nullptr, "FILE",
               [](CommandLine& line, const QString& value) { line.passphraseFile = value; }},
    OptionSpec{'\0', "sync-status",
               QT_TRANSLATE_NOOP("CommandLine", "显示同步的状态：文件夹、本设备、见过的设备"),
               startAction<StartAction::PrintSyncStatus>},
};

// Compares whole arguments: "--toggle" and "-h" are found, while "--tog", "-hv" and
// "--sync-folder=PATH" give null. The pointer leads into the static table and stays valid.
const OptionSpec* findOption(const QString& argument) {
    const auto found = std::find_if(options.begin(), options.end(), [&](const OptionSpec& option) {
        if (argument == QLatin1String("--") + QLatin1String(option.longName))
            return true;
        return option.shortName != '\0' && argument.size() == 2 && argument[0] == u'-' &&
               argument[1] == QLatin1Char(option.shortName);
    });
    return found == options.end() ? nullptr : &*found;
}

// Starts from a fresh CommandLine, so options read before the mistake are not carried along. The
// text is translated here, with the translations installed at the time of the call.
CommandLine failure(const char* format, const QString& argument) {
    CommandLine line;
    line.action = StartAction::Fail;
    line.errorText = QCoreApplication::translate("CommandLine", format).arg(argument);
    return line;
}

// Four spaces stand in for a missing short name, as wide as "-h, ", so that the long names line
// up. A value follows its option, as in "--sync-folder PATH".
QString optionNames(const OptionSpec& option) {
    QString longName = QLatin1String("--") + QLatin1String(option.longName);
    if (option.valueName)
        longName += u' ' + QLatin1String(option.valueName);
    if (option.shortName == '\0')
        return QLatin1String("    ") + longName;
    return QStringLiteral("-%1, %2").arg(QLatin1Char(option.shortName)).arg(longName);
}

} // namespace

// Applies the options from left to right and goes on after a mistake, because a later --help still
// has to win. For "--bogus --help" the error is stored, the loop then sets PrintHelp, and the
// result is returned instead of the error.
CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine result;
    std::optional<CommandLine> firstError;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        if (const OptionSpec* option = findOption(argument)) {
            if (option->valueName) {
                // The option stands last, so there is no value to take. Neither function is
                // called: "--sync-folder" alone leaves the action at Run, and only firstError
                // makes the start fail.
                if (index + 1 >= arguments.size()) {
                    if (!firstError)
                        firstError = failure(
                            QT_TRANSLATE_NOOP("CommandLine", "选项 %1 需要一个参数"), argument);
                    continue;
                }
                // The next argument is the value whatever it looks like, even with a leading dash;
                // moving index on keeps the loop from reading it again as an option.
                option->applyValue(result, arguments[++index]);
            }
            if (option->apply)
                option->apply(result);
            continue;
        }
        // The leading dash only picks the wording; both cases end in Fail.
        if (!firstError) {
            firstError =
                argument.startsWith(u'-')
                    ? failure(QT_TRANSLATE_NOOP("CommandLine", "未知选项：%1"), argument)
                    : failure(QT_TRANSLATE_NOOP("CommandLine", "多余的参数：%1"), argument);
        }
    }
    // Checked after the loop because the two options may come in either order. An empty folder
    // turns the sync off and needs no passphrase.
    if (!firstError && result.action == StartAction::SetUpSync && !result.syncFolder.isEmpty() &&
        result.passphraseFile.isEmpty())
        firstError = failure(QT_TRANSLATE_NOOP("CommandLine", "%1 需要 --passphrase-file"),
                             QStringLiteral("--sync-folder"));
    // Asking for help or the version is answered even beside a mistyped option.
    if (!firstError || result.action == StartAction::PrintHelp ||
        result.action == StartAction::PrintVersion)
        return result;
    return *firstError;
}

QString commandLineHelpText() {
    QString text = QCoreApplication::translate("CommandLine", "用法：snipwell [选项]") + u'\n';
    text += QCoreApplication::translate(
                "CommandLine", "剪贴板历史：记下复制的每一项，用热键（默认 Super+Shift+V）取回。") +
            QStringLiteral("\n\n");
    text += QCoreApplication::translate("CommandLine", "选项：") + u'\n';
    // The widest name sets the column, so a first pass measures every row before the second one
    // writes them.
    qsizetype width = 0;
    for (const OptionSpec& option : options)
        width = std::max(width, optionNames(option).size());
    for (const OptionSpec& option : options) {
        // The negative field width pads on the right, which keeps the names left-aligned and
        // starts the descriptions in one column.
        text += QStringLiteral("  %1  %2\n")
                    .arg(optionNames(option), -int(width))
                    .arg(QCoreApplication::translate("CommandLine", option.description));
    }
    return text;
}

// SNIPWELL_VERSION must be a string literal, as it is joined to the prefix at compile time. The
// caller adds the line break.
QString commandLineVersionText() {
    return QStringLiteral("snipwell " SNIPWELL_VERSION);
}

} // namespace snipwell
