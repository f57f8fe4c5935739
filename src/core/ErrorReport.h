#pragma once

// The two error reporters and the error log of the MessageBox module.
// Included by core/MessageBox.h; either header may be included.

#include <QString>

#include "platform/ErrObject.h"

class QWidget;

namespace MessageBox {

// An error raised in a window's code: box (unless showMessage is false), then the log.
// The record names the window by objectName and caption by windowTitle. Here and in
// ReportModuleError a lost connection (db::IsConnectionLoss) shows the connection box
// in place of the error's text, which only the log keeps. A refusal of the clerk's input
// (a wrong amount, MainModule::RequireStorable; a row gone at another station,
// db::RowGone) is shown in its own words and not logged.
void ReportFormError(const platform::ErrObject& err, QWidget* form, const QString& routineName,
                     bool showMessage = true);

// An error raised in a shared module: box, then the log.
void ReportModuleError(const platform::ErrObject& err, const QString& moduleName, const QString& routineName);

// The nine-line record of a module error, as ReportModuleError logs it.
QString ModuleErrorRecord(const platform::ErrObject& err, const QString& moduleName, const QString& routineName);

// Appends one entry (quote, record, quote, CRLF) to ErrorLog.txt in the program folder.
// A log that cannot be opened or written is left alone: nothing is raised.
void WriteErrorLog(const QString& record);

// Called by windows at load with themselves; does nothing.
void FormInit(QWidget* form);

}  // namespace MessageBox
