// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <ostream>

namespace snipwell {
namespace {

// Runs command lines through the parser and compares the action it picks, along with the fields
// that go with that action. Three tables cover starting the program, sending a command to a
// running one and setting up the sync, each with its own case type, fixture and check. Since
// nothing is carried out, the cases can name folders and files that don't exist. A separate test
// checks the layout of the help text.
struct ParseCase {
    QStringList arguments;
    StartAction action;
    HistoryAtStart history;
    QString errorText;
};

// Shown in the test's name: the command line of the case.
void PrintTo(const ParseCase& testCase, std::ostream* stream) {
    *stream << QStringList(QStringList{"snipwell"} + testCase.arguments).join(' ').toStdString();
}

// Empty on purpose: it only ties the case type to the parameterised test.
class CommandLineParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, GivesTheActionTheHistoryAndTheError) {
    const ParseCase& wanted = GetParam();
    // The first entry is the program's own path, which the parser must skip and not report as a
    // surplus argument.
    const CommandLine line = parseCommandLine(QStringList{"/usr/bin/snipwell"} + wanted.arguments);
    EXPECT_EQ(line.action, wanted.action);
    EXPECT_EQ(line.history, wanted.history);
    EXPECT_EQ(line.errorText, wanted.errorText);
}

// Short names that keep the rows of the tables readable. Those for help, version and failure serve
// the later tables too.
constexpr auto run = StartAction::Run;
constexpr auto help = StartAction::PrintHelp;
constexpr auto version = StartAction::PrintVersion;
constexpr auto fail = StartAction::Fail;
constexpr auto shown = HistoryAtStart::Shown;
constexpr auto hidden = HistoryAtStart::Hidden;

// Each row gives the arguments, the action, the history at start and the error. A failed line
// expects Shown even after --background, and its error names the first mistake only: with "-x" and
// "--other" it is "-x".
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineParse,
    testing::Values(ParseCase{{}, run, shown, {}}, ParseCase{{"--background"}, run, hidden, {}},
                    ParseCase{{"--background", "--background"}, run, hidden, {}},
                    ParseCase{{"--help"}, help, shown, {}}, ParseCase{{"-h"}, help, shown, {}},
                    ParseCase{{"--version"}, version, shown, {}},
                    ParseCase{{"-v"}, version, shown, {}},
                    // Help wins over the version in either order, and over a mistake.
                    ParseCase{{"--version", "--help"}, help, shown, {}},
                    ParseCase{{"--help", "--version"}, help, shown, {}},
                    ParseCase{{"--bogus", "--version"}, version, shown, {}},
                    // The first mistake is named; nothing runs.
                    ParseCase{{"--bogus"}, fail, shown, "未知选项：--bogus"},
                    ParseCase{{"--background", "-x", "--other"}, fail, shown, "未知选项：-x"},
                    ParseCase{{"history.txt"}, fail, shown, "多余的参数：history.txt"},
                    // Prefixes, single-dash long names and values are not guessed at.
                    ParseCase{{"--back"}, fail, shown, "未知选项：--back"},
                    ParseCase{{"-background"}, fail, shown, "未知选项：-background"},
                    ParseCase{{"--background=yes"}, fail, shown, "未知选项：--background=yes"},
                    ParseCase{{"-hv"}, fail, shown, "未知选项：-hv"}));

struct RemoteCase {
    QStringList arguments;
    StartAction action;
    QString remoteCommand;
    // Rows that leave this out expect a command that must not start the program.
    RemoteStart start = RemoteStart::RunningOnly;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the case type.
void PrintTo(const RemoteCase& testCase, std::ostream* stream) {
    *stream << QStringList(QStringList{"snipwell"} + testCase.arguments).join(' ').toStdString();
}

class CommandLineRemote : public testing::TestWithParam<RemoteCase> {};

TEST_P(CommandLineRemote, SendsTheNamedCommandOfTheLastRemoteOption) {
    const RemoteCase& wanted = GetParam();
    const CommandLine line = parseCommandLine(QStringList{"snipwell"} + wanted.arguments);
    EXPECT_EQ(line.action, wanted.action);
    // The command and the start mode are compared only when one is sent; rows for help, version
    // and failure leave them at placeholders.
    if (wanted.action == StartAction::SendCommand) {
        EXPECT_EQ(line.remoteCommand, wanted.remoteCommand);
        EXPECT_EQ(line.remoteStart, wanted.start);
    }
}

constexpr auto send = StartAction::SendCommand;
// Only the commands that bring the history start a program that does not run.
constexpr auto starts = RemoteStart::StartsProgram;

// The last remote option decides both the command and the start mode. "--show --hide" sends Hide
// and starts nothing, while "--hide --show" sends Show and may start the program.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRemote,
    testing::Values(RemoteCase{{"--toggle"}, send, "Toggle", starts},
                    RemoteCase{{"--show"}, send, "Show", starts},
                    RemoteCase{{"--hide"}, send, "Hide"}, RemoteCase{{"--quit"}, send, "Quit"},
                    RemoteCase{{"--pause"}, send, "Pause"},
                    RemoteCase{{"--resume"}, send, "Resume"},
                    RemoteCase{{"--pause", "--resume"}, send, "Resume"},
                    RemoteCase{{"--show", "--hide"}, send, "Hide"},
                    RemoteCase{{"--hide", "--show"}, send, "Show", starts},
                    RemoteCase{{"--background", "--toggle"}, send, "Toggle", starts},
                    // Help and the version still win; a mistake beside a command sends nothing.
                    RemoteCase{{"--toggle", "--help"}, help, {}},
                    RemoteCase{{"--version", "--quit"}, version, {}},
                    RemoteCase{{"--toggle", "--bogus"}, fail, {}},
                    RemoteCase{{"--bogus", "--toggle"}, fail, {}}));

