// The goods window's pricing and labels: a sale price from a purchase price and a
// percent, barcode labels through DovrinAcc, and the good's extra sale prices.

#include <QComboBox>
#include <QLineEdit>

#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduShellCommand.h"
#include "goods/frmGood.h"
#include "platform/ErrObject.h"

using namespace MainModule;

namespace {

// Commas go before the number is read, so a grouped amount such as 12,500 counts as 12500.
double BoxNumber(const QLineEdit* box) { return Numeric::NumericPrefix(MainModule::RemoveCommas(box->text())); }

}  // namespace

void frmGood::cmdPriceOk_Click() {
  try {
    const QLineEdit* base = nullptr;
    // Entry 0 works from the last purchase price and entry 1 from the average. With no entry
    // chosen base stays null, price is 0 and the sale price is not recalculated.
    if (cmbPrice->currentIndex() == 0) base = txtLastPrice;
    else if (cmbPrice->currentIndex() == 1) base = txtAvePrice;
    const double price = base ? BoxNumber(base) : 0.0;
    if (price != 0) {
      const double percent = BoxNumber(txtPercent);
      // A purchase price of 12000 with a percent of 15 gives 12000 + 1800 = 13800.
      txtCost->setText(mduShellCommand::Number(price + price * percent / 100.0));
    }
    // Runs even when nothing was calculated, so a sale price typed by hand is regrouped too.
    txtCost->setText(FormatNumberBox(txtCost));
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdPriceOk_Click"));
  }
}

// The fields go by position: five for the company, barcode, name, cost and quantity, five levels,
// then the article price, eleven in all. A level without a box still adds an empty field,
// otherwise the article price would move into a level's place.
QString frmGood::LabelCommandLine() const {
  QStringList fields = {gCompanyName, txtBarcode->text().trimmed(), txtName->text().trimmed(),
                        mduShellCommand::Number(BoxNumber(txtCost)), mduShellCommand::Number(Qty)};
  for (int level = 1; level <= 5; ++level) fields << (LevelBox(level) ? LevelBox(level)->text().trimmed() : QString());
  fields << mduShellCommand::Number(BoxNumber(txtArticlePrice));
  return mduShellCommand::CommandLine(QStringLiteral("mnuPrintBarcode"), fields);
}

void frmGood::btnPrintBarcode_Click() {
  try {
    if (txtBarcode->text().isEmpty()) {
      MessageBox::MsgBox(QStringLiteral("مقدار اين فيلد نمي تواند خالي باشد") + u'\n' +
                             QStringLiteral("لطفآ مقدار را مشخص نمائيد"),
                         MessageBox::vbInformation, QStringLiteral("اخطار!"));
      txtBarcode->setFocus(Qt::OtherFocusReason);
      return;
    }
    Openers::ShowModal(QStringLiteral("frmAskQty"), this);
    // The flag is shared state, so it is reset here; left set, it would still read as a cancel at
    // the next check.
    if (SearchCancel) {
      SearchCancel = false;
      return;
    }
    mduShellCommand::StartDovrinAcc(LabelCommandLine());
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("btnPrintBarcode_Click"));
  }
}

void frmGood::btnRelatedCode_Click() {
  if (txtBarcode->text().isEmpty() || txtName->text().isEmpty()) {
    MessageBox::MsgBox(QStringLiteral("کالا به درستي انتخاب نشده است"), MessageBox::vbInformation,
                       QStringLiteral("اخطار!"));
    txtBarcode->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!ISExistEan_Code(txtBarcode->text())) {
    MessageBox::MsgBox(QStringLiteral("ابتدا کالا را ثبت سپس اقدام به قيمت گذاري نماييد"), MessageBox::vbInformation);
    return;
  }
  // The option names must match those frmRelatedCode::SetOpener looks up, since a name it does not
  // find leaves it with an empty text.
  Openers::ShowModal(QStringLiteral("frmRelatedCode"), this,
                     {{QStringLiteral("GoodName"), txtName->text()}, {QStringLiteral("Ean_Code"), txtBarcode->text()}});
  // Waits for the modal window to close, as prices may have been added or deleted in it.
  SetRelatedCodePicture();
}
