/*
 * Runs a routine's body inside a ConnectionScope and turns a raised error into a false return,
 * through the caller's handler or a form error report.
 */
#include "core/ConnectionScope.h"

#include "core/ErrorReport.h"

namespace MainModule {

bool RunOnConnection(const std::function<void()>& body,
                     const std::function<void(const platform::RuntimeError&)>& failed) {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return false;
  try {
    body();
    return true;
  } catch (const platform::RuntimeError& e) {
    // Closed before failed runs, since the handler may show a message box; the destructor then
    // finds nothing left to close.
    connection.Close();
    if (!failed) throw;
    failed(e);
    return false;
  }
}

bool WithConnection(QWidget* form, const QString& routine, const std::function<void()>& body) {
  return RunOnConnection(body, [&](const platform::RuntimeError& e) { MessageBox::ReportFormError(e.Err(), form, routine); });
}

}  // namespace MainModule
