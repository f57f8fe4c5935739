/*
 * Asks for the quantity of one good in a modal dialog and passes the answer to the window that
 * opened it. SetOpener stores the opener and the barcode and runs Form_Load, which resets the
 * fields and lets SetDetail read the good from the database. The OK button and Enter in the
 * quantity box both end in cmdOk_Click, the exit button in cmdExit_Click, and both report to the
 * opener before they close the dialog. The opener is held by a QPointer, so a window destroyed
 * meanwhile reads as null and the report is skipped.
 */
#include "sale/frmAskQty.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/PriceCheck.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "sale/SaleRoutines.h"

using namespace MainModule;

frmAskQty::frmAskQty(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAskQty"));
  setWindowTitle(QStringLiteral("تعداد"));
  setModal(true);
  auto* layout = new QGridLayout(this);
  const auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  txtQTY = named(new QLineEdit, "txtQTY");
  lblEanCode = named(new QLabel, "lblEanCode");
  lblName = named(new QLabel, "lblName");
  lblCost = named(new QLabel, "lblCost");
  Pic = named(new QLabel, "Pic");
  cmdOk = named(new QPushButton(QStringLiteral("تاييد")), "cmdOk");
  cmdExit = named(new QPushButton(QStringLiteral("خروج")), "cmdExit");
  layout->addWidget(new QLabel(QStringLiteral("تعداد | مقدار :")), 0, 0);
  layout->addWidget(txtQTY, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("کد کالا :")), 1, 0);
  layout->addWidget(lblEanCode, 1, 1);
  layout->addWidget(new QLabel(QStringLiteral("نام کالا :")), 2, 0);
  layout->addWidget(lblName, 2, 1);
  layout->addWidget(new QLabel(QStringLiteral("قيمت فروش :")), 3, 0);
  layout->addWidget(lblCost, 3, 1);
  layout->addWidget(Pic, 0, 2, 4, 1);
  layout->addWidget(cmdOk, 4, 0);
  layout->addWidget(cmdExit, 4, 1);
  // QDialog makes its buttons auto-default unless told otherwise, and Enter in the quantity box
  // could then press one besides running the enter handler below.
  cmdOk->setAutoDefault(false);
  cmdExit->setAutoDefault(false);

  KeyFilter::Attach(txtQTY, FieldKind::Numeric, FieldOption::SelectAllOnFocus | FieldOption::ThousandsOnLeave)
      ->SetEnterHandler([this] {
        cmdOk_Click();
        return true;
      });
  connect(cmdOk, &QPushButton::clicked, this, &frmAskQty::cmdOk_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmAskQty::cmdExit_Click);
}

void frmAskQty::SetOpener(QWidget* opener, const QVariantMap& options) {
  opener_ = opener;
  eanCode_ = options.value(QStringLiteral("eanCode")).toString();
  Form_Load();
}

void frmAskQty::Form_Load() {
  txtQTY->setText(QStringLiteral("1"));
  txtQTY->setFocus(Qt::OtherFocusReason);
  txtQTY->selectAll();
  lblEanCode->clear();
  lblName->clear();
  lblCost->clear();
  Pic->clear();
  if (!eanCode_.isEmpty()) SetDetail(eanCode_);
}

void frmAskQty::SetDetail(const QString& barcode) {
  WithConnection(this, QStringLiteral("SetDetail"), [&] {
    auto rows = gConnection->Execute(QStringLiteral("SELECT Name, Cost, Pic FROM Goods WHERE EAN_Code = ?"), {barcode});
    // An unknown barcode leaves the labels as Form_Load cleared them.
    if (rows->Eof()) return;
    lblEanCode->setText(eanCode_);
    lblName->setText(rows->Text(QStringLiteral("Name")));
    lblCost->setText(sale::FormatNumber(rows->Double(QStringLiteral("Cost")), 0, true));
    const QString path = rows->Text(QStringLiteral("Pic"));
    if (!path.isEmpty()) {
      QPixmap picture(path);
      // QPixmap shows an unreadable file only by being null, so that is turned into an error here;
      // code, name and price are on the labels by then.
      if (picture.isNull())
        throw platform::RuntimeError(platform::errnum::kFileNotFound, QStringLiteral("File not found: ") + path,
                                     QStringLiteral("frmAskQty"));
      // Fits the picture into the square without distortion: 320 x 240 becomes 160 x 120.
      Pic->setPixmap(picture.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
  });
}

void frmAskQty::cmdOk_Click() {
  const QString text = txtQTY->text();
  // An empty box counts as 1, the value Form_Load starts with.
  const double quantity = text.isEmpty() ? 1 : sale::CellValue(text);
  if (!MainModule::QuantityAccepted(quantity, txtQTY)) return;
  // The cast gives null both for a window that is gone and for one that does not implement
  // QuantityOpener.
  if (auto* opener = dynamic_cast<Openers::QuantityOpener*>(opener_.data())) opener->SetQty(quantity);
  accept();
}

void frmAskQty::cmdExit_Click() {
  if (auto* opener = dynamic_cast<Openers::QuantityOpener*>(opener_.data())) opener->SetSearchCancel(true);
  reject();
}
