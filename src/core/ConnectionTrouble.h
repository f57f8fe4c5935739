#pragma once

// A save the server did not take: out of reach, or refusing with write conflict after
// write conflict.

#include <QString>

#include "platform/ErrObject.h"

class QWidget;

namespace MessageBox {

// The connection box ("خطا در برقراري ارتباط با سرور بانک اطلاعاتي", "اخطار!") and the
// form's error record with the driver's text in the log. After a COMMIT cut with the
// connection the box also says that the work was not stored, or, the server still out
// of reach, that saving again later stores it once. False, and nothing shown or logged,
// for any other error.
bool ReportConnectionTrouble(const platform::ErrObject& err, QWidget* form, const QString& routineName);
// The connection box alone, with what is known of a cut COMMIT's work.
void ShowConnectionBox(const platform::ErrObject& err);

}  // namespace MessageBox
