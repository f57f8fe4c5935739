#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "branchsend/InterRoutines.h"
#include "branchsend/frmSaleInter.h"
#include "core/ConnectionScope.h"
#include "core/DocumentLines.h"
#include "core/DocumentKinds.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;
using branchsend::Plain;

void frmSaleInter::SetDocumentChoice(double selectedType, double selectedCode, const QString& dbName) {
  selectedType_ = selectedType;
  selectedCode_ = selectedCode;
  dbName_ = dbName;
}

void frmSaleInter::btnImportData_Click() {
  try {
    selectedCode_ = 0;
    selectedType_ = 0;
    Openers::ShowModal(QStringLiteral("frmDocumetType"), this);
    if (selectedCode_ != 0 && selectedType_ != 0) {
      for (int i = 0; i < 9; ++i) QCoreApplication::processEvents();
      FillFactor(selectedCode_, selectedType_, QString());
    }
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnImportData_Click"));
  }
}

void frmSaleInter::FillFactor(double number, double kind, const QString& date) {
  lines_->Run(QStringLiteral("FillFactor"), [&](db::Connection&) {
    auto rows = DocumentKinds::ReadDocumentLines(*gConnection, static_cast<int>(kind), number, dbName_, date);
    for (; !rows->Eof(); rows->MoveNext()) {
      const int row = Grid1->Rows() - 1;
      const double qty = rows->Double(QStringLiteral("Qty"));
      const double fee = rows->Double(QStringLiteral("Fee"));
      Grid1->SetTextMatrix(row, 1, QString::number(row));
      Grid1->SetTextMatrix(row, 2, rows->Text(QStringLiteral("Ean_Code")).trimmed());
      Grid1->SetTextMatrix(row, 3, rows->Text(QStringLiteral("Name")));
      Grid1->SetTextMatrix(row, 4, Plain(qty));
      Grid1->SetTextMatrix(row, 5, Plain(fee));
      Grid1->SetTextMatrix(row, 6, Plain(fee * qty));
      txtDiscount->setText(Plain(rows->Double(QStringLiteral("Discount"))));
      txtSum->setText(Plain(rows->Double(QStringLiteral("DocSum"))));
      txtNote->setPlainText(rows->Text(QStringLiteral("Note")));
      Grid1->SetRows(Grid1->Rows() + 1);
      Grid1->SetRowHeight(Grid1->Rows() - 1, 27);
    }
  });
  CalculateSum();
  ShowSumQty();
  txtBarcode->setFocus(Qt::OtherFocusReason);
}
