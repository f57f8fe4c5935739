// Saving the invoice: the save checks, the voucher accounts, the save in one
// transaction, the after-save sequence and the message timer.

#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/ConnectionTrouble.h"
#include "core/HeldSaves.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/PendingSerials.h"
#include "core/PriceCheck.h"
#include "core/SaleInvoice.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_settings.h"
#include "database/Connection.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"
#include "platform/Grid.h"
#include "sale/SaleData.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleSave.h"
#include "sale/SaleScale.h"
#include "sale/SaleState.h"
#include "sale/SaleVoucher.h"
#include "sale/frmSale.h"
#include "sale/frmSaleMonitor.h"

using namespace MainModule;
using namespace sale;
using SaleInvoice::VoucherComment;

namespace {

// Takes an invoice from the Save button into the database and on to the next empty one.
// cmdSave_Click runs SaveChecks, recalculates the sum and calls SaveRoutine; only its success
// leads to AfterSave, which prints, sends messages and clears the window. SaveRoutine gathers
// boxes, lines_ and the voucher into one Invoice and stores it under saveKey_, so a save whose
// outcome was lost can be settled later. The account boxes are shared by the kind switch and the
// voucher, and both go through copies made by ShownAccounts.
const QString kWarning = QStringLiteral("اخطار!");
constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

double BoxValue(const QLineEdit* box) { return CellValue(box->text()); }

// Lets the window repaint before work that blocks it. Waiting clicks are handled here too, which
// is why cmdSave_Click disables its buttons before the first call.
void Yield() {
  for (int i = 0; i < 9; ++i) QCoreApplication::processEvents();
}

// The accounts a box lists and the one chosen.
AccountChoice ShownAccounts(const QComboBox* list) {
  AccountChoice shown;
  for (int i = 0; i < list->count(); ++i) shown.accounts.append({list->itemData(i).toInt(), list->itemText(i)});
  shown.current = list->currentIndex();
  return shown;
}

// Shows the accounts in the box, refilled only when they differ.
void ShowAccounts(QComboBox* list, const AccountChoice& shown) {
  // Comparing first spares the box a refill when only the choice has changed.
  if (ShownAccounts(list).accounts != shown.accounts) {
    list->clear();
    for (const Account& account : shown.accounts) list->addItem(account.name, static_cast<int>(account.id));
  }
  // Set last and in either case: refilling makes Qt select the first item, and the choice can
  // change while the list stays the same.
  list->setCurrentIndex(shown.current);
}

// Runs fill on the shared connection: opened and closed here when open is set
// (errors reported under routine), else on the save's connection (errors raised).
template <typename Fill>
void OnAccountsConnection(bool open, Fill fill, frmSale* form, const QString& routine) {
  if (!open) {
    fill();
    return;
  }
  WithConnection(form, routine, fill);
}

// No selection gives 0, the same value the blank entries carry, so both are stored alike.
qint32 SelectedId(const QComboBox* list) {
  return list->currentIndex() >= 0 ? list->currentData().toInt() : 0;
}

}  // namespace

void frmSale::FillComboAccountingGroupDebit(int kind, qint32 party, bool open) {
  OnAccountsConnection(
      open,
      [&] {
        AccountChoice list = ShownAccounts(cmbAccountingGroupDebit);
        // FillDebit works on the copy taken from the box; the box itself changes only in
        // ShowAccounts, so a failed read leaves it as it was.
        FillDebit(list, kind, party, ReadAccounts(DebitSet(kind, party), party));
        ShowAccounts(cmbAccountingGroupDebit, list);
      },
      this, QStringLiteral("FillComboAccountingGroupDebit"));
}

void frmSale::FillComboAccountingGroupCredit(int kind, qint32 party, bool open) {
  OnAccountsConnection(
      open,
      [&] {
        AccountChoice list = ShownAccounts(cmbAccountingGroupCredit);
        // Unlike the debit side, the set of accounts read depends on the party alone; the kind
        // matters only to FillCredit.
        FillCredit(list, kind, party, ReadAccounts(CreditSet(party), party));
        ShowAccounts(cmbAccountingGroupCredit, list);
      },
      this, QStringLiteral("FillComboAccountingGroupCredit"));
}

