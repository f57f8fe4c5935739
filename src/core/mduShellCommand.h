#pragma once

// Commands to the sibling program DovrinAcc. A command line is a command key alone,
// or the key, a separator and its fields joined by ","; DovrinAcc receives it as its
// one argument. It is started from DovrinAcc/DovrinAcc in the program folder, with
// the program folder as working folder, shown normally, and never waited for.

#include <QString>
#include <QStringList>

#include "core/SharedState.h"

namespace mduShellCommand {

// The folder the companion programs are started from: gAppPath without its trailing
// separator once the main window has set it, else MainModule::ProgramFolder().
QString AppFolder();
// AppFolder() followed by "/DovrinAcc/DovrinAcc".
QString DovrinAccPath();

// A field as it travels: every "," becomes ";", so no text can split into two fields.
QString Field(const QString& text);
// A number as a field: plain digits, "." before a fraction, no thousands separators.
QString Number(double value);

// The separator after the key: ", " for "mnuRptCardReceipt" and "mnuRptCashByStation"
// (compared without regard to case), "," for every other key.
QString KeySeparator(const QString& key);
// The key alone when there are no fields; otherwise the key, its separator and the
// fields, each passed through Field, joined by ",".
QString CommandLine(const QString& key, const QStringList& fields = {});

// Puts the command line into gShellParams and starts DovrinAcc with it. False when
// the program could not be started: the error log gets a record of the command, and
// the first command a user asks for in a run (for that program's path) tells them
// what is missing and what the shop then goes without; callers need not look at it.
bool StartDovrinAcc(const QString& commandLine);
// Starts DovrinAcc with the text already in gShellParams.
bool StartDovrinAcc();
// StartDovrinAcc(CommandLine(key, fields)).
bool SendCommand(const QString& key, const QStringList& fields);

// While one lives, the commands started are the program's own (the main window's
// start-up jobs), not a user's: one DovrinAcc cannot take is logged only, and the
// notice is kept for the first command a user asks for.
class Unasked {
 public:
  Unasked();
  ~Unasked();
  Unasked(const Unasked&) = delete;
  Unasked& operator=(const Unasked&) = delete;
};

// The notice given once per run when DovrinAcc is not at program.
QString MissingNotice(const QString& program);

}  // namespace mduShellCommand