TEST(CommandLineHelp, ListsEveryOptionOnItsOwnLineWithADescription) {
    const QString text = commandLineHelpText();
    EXPECT_TRUE(text.startsWith("用法：snipwell [选项]\n")) << text.toStdString();
    // The four spaces stand where "-h, " would be, so options without a short form line up with
    // the long names above them.
    for (const char* names :
         {"-h, --help", "-v, --version", "    --background", "    --toggle", "    --show",
          "    --hide", "    --quit", "    --pause", "    --resume"}) {
        // Wants a line break, two spaces, the names, at least one space and then a visible
        // character, so an option with an empty description fails. The names are escaped to be
        // matched literally.
        const QRegularExpression line(
            QStringLiteral("\\n  %1 +\\S")
                .arg(QRegularExpression::escape(QString::fromLatin1(names))));
        EXPECT_TRUE(line.match(text).hasMatch()) << names << "\n" << text.toStdString();
    }
}

// One row of the sync table; folder and passphraseFile matter only when the action is SetUpSync.
struct SyncCase {
    QStringList arguments;
    StartAction action;
    QString folder;
    QString passphraseFile;
    QString errorText;
};

void PrintTo(const SyncCase& testCase, std::ostream* stream) {
    *stream << QStringList(QStringList{"snipwell"} + testCase.arguments).join(' ').toStdString();
}

class CommandLineSync : public testing::TestWithParam<SyncCase> {};

// The action and the error are compared for each row, so a successful row also proves that the
// error stays empty.
TEST_P(CommandLineSync, TakesTheFolderAndThePassphraseFileOrNamesWhatIsMissing) {
    const SyncCase& wanted = GetParam();
    const CommandLine line = parseCommandLine(QStringList{"snipwell"} + wanted.arguments);
    EXPECT_EQ(line.action, wanted.action);
    EXPECT_EQ(line.errorText, wanted.errorText);
    if (wanted.action == StartAction::SetUpSync) {
        EXPECT_EQ(line.syncFolder, wanted.folder);
        EXPECT_EQ(line.passphraseFile, wanted.passphraseFile);
    }
}

constexpr auto setUp = StartAction::SetUpSync;

// The two options may come in either order. Two mistakes have different messages: a folder without
// a passphrase file, and --sync-folder with no value after it. An empty value counts as given,
// which sets it apart from a missing one.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineSync,
    testing::Values(
        SyncCase{{"--sync-folder", "/s", "--passphrase-file", "/p"}, setUp, "/s", "/p", {}},
        SyncCase{{"--passphrase-file", "/p", "--sync-folder", "/s"}, setUp, "/s", "/p", {}},
        // A value that looks like an option is still the value.
        SyncCase{{"--sync-folder", "--help", "--passphrase-file", "/p"}, setUp, "--help", "/p", {}},
        // An empty folder turns the sync off and needs no passphrase.
        SyncCase{{"--sync-folder", ""}, setUp, "", "", {}},
        SyncCase{{"--sync-folder", "/s"}, fail, {}, {}, "--sync-folder 需要 --passphrase-file"},
        SyncCase{{"--sync-folder"}, fail, {}, {}, "选项 --sync-folder 需要一个参数"},
        SyncCase{{"--sync-status"}, StartAction::PrintSyncStatus, {}, {}, {}},
        SyncCase{{"--sync-status", "--help"}, help, {}, {}, {}}));

} // namespace
} // namespace snipwell