// The voucher lines of the invoice (sale::BuildVoucher) on the save's connection; the
// account boxes show the lists as the rule left them.
void frmSale::BuildVoucher(QVector<VoucherLine>& lines) {
  VoucherInput input;
  input.kind = mode_;
  input.total = BoxValue(txtSum);
  input.received = BoxValue(txtSumReceived);
  input.customer = companyId_;
  input.payments = payments_;
  input.accounts = ReadVoucherAccounts(companyId_);
  AccountChoice debit = ShownAccounts(cmbAccountingGroupDebit);
  AccountChoice credit = ShownAccounts(cmbAccountingGroupCredit);
  // The guard shows the lists on leaving the method, also when building the voucher throws, so the
  // boxes match what the rule made of them.
  const auto show = qScopeGuard([&] {
    ShowAccounts(cmbAccountingGroupDebit, debit);
    ShowAccounts(cmbAccountingGroupCredit, credit);
  });
  // Appends to the caller's lines; the two choices are passed in to be changed.
  lines += sale::BuildVoucher(input, debit, credit);
}

bool frmSale::FailLine(int row, int col, const QString& message) {
  Grid1->SetRowCol(row, col);
  // Replaces the kind's colours set by ApplyKind, so that the cell just selected stands out in
  // red.
  Grid1->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: rgb(255, 0, 0); }"));
  MessageBox::MsgBox(message, kInfo);
  return false;
}

namespace {

// Each goods line's barcode with the total quantity of all its goods lines; line =
// the first goods line of the barcode.
struct BarcodeTotal {
  int line = 0;
  QString barcode;
  double qty = 0;
};

QVector<BarcodeTotal> GoodsTotals(const SaleLines& lines) {
  QVector<BarcodeTotal> totals;
  QHash<QString, int> index;
  for (int n = 1; n <= lines.Count(); ++n) {
    const SaleLine& line = lines.Line(n);
    const QString barcode = line.barcode.trimmed();
    // Lines count from 1, and the first one without a barcode ends the list.
    if (barcode.isEmpty()) break;
    // Only gtype 1 is measured against stock; lines of another gtype never reach the stock or lock
    // check.
    if (line.gtype != 1) continue;
    auto it = index.find(barcode);
    if (it == index.end()) {
      // The index holds positions in totals, not pointers, since append may move the entries. The
      // size before the append is the new entry's position.
      it = index.insert(barcode, totals.size());
      totals.append({n, barcode, 0});
    }
    totals[*it].qty += line.qty;
  }
  return totals;
}

}  // namespace

void frmSale::CheckStock(bool& ok) {
  try {
    // The lines of one barcode together may not exceed its stock.
    for (const BarcodeTotal& total : GoodsTotals(lines_)) {
      // Selling exactly the stock is allowed. With 5 in stock, lines of 2 and 3 pass, while 2 and
      // 4 fail with the cursor on the first of them.
      if (total.qty > GetStock(total.barcode)) {
        ok = FailLine(total.line, 4, QStringLiteral("تعداد وارده غير مجاز مي باشد"));
        return;
      }
    }
    ok = true;
  } catch (const platform::RuntimeError& e) {
    // A stock that could not be read stops the save rather than letting the goods through.
    ok = false;
    ReportError(e, QStringLiteral("CheckStock"));
  }
}

double frmSale::GetItemLock(const QString& barcode) {
  if (barcode.isEmpty()) return 0;
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return 0;
  double locked = 0;
  const QVariant sum = gConnection->Scalar(
      QStringLiteral("SELECT SUM(Qty) FROM ItemLock WHERE IsLock = 1 AND Ean_Code = ? GROUP BY Ean_Code"), {barcode});
  // With GROUP BY, a barcode without locked rows returns no row at all instead of a NULL sum; both
  // cases become 0.
  locked = sum.isValid() && !sum.isNull() ? sum.toDouble() : 0;
  return locked;
}

void frmSale::CheckItemLock(bool& ok) {
  try {
    for (const BarcodeTotal& total : GoodsTotals(lines_)) {
      // Rounded to whole units before the test, so a locked quantity of 0.4 counts as no lock.
      const double locked = std::nearbyint(GetItemLock(total.barcode));
      // A lock alone does not stop the sale; the quantity must also exceed what GetStock reports.
      if (locked > 0 && total.qty > GetStock(total.barcode)) {
        const QString message =
            QStringLiteral("کالاي مورد نظر قفل شده و قابل فروش نمي باشد") + QStringLiteral("\r\n") +
            QStringLiteral("براي اطلاعات بيشتر با مدير سيستم تماس حاصل فرمائيد") + QStringLiteral("\r\n") +
            QStringLiteral("تعداد کالاي قفل شده: ") + QStringLiteral(" ") + PlainNumber(locked) + QStringLiteral("\r\n") +
            QStringLiteral(" تعداد قابل فروش: ") + QStringLiteral(" ") + PlainNumber(GetStock(total.barcode)) +
            QStringLiteral(" ");
        ok = FailLine(total.line, 4, message);
        return;
      }
    }
    ok = true;
  } catch (const platform::RuntimeError& e) {
    ok = false;
    ReportError(e, QStringLiteral("CheckItemLock"));
  }
}

