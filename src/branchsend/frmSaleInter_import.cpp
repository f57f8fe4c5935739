/*
 * Copies the lines of another document into the grid of frmSaleInter. btnImportData_Click opens a
 * modal dialog for the choice, which is held in selectedType_, selectedCode_ and dbName_, and
 * FillFactor reads that document and appends its lines. The reading is finished before the grid is
 * touched.
 */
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
#include "core/PriceCheck.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;
using branchsend::Plain;

// Stores the choice for btnImportData_Click, which reads it once the modal dialog has closed.
void frmSaleInter::SetDocumentChoice(double selectedType, double selectedCode, const QString& dbName) {
  selectedType_ = selectedType;
  selectedCode_ = selectedCode;
  dbName_ = dbName;
}

void frmSaleInter::btnImportData_Click() {
  try {
    // Reset before the dialog opens, so that closing it without a choice does not import the
    // previous document again.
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

// Collects the lines in read first, so a failure halfway leaves the grid without a partial
// document.
void frmSaleInter::FillFactor(double number, double kind, const QString& date) {
  struct Line {
    QString barcode, name;
    double qty, fee;
  };
  QVector<Line> read;
  double discount = 0, docSum = 0;
  QString note;
  const bool done = lines_->Run(QStringLiteral("FillFactor"), [&](db::Connection&) {
    auto rows = DocumentKinds::ReadDocumentLines(*gConnection, static_cast<int>(kind), number, dbName_, date);
    for (; !rows->Eof(); rows->MoveNext()) {
      read.append({rows->Text(QStringLiteral("Ean_Code")).trimmed(), rows->Text(QStringLiteral("Name")),
                   rows->Double(QStringLiteral("Qty")), rows->Double(QStringLiteral("Fee"))});
      // The document comes in whole or not at all: a quantity no line may take refuses it.
      MainModule::RequireStorableQuantity(read.last().qty, QStringLiteral("FillFactor"));
      // These belong to the document but come with every row, so the values of the last row
      // remain.
      discount = rows->Double(QStringLiteral("Discount"));
      docSum = rows->Double(QStringLiteral("DocSum"));
      note = rows->Text(QStringLiteral("Note"));
    }
  });
  for (const Line& line : done ? read : QVector<Line>{}) {
    // The last grid row is the free one: it is filled and a new free row is added below. With 2
    // rows the line goes into row 1, the grid grows to 3, and the next line goes into row 2. Lines
    // already entered stay above.
    const int row = Grid1->Rows() - 1;
    Grid1->SetTextMatrix(row, 1, QString::number(row));
    Grid1->SetTextMatrix(row, 2, line.barcode);
    Grid1->SetTextMatrix(row, 3, line.name);
    Grid1->SetTextMatrix(row, 4, Plain(line.qty));
    Grid1->SetTextMatrix(row, 5, Plain(line.fee));
    Grid1->SetTextMatrix(row, 6, Plain(line.fee * line.qty));
    Grid1->SetRows(Grid1->Rows() + 1);
    Grid1->SetRowHeight(Grid1->Rows() - 1, 27);
  }
  // A failed or empty read leaves the discount, sum and note as they were.
  if (done && !read.isEmpty()) {
    txtDiscount->setText(Plain(discount));
    txtSum->setText(Plain(docSum));
    txtNote->setPlainText(note);
  }
  CalculateSum();
  ShowSumQty();
  txtBarcode->setFocus(Qt::OtherFocusReason);
}
