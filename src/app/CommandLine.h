// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RemoteControl.h"

#include <QString>
#include <QStringList>

namespace snipwell {

// What a start of the program does once its command line is read.
// SendCommand: hand remoteCommand to the running program and end. SetUpSync: name syncFolder
// (with the passphrase in passphraseFile) as this machine's sync and end; PrintSyncStatus: print
// how the sync stands and end.
enum class StartAction {
    Run,
    PrintHelp,
    PrintVersion,
    SendCommand,
    SetUpSync,
    PrintSyncStatus,
    Fail
};

// Whether a start shows the history window at once (a start by hand) or only when asked for
// (the autostart entry at login).
enum class HistoryAtStart { Shown, Hidden };

// The program's command line, read in the entry before anything else: before the instance
// lock is taken and before a display is opened, so that --help and --version work anywhere.
// Every option lives in the one table in CommandLine.cpp.
struct CommandLine {
    StartAction action = StartAction::Run;
    HistoryAtStart history = HistoryAtStart::Shown;
    // For StartAction::SendCommand: the remote control's name of the command ("Toggle").
    QString remoteCommand;
    // For StartAction::SendCommand: whether the command starts the program when none runs.
    RemoteStart remoteStart = RemoteStart::RunningOnly;
    // For StartAction::SetUpSync; an empty folder turns the sync off.
    QString syncFolder;
    QString passphraseFile;
    // For StartAction::Fail: one line that names the offending argument.
    QString errorText;
};

// arguments[0] is the program's name and is skipped. The first unknown option or stray
// argument makes the action Fail; --help and --version win over every other option.
CommandLine parseCommandLine(const QStringList& arguments);

// The usage line, a one-line description and every option with its description.
QString commandLineHelpText();

// "snipwell 1.0.0"
QString commandLineVersionText();

} // namespace snipwell