void frmSale::CheckBuySalePrice(bool& ok) {
  try {
    // Goes line by line instead of through GoodsTotals, because two lines of one barcode can carry
    // different prices. Lines of other gtypes are compared as well.
    for (int n = 1; n <= lines_.Count(); ++n) {
      const SaleLine& line = lines_.Line(n);
      const QString barcode = line.barcode.trimmed();
      if (barcode.isEmpty()) break;
      if (line.fee <= GetLastBuyPrice(barcode)) {
        ok = FailLine(n, 5, QStringLiteral("في فروش از قيمت خريد کمتر ميباشد!"));
        return;
      }
    }
    ok = true;
  } catch (const platform::RuntimeError& e) {
    ok = false;
    ReportError(e, QStringLiteral("CheckBuySalePrice"));
  }
}

// Runs the checks in order and stops at the first that fails, after telling the user and usually
// moving the focus to the box concerned. It also settles state the save relies on: companyId_ from
// the customer text, mode_ from the buttons, and an overhead kind left without an amount is
// cleared. SaveRoutine therefore must not be called without it.
bool frmSale::SaveChecks() {
  // Returns false itself, so a failed check can be written as a single return.
  auto stop = [&](const QString& message, QWidget* focus) {
    MessageBox::MsgBox(message, kInfo, kWarning);
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    return false;
  };
  auto ask = [&](const QString& message, bool yesDefault) {
    const int style = MessageBox::vbYesNo | kInfo | (yesDefault ? MessageBox::vbDefaultButton1 : MessageBox::vbDefaultButton2);
    return MessageBox::MsgBox(message, style, gCompanyName) == MessageBox::vbYes;
  };
  const double total = BoxValue(txtSum);
  const double received = BoxValue(txtSumReceived);
  const double discount = BoxValue(txtDiscount);
  const double other = BoxValue(txtOther);

  // This is the text of the date mask with nothing typed in it.
  if (txtDate->text() == QStringLiteral("____/__/__")) return stop(QStringLiteral("تاريخ را وارد نمائيد!"), txtDate);
  const bool noCustomerText = txtAccountSearch->text().isEmpty();
  // An invoice not fully paid becomes someone's debt, so it needs a customer even when the setting
  // does not ask for one: a total of 500,000 with 300,000 received stops here.
  if ((mduPublicMethod::IsMandatoryCustomer() || total > received) && noCustomerText) {
    MessageBox::MsgBox(QStringLiteral("مشتري انتخاب نشده است !"), kInfo, kWarning);
    cmdCustomerSearch_Click();
    return false;
  }
  const double threshold = mduPublicMethod::GetFactorSalePrice();
  // A threshold of 0 turns the rule off, and a total equal to it already counts. Typed text is not
  // enough; a customer id must have been found as well.
  if (threshold > 0 && total >= threshold && (noCustomerText || companyId_ == 0)) {
    MessageBox::MsgBox(QStringLiteral("انتخاب مشتري در خريد هاي بالاتر از ") + GroupThousands(threshold, 0) +
                           QStringLiteral(" ريال اجباري مي باشد "),
                       kInfo, kWarning);
    cmdCustomerSearch_Click();
    return false;
  }
  const QString customerText = txtAccountSearch->text().trimmed();
  if (customerText.isEmpty() || txtAccountSearch->text() == QStringLiteral("0")) {
    // An empty box or a plain 0 means a sale without a customer, so an id left from an earlier
    // choice must not be stored.
    companyId_ = 0;
  } else if (mduPublicMethod::GetActiveLinkedSystem() == 0) {
    // Looks the customer up again from the text, in case it was changed after the last search.
    // With a linked system active this is skipped and the id already held is kept.
    SetAccountInfo();
    if (companyId_ == 0) {
      MessageBox::MsgBox(QStringLiteral("مشتري به درستي انتخاب نشده است"), kInfo, kWarning);
      txtAccountSearch->selectAll();
      txtAccountSearch->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  if (lines_.IsEmpty() || lines_.Line(1).barcode.trimmed().isEmpty())
    return stop(QStringLiteral("كالايي جهت فروش انتخاب نشده است !"), txtBarcode);
  if (txtNo->text().trimmed().isEmpty()) return stop(QStringLiteral("شماره فاكتور وارد نشده است !"), txtNo);
  // The length is that of the shown text, grouping commas included: 1,234,567 is nine characters
  // and asks, while 123,456 does not.
  if (txtNo->text().size() > 8 &&
      !ask(QStringLiteral(" شماره فاکتو وارد شده بيشتر از حد معمول است , آيا ادامه مي دهيد ؟"), false))
    return false;
  // Amounts no column stores exactly are refused before anything is asked about them.
  if (!AmountsAccepted({discount}, txtDiscount) || !AmountsAccepted({other}, txtOther) ||
      !AmountsAccepted({total, received}))
    return false;
  // Again counted with commas: 100,000,000 has eleven characters and passes, 1,000,000,000 has
  // thirteen and asks.
  if (txtOther->text().size() > 11 &&
      !ask(QStringLiteral(" هزينه هاي جانبي وارد شده بيشتر از حد معمول است , آيا ادامه مي دهيد ؟"), false))
    return false;
  if (total < 0 && discount > 0) return stop(QStringLiteral("مبلغ فاکتور نمي تواند منفي باشد"), txtDiscount);
  if (txtDiscount->text().size() > 11 &&
      !ask(QStringLiteral(" تخفيف وارد شده بيشتر از حد معمول است , آيا ادامه مي دهيد ؟"), true))
    return false;
  // Covers both -1, nothing selected, and 0, the blank entry.
  if (discount > 0 && cmbDiscountType->currentIndex() <= 0)
    return stop(QStringLiteral("نوع تخفيف را مشخص کنيد"), cmbDiscountType);
  if (other > 0 && cmbOverhead->currentIndex() <= 0) return stop(QStringLiteral("نوع سربار را مشخص کنيد"), cmbOverhead);
  // An overhead kind without an amount would otherwise be stored with the invoice.
  if (other == 0 && cmbOverhead->currentIndex() > 0) cmbOverhead->setCurrentIndex(-1);
  if (cmbDiscountType->currentIndex() == 4) {
    // Must come before the remainder below, which cannot be taken with a divisor of 0.
    if (amountRebate_ == 0) {
      return stop(QStringLiteral("ضريب مبلغ تخفيف صفر ميباشد!") + QStringLiteral("\r\n") +
                      QStringLiteral("نوع تخفيف را تغيير دهيد"),
                  cmbDiscountType);
    }
    // The discount must be a whole number of gifts. With a gift of 50,000, a discount of 150,000
    // passes and is saved as 3 gifts, while 120,000 leaves 20,000 over and is refused.
    if (static_cast<qint64>(std::nearbyint(discount)) % amountRebate_ != 0) {
      MessageBox::MsgBox(QStringLiteral("مبلغ تخفيف با ضريب تخفيف همخواني ندارد") + QStringLiteral("\r\n") +
                             QStringLiteral("مبلغ وارده را اصلاح نمائيد"),
                         kInfo, kWarning);
      txtDiscount->selectAll();
      txtDiscount->setFocus(Qt::OtherFocusReason);
      return false;
    }
    // The gifts claimed may not exceed the gifts allowed now, and only the gift button applies them.
    if (discount > 0 && !GiftDiscountAllowed()) {
      MessageBox::MsgBox(QStringLiteral("براي اعمال تخفيف هديه بايد از کليد مربوطه اقدام نمائيد"), kInfo, kWarning);
      txtDiscount->selectAll();
      txtDiscount->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  mode_ = rdoType[0]->isChecked() ? 2 : 3;
  if (total > received && !ask(QStringLiteral("مبلغ دريافت شده کمتر از قيمت کل بوده و فاکتور جاري بدهکار خواهد شد.") +
                                   QStringLiteral("\r\n") + QStringLiteral("آيا ادامه مي دهيد ؟"),
                               true))
    return false;
  // After this line the received amount is at most the total; an overpayment has no place in the
  // invoice.
  if (total < received) return stop(QStringLiteral("مبلغ دريافت شده بيش از مبلغ کل فاکتور مي باشد."), nullptr);
  if (!SplitCoversTotal()) return false;
  // Stock, lock and purchase price matter only when goods go out, so a return skips all three.
  if (mode_ == 2) {
    bool ok = true;
    if (mduPublicMethod::IsExistQty()) {
      CheckStock(ok);
      if (!ok) return false;
    }
    if (mduPublicMethod::IsItemLock()) {
      CheckItemLock(ok);
      if (!ok) return false;
    }
    if (mduPublicMethod::IsBuySalePriceChecking()) {
      CheckBuySalePrice(ok);
      if (!ok) return false;
    }
  }
  // The box is visible only where the salesperson may be changed; elsewhere the signed-in user is
  // stored and no choice is needed.
  if (cmbUser->isVisible() && cmbUser->currentIndex() < 0)
    return stop(QStringLiteral("فروشنده انتخاب نشده است !"), cmbUser);
  if (cmbPayType->currentText().trimmed().isEmpty() || cmbPayType->currentIndex() < 0)
    return stop(QStringLiteral("نوع پرداخت را مشخص کنيد"), cmbPayType);
  // Only a card read for this invoice; a discount card gives a percent, not money.
  const double card = BoxValue(txtAccount);
  if (giftCardNo_ > 0 && !giftCardPercent_ && card > 0) {
    // An early answer for the user; the credit is read again inside the save, since it may have
    // been used in the meantime.
    if (giftCardCredit_ < card) {
      MessageBox::MsgBox(QStringLiteral("مبلغ وارد شده بيشتر از مانده اعتبار کارت مي باشد!"), kInfo, kWarning);
      txtAccount->selectAll();
      txtAccount->setFocus(Qt::OtherFocusReason);
      return false;
    }
    // The card covers only part of what is received: with 500,000 received and 300,000 from the
    // card, the user confirms collecting 200,000 in cash.
    if (received > card) {
      const QString text = QStringLiteral("مانده اعتبار از مبلغ دريافتي كمتر است ، شما بايد ") + QStringLiteral("\n") +
                           QStringLiteral("مبلغ ") + QStringLiteral("[ ") + GroupThousands(received - card, 0) +
                           QStringLiteral(" ]") + QStringLiteral(" را نقدي دريافت نماييد") + QStringLiteral("\n") +
                           QStringLiteral("آيا مايل به ثبت فاكتور ميباشيد ؟");
      if (MessageBox::MsgBox(text, MessageBox::vbOKCancel | kInfo) != MessageBox::vbOK) return false;
    } else if (received < card) {
      MessageBox::MsgBox(QStringLiteral("مبلغ فاکتور نمي تواند از مبلغ کارت کمتر باشد"), kInfo, kWarning);
      txtAccount->selectAll();
      txtAccount->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  // Applies to returns only and only when the setting asks for it; the blank first entry counts as
  // no cause.
  if (mode_ == 3 && mduPublicMethod::IsReturnCause() && cmbReturnCause->currentIndex() <= 0) {
    MessageBox::MsgBox(QStringLiteral("انتخاب علت مرجوع کردن الزامي مي باشد"), kInfo, kWarning);
    frmDetail->setVisible(true);
    cmbReturnCause->setStyleSheet(QStringLiteral("background-color: rgb(255, 192, 128);"));
    cmbReturnCause->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}

void frmSale::cmdSave_Click() {
  // Tells the catch block on which side of the commit an error arose. Before it, the invoice stays
  // on screen to be saved again; after it, the same invoice must not be offered a second time.
  bool committed = false;
  try {
    if (!SaveChecks()) return;
    cmdSave->setEnabled(false);
    cmdSave->setText(QStringLiteral("...در حال ذخيره"));
    btnBarcodeSearch->setEnabled(false);
    Yield();
    // Brings the sum up to date before SaveRoutine reads it from the box, and before the customer
    // display shows it.
    CalculateSumWithoutReceivedPrice();
    SendToDisPlay(txtSum->text());
    Yield();
    if (!SaveRoutine()) {
      cmdSave->setEnabled(true);
      cmdSave->setText(QStringLiteral("ثبت"));
      btnBarcodeSearch->setEnabled(true);
      return;
    }
    // Set before AfterSave, so that an error in printing or messaging is not taken for a failed
    // save.
    committed = true;
    AfterSave();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdSave_Click"));
    // The invoice is saved: the window clears for the next one.
    if (committed) {
      NewFactor();
      txtBarcode->setFocus(Qt::OtherFocusReason);
    } else {
      cmdSave->setEnabled(true);
      cmdSave->setText(QStringLiteral("ثبت"));
      btnBarcodeSearch->setEnabled(true);
    }
  }
}

// The order matters: receipt and messages still need the saved invoice in the window, and
// NewFactor then clears it. The monitor comes last, so it starts from the new invoice.
void frmSale::AfterSave() {
  Yield();
  RunSaveStepHook(SaveStep::AfterCommit);
  if (preFactorCode_ != 0) UpdatePreFactor();
  if (printAfterSave_) PrintFish();
  // The receipt program is started detached: nothing to wait for before the SMS.
  SendFactorSMS();
  cmdSave->setEnabled(true);
  btnBarcodeSearch->setEnabled(true);
  Yield();
  NewFactor();
  Yield();
  txtBarcode->setFocus(Qt::OtherFocusReason);
  if (SaleMonitor()) {
    // Hides the invoice view on the monitor; TimerMessage_Timer brings it back when the timer
    // fires.
    ClearSaleMonitor(false);
    TimerMessage->start();
  }
}

void frmSale::ClearSaleMonitor(bool showInvoice) {
  try {
    if (frmSaleMonitor* monitor = SaleMonitor()) monitor->ShowInvoiceView(showInvoice);
    for (int i = 0; i < 9; ++i) QCoreApplication::processEvents();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("cmdSave_Click"));
  }
}

void frmSale::TimerMessage_Timer() {
  // Stopped first, so the view is switched back once per save even if the timer is a repeating
  // one.
  TimerMessage->stop();
  ClearSaleMonitor(true);
}

// The pre-invoice was marked used inside the save's transaction (WriteInvoice); the
// link ends with the saved invoice.
void frmSale::UpdatePreFactor() { preFactorCode_ = 0; }

bool frmSale::SaveRoutine() {
  bool earlierHeld = false;  // a question held for an earlier invoice is settled first
  mduDate::RefreshToday();
  // No number could be proposed: GetNewDocNo has said why, and the box keeps its number
  // for the next save.
  const QString proposed = GetNewDocNo(mode_);
  if (proposed.trimmed().isEmpty()) return false;
  // The number is proposed afresh at the save, so it may differ from the one shown while the
  // invoice was being entered.
  txtNo->setText(proposed);
  FormatNumberBox(txtNo);
  ConnectionScope connection;
  if (!connection.IsOpen()) {
    MessageBox::MsgBox(QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي"), MessageBox::vbCritical, kWarning);
    return false;
  }
  try {
    // A charged card's credit is read again inside the save from the tables it was read
    // from; the central catalogue is attached before the transaction begins.
    const CardTables cardTables = CardTablesFor(giftCardNo_ > 0 && LinkedCardSystem());
    const QString shownNo = RemoveCommas(txtNo->text().trimmed());
    Invoice invoice;
    // Runs on the connection opened above and may change the account boxes on screen, even if the
    // save later fails.
    BuildVoucher(invoice.voucher);
    invoice.voucherComment = VoucherComment(mode_, shownNo, gToday);
    invoice.voucherDate = gToday;
    invoice.voucherTime = mduDate::Now().toString(QStringLiteral("HH:mm"));
    invoice.voucherUserId = gUserID;
    invoice.today = gToday;
    if (serialsRecorded_) invoice.serialOwner = PendingSerials::OwnerKey(this);
    // Scale baskets are claimed by a sale only; a return leaves them out.
    if (mode_ == 2) invoice.scaleBaskets = takenBaskets_;
    invoice.preInvoiceCode = preFactorCode_;

    InvoiceHeader& h = invoice.header;
    h.docNo = static_cast<qint64>(CellValue(shownNo));
    h.transType = mode_;
    h.companyId = companyId_;
    h.docDate = txtDate->text().trimmed();
    // Follows the condition under which FillComboUser shows the box: the chosen salesperson when
    // it is 2, otherwise the signed-in user.
    h.userId = gChangeSaler == 2 ? (cmbUser->currentIndex() >= 0 ? cmbUser->currentData().toInt() : 0) : gUserID;
    h.docSum = BoxValue(txtSum);
    h.discount = BoxValue(txtDiscount);
    h.docTime = mduDate::Now().toString(QStringLiteral("HH:mm:ss"));
    h.sarbar = BoxValue(txtOther);
    h.received = BoxValue(txtSumReceived);
    h.stationId = gStationID;
    h.note = RemoveQuotes(txtNote->text()).trimmed();
    h.salesType = rdoSalesType[0]->isChecked() ? 1 : 2;
    h.shiftCode = gShiftCode;
    h.payType = SelectedId(cmbPayType);
    // Without a selection -1 is stored, the same value GetStock uses for its lookup.
    h.warehouseCode = cmbWarehouseSelector->currentIndex() >= 0 ? cmbWarehouseSelector->currentData().toInt() : -1;
    h.discountTypeId = SelectedId(cmbDiscountType);
    h.carId = carId_;
    h.transporter = RemoveQuotes(txtTransporter->text()).trimmed();
    // An empty box leaves the field unset, which keeps no reading apart from a reading of 0.
    if (!txtKilometerEntry->text().isEmpty()) h.kilometerEntry = CellValue(txtKilometerEntry->text().trimmed());
    h.base = txtBase->text().trimmed();
    h.returnCauseId = SelectedId(cmbReturnCause);
    h.overheadId = SelectedId(cmbOverhead);

    for (int n = 1; n <= lines_.Count(); ++n) {
      const SaleLine& line = lines_.Line(n);
      const QString barcode = line.barcode.trimmed();
      if (barcode.isEmpty()) continue;
      invoice.lines.append({barcode, line.qty, line.fee, line.Total(), line.salerId, static_cast<double>(line.tax)});
    }

    // The loyalty gift taken with this invoice.
    const double discount = BoxValue(txtDiscount);
    // The count is stored only if the gift was really applied and position 4 is still chosen;
    // 150,000 at 50,000 a gift gives 3.
    if (cmbDiscountType->currentIndex() == 4 && giftApplied_ && discount > 0) {
      // Whole-number division by zero is undefined in C++, so an error is raised instead; the
      // handler below reports it and nothing is saved.
      if (amountRebate_ == 0)
        throw platform::RuntimeError(11, QStringLiteral("Division by zero"), QStringLiteral("SaveRoutine"));
      invoice.loyaltyGifts = static_cast<qint64>(std::nearbyint(discount)) / amountRebate_;
      invoice.loyaltyDate = txtDate->text();
    }
    // The gift card read for this invoice.
    const double cardBox = BoxValue(txtAccount);
    if (giftCardNo_ > 0 && cardBox > 0) {
      invoice.giftCard.cardNo = giftCardNo_;
      invoice.giftCard.tables = cardTables;
      invoice.giftCard.percent = giftCardPercent_;
      // A percent card records the discount it gave, another card the amount taken from it.
      invoice.giftCard.amount = std::nearbyint(giftCardPercent_ ? discount : cardBox);
      invoice.giftCard.date = gToday;
      invoice.giftCard.time = invoice.voucherTime;
      invoice.giftCard.customerId = companyId_;
    }

    // One transaction, run again whole after a write conflict. A save whose COMMIT broke
    // with the connection is settled by its key (db::RunWrite): stored once, whatever
    // the next save does; a key held for another invoice never answers for this one.
    saveKey_.For(Fingerprint(invoice), shownNo, h.docSum);
    // Asked before Run, which may settle the held key; the error handling needs to know how things
    // stood beforehand.
    earlierHeld = saveKey_.Key().HoldsOther();
    const std::optional<SavedInvoice> written =
        saveKey_.Run(this, [&] { return SaveInvoice(*gConnection, invoice, saveKey_.Key()); });
    // Without a result nothing is taken over, and cmdSave_Click enables the button again.
    if (!written) return false;
    // Closed here because the central copy in TakeSavedInvoice opens a connection scope of its
    // own.
    connection.Close();
    TakeSavedInvoice(*written, h.docNo, cardBox);
    return true;
  } catch (const platform::RuntimeError& e) {
    // An open transaction is undone before the connection closes and before any message box waits
    // for the user, so no locks are held meanwhile.
    if (gConnection->InTransaction()) gConnection->RollbackTrans();
    connection.Close();
    // The server out of reach (or refusing, conflict after conflict): the connection box,
    // the driver's text in the log, the invoice kept on screen.
    // Committed, its numbers not read back: the key is held, the next save finds it.
    if (MessageBox::ReportConnectionTrouble(e.Err(), this, QStringLiteral("SaveRoutine"))) return false;
    QString description = e.Err().Description;
    // The server puts the constraint name in double quotes; without them the text matches the one
    // searched for below.
    description.remove(QLatin1Char('"'));
    if (e.Err().Number == kScaleBasketTaken) {
      MessageBox::MsgBox(QStringLiteral("سبد ترازو اين فاکتور در فاکتور ديگري فروخته شده است؛ فاکتور ثبت نشد"), kInfo,
                         kWarning);
    } else if (e.Err().Number == kDeletedBeforeNumbers) {
      // Nothing of it is left to save or print: the window starts the next invoice (an
      // earlier invoice's: the one on screen stays, to be saved).
      MessageBox::MsgBox(e.Err().Description, kInfo, kWarning);
      // If the deleted invoice was an earlier one, the one on screen has not been saved and must
      // stay.
      if (!earlierHeld) NewFactor();
    } else if (e.Err().Number == kGiftCardOverspent) {
      // SaveChecks saw enough credit, but the reading inside the save did not, as can happen when
      // the card is used elsewhere in between.
      MessageBox::MsgBox(QStringLiteral("مبلغ وارد شده بيشتر از مانده اعتبار کارت مي باشد!"), kInfo, kWarning);
      txtAccount->selectAll();
      txtAccount->setFocus(Qt::OtherFocusReason);
    } else if (description.contains(
            QStringLiteral("The INSERT statement conflicted with the FOREIGN KEY constraint FK_Whs_QTYDocH_Stations."))) {
      MessageBox::MsgBox(QStringLiteral("نام صندوق مشخص نشده است") + QStringLiteral("\n") +
                             QStringLiteral("لطفا از بخش تنظيمات صندوق را اختصاص دهيد"),
                         kInfo, QStringLiteral("توجه!"));
    } else {
      // The numbering routines report under their own names; the save stops either way.
      ReportError(e, FailedRoutine(e.Err()));
    }
    return false;
  }
}

void frmSale::TakeSavedInvoice(const SavedInvoice& saved, qint64 shownDocNo, double cardBox) {
  // The split is booked: the next invoice starts without one.
  payments_.reset();
  // After a shift change only the shift's first invoice starts again from 1.
  gShiftChanged = false;
  // The receipts identify the invoice by this code, so it must be set before PrintFish.
  docCode_ = static_cast<double>(saved.code);
  // The save may have stored another number than the one shown; the box takes it over, so receipt
  // and message carry the stored number.
  if (saved.docNo != shownDocNo) txtNo->setText(QString::number(saved.docNo));
  // Only a card use stored with this invoice has an item id; without one, or without a linked
  // system, there is nothing to copy.
  if (saved.giftCardItemId != 0 && mduPublicMethod::GetActiveLinkedSystem() != 0) CopyCardUseToCentre(saved, cardBox);
}

// After the commit: the invoice stays saved whatever happens to the central copy.
void frmSale::CopyCardUseToCentre(const SavedInvoice& saved, double cardBox) {
  ConnectionScope connection;
  if (!connection.IsOpen()) {
    MessageBox::MsgBox(QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي"), MessageBox::vbCritical, kWarning);
    return;
  }
  try {
    // Passes on the ids of the local card item and invoice, so the central row can be matched to
    // them.
    db::CallProcedure(*gConnection, QStringLiteral("sp_SyncInsertGiftCardItem"),
                      {{"@LinkedServer", mduPublicMethod::GetLinkedServerName()},
                       {"@DatabaseName", mduPublicMethod::GetLinkedServerDatabase()},
                       {"@ID", saved.giftCardItemId},
                       {"@GiftCardID", static_cast<qint64>(std::llround(giftCardNo_))},
                       {"@Date", gToday},
                       {"@Time", mduDate::Now().toString(QStringLiteral("HH:mm"))},
                       {"@Amount", cardBox},
                       {"@UserID", gUserID},
                       {"@CustomerID", companyId_},
                       {"@DocHCode", saved.code}});
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    // Reported here and not raised again, so the caller goes on to print and clear the saved
    // invoice.
    ReportError(e, QStringLiteral("SaveRoutine"));
  }
}

void frmSale::SetScaleBasket(int slot, int scaleNo, int receiptNo) {
  // There are four slots, 0 to 3; a number outside them is ignored without a message.
  if (slot < 0 || slot > 3) return;
  // The first value is the held mark that PrintFish looks for; a slot already filled is
  // overwritten.
  scaleBaskets_[slot] = {true, scaleNo, receiptNo};
}
