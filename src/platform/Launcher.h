#pragma once

// Starting the companion programs and documents, and finding or ending running
// programs by their image name.

#include <QList>
#include <QString>

namespace platform {

// Starts the program detached and never waits for it. arguments is one string that
// the program receives unchanged as its only argument (none when empty); no shell
// is involved. workingFolder empty: the current folder. hidden starts it with no
// console input or output and DOVRIN_HIDDEN=1 in its environment. False when the
// program is not an executable file, the folder does not exist or the start fails.
bool StartProgram(const QString& programPath, const QString& arguments, const QString& workingFolder,
                  bool hidden = false);

// Opens a document (or a URL) with the desktop's program for it, through xdg-open
// when installed. False when the file does not exist or nothing could open it.
bool OpenWithDefaultProgram(const QString& path);

// The running processes of the current user whose image name is imageName: compared
// without regard to case and extension with the executable's file name, the first
// command-line word and the kernel's process name (for scripts, the script's name).
// Our own process is included.
QList<qint64> FindProcessesByImageName(const QString& imageName);

// Sends SIGTERM to each process FindProcessesByImageName finds, ours only when
// includeSelf; returns how many were signalled.
int TerminateProcessesByImageName(const QString& imageName, bool includeSelf = false);

}  // namespace platform
