/*
 * Runs a query into a recordset, notes whether it has rows, and copies a result set into a grid.
 * Execute works in numbered steps inside a loop, so that an absorbed error can resume at the step
 * after the one that failed.
 */
#include "core/MyClass.h"

#include "core/ConnectionTrouble.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "platform/Grid.h"

MyClass::MyClass() : Rs(std::make_shared<db::Recordset>()) {}

bool MyClass::Execute(const QString& sql, qint16 cursorType, qint32 lockType) {
  if (!Cn) Cn = std::make_shared<db::Connection>();
  // 1 closes the old result, 2 opens the new one, 3 looks for rows; it lives outside the try block
  // so the handler knows where the error arose.
  int step = 1;
  for (;;) {
    try {
      if (step == 1) {
        if (Rs->State() == db::adStateOpen) Rs->Close();
        step = 2;
      }
      if (step == 2) {
        Rs->Open(sql, Cn, cursorType, lockType, -1);
        step = 3;
      }
      if (Rs->Eof() && Rs->Bof()) {
        recordsExist_ = false;
      } else if (!Rs->Eof()) {
        recordsExist_ = true;
        Rs->MoveFirst();
      } else {
        recordsExist_ = false;
      }
      return true;
    } catch (const platform::RuntimeError& e) {
      const int number = e.Err().Number;
      if (number == platform::errnum::kIllegalOperation || number == platform::errnum::kObjectClosed) {
        if (step < 3) {
          ++step;  // go on with the step after the failing one
          continue;
        }
        // The row check itself failed: the call still counts as run, and recordsExist_ keeps its
        // earlier value.
        return true;
      }
      if (number == platform::errnum::kObjectOpen && step == 2) {
        try {
          Rs->Close();
        } catch (const platform::RuntimeError&) {
        }
        // step is still 2, so the next pass opens the recordset again after the close.
        continue;
      }
      // A server out of reach is told by the connection box, as every look-up tells it.
      if (!MessageBox::ReportConnectionTrouble(e.Err(), MainModule::gActiveForm, QStringLiteral("Execute")))
        MessageBox::MsgBox(QString::number(number) + QStringLiteral("=") + e.Err().Description);
      recordsExist_ = false;
      return false;
    }
  }
}

void SetDataSource(platform::Grid& grid, const db::Recordset& rs) {
  grid.BindRows(rs.FieldNames(), rs.Rows());
}
