// Importing the lines of another document into the invoice: a saved invoice or
// warehouse document of this catalogue, a pre-invoice (also scanned as "//" and its
// number), or a warehouse request of one of this installation's catalogues. The
// statements and the catalogue check are DocumentKinds'; when several documents share
// the number, the cashier chooses one of them (the latest is offered), never all.

#include <QApplication>
#include <QLineEdit>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/DocumentKinds.h"
#include "core/MainModule.h"
#include "core/Numeric.h"
#include "core/PriceCheck.h"
#include "core/SharedState.h"
#include "platform/Grid.h"
#include "sale/SaleRoutines.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;

void frmSale::SetDocumentChoice(double selectedType, double selectedCode, const QString& dbName) {
  selectedType_ = selectedType;
  selectedCode_ = selectedCode;
  dbName_ = dbName;
}

void frmSale::btnImportData_Click() {
  try {
    selectedCode_ = 0;
    selectedType_ = 0;
    Openers::ShowModal(QStringLiteral("frmDocumetType"), this);
    if (selectedCode_ != 0 && selectedType_ != 0) FillFactor(selectedCode_, selectedType_);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnImportData_Click"));
  }
}

bool frmSale::FillFactorTotalSale(const QString& text) {
  FillFactor(Numeric::NumericPrefix(text.mid(2)), DocumentKinds::PreInvoice);
  return true;
}

void frmSale::FillFactor(double number, double kind) {
  const int k = static_cast<int>(kind);
  // The link is set whether or not the pre-invoice has lines; the save marks it.
  if (k == DocumentKinds::PreInvoice) preFactorCode_ = static_cast<qint32>(std::nearbyint(number));
  const QString catalogue = k == DocumentKinds::WarehouseRequest ? dbName_ : QString();
  const auto finish = [this] {
    CalculateSum();
    RefreshQtyLabel();
    txtBarcode->setFocus(Qt::OtherFocusReason);
  };
  try {
    if (k == DocumentKinds::InternalSend || k == DocumentKinds::InternalSendReturn)
      throw platform::RuntimeError(platform::errnum::kInvalidArgument,
                                   QStringLiteral("Documents of kind %1 are not copied into a sale invoice.").arg(k),
                                   QStringLiteral("FillFactor"));
    QList<DocumentKinds::Document> documents;
    if (!RunOnConnection([&] { documents = DocumentKinds::Documents(*gConnection, k, number, catalogue); })) {
      finish();
      return;
    }
    if (documents.isEmpty()) {
      finish();
      return;
    }
    int chosen = static_cast<int>(documents.size()) - 1;
    if (documents.size() > 1) {
      // The cashier picks one of the documents that share the number.
      QVariantList listed;
      for (const DocumentKinds::Document& d : documents)
        listed.append(QVariantMap{{QStringLiteral("date"), d.date}, {QStringLiteral("sum"), d.sum}});
      setProperty("ChosenDocument", -1);
      Openers::ShowModal(QStringLiteral("frmDocumentSelect"), this,
                         {{QStringLiteral("documents"), listed}, {QStringLiteral("number"), number}});
      chosen = property("ChosenDocument").toInt();
      setProperty("ChosenDocument", QVariant());
      if (chosen < 0 || chosen >= documents.size()) {
        finish();
        return;
      }
    }
    // The document comes in whole or not at all: a quantity no line may take refuses it.
    QVector<SaleLine> read;
    double discount = 0, docSum = 0;
    QString note;
    const bool done = RunOnConnection([&] {
      const DocumentKinds::Document& document = documents.at(chosen);
      db::RecordsetPtr rows = DocumentKinds::ReadDocumentLines(*gConnection, k, number, catalogue, {}, &document);
      const bool request = k == DocumentKinds::WarehouseRequest;
      for (; !rows->Eof(); rows->MoveNext()) {
        SaleLine line;
        line.barcode = rows->Text(QStringLiteral("Ean_Code")).trimmed();
        line.name = rows->Text(QStringLiteral("Name")).trimmed();
        line.qty = rows->Double(QStringLiteral("Qty"));
        line.fee = rows->Double(QStringLiteral("Fee"));
        line.tax = static_cast<qint16>(std::nearbyint(rows->Double(QStringLiteral("TaxValue"))));
        // The goods type of the source: the request's catalogue, else this one's.
        const QVariant gtype =
            request ? rows->Fields(QStringLiteral("Gtype")).Value()
                    : gConnection->Scalar(QStringLiteral("SELECT GType FROM Goods WHERE EAN_Code = ?"), {line.barcode});
        line.gtype = gtype.isValid() && !gtype.isNull() ? static_cast<qint16>(gtype.toInt()) : 0;
        RequireStorableQuantity(line.qty, QStringLiteral("FillFactor"));
        read.append(line);
        discount = rows->Double(QStringLiteral("Discount"));
        docSum = rows->Double(QStringLiteral("DocSum"));
        note = rows->Text(QStringLiteral("Note"));
      }
    });
    if (done && !read.isEmpty()) {
      fillingGrid_ = true;
      for (const SaleLine& line : read) {
        const int row = lines_.Append(line);
        Grid1->SetRows(row + 2);
        Grid1->SetRowHeight(Grid1->Rows() - 1, platform::TwipsToPixels(400));
        ShowLine(row);
      }
      txtDiscount->setText(PlainNumber(discount));
      txtSum->setText(PlainNumber(docSum));
      txtNote->setText(note);
      fillingGrid_ = false;
    }
  } catch (const platform::RuntimeError& e) {
    fillingGrid_ = false;
    ReportError(e, QStringLiteral("FillFactor"));
    return;
  }
  finish();
}
