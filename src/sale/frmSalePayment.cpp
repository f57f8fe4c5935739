/*
 * Collects the payment lines of one invoice in a grid and turns them into payments_ on saving.
 * SetOpener stores the total and the name, Form_Load empties the grid and fills the lists, and
 * FillTextValue then proposes the whole total as the first amount. btnOK_Click checks the typed
 * amount and writes it into the grid's last row, which is kept as an empty entry row. What remains
 * is worked out again from the grid after each addition or deletion, so the grid holds the lines
 * until btnSave_Click reads them.
 */
#include "sale/frmSalePayment.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "sale/SaleRoutines.h"

using namespace MainModule;
using namespace sale;

namespace {

// Columns of dgPayment. The kind and account appear as text in columns 2 and 3, while hidden
// columns 5 to 7 carry the codes that btnSave_Click reads back.
enum Col { kNo = 1, kKind = 2, kAccount = 3, kAmount = 4, kKindCode = 5, kAccountId = 6, kPosId = 7 };

}  // namespace

frmSalePayment::frmSalePayment(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSalePayment"));
  setWindowTitle(QStringLiteral("تسويه فاکتور فروش"));
  setModal(true);
  auto* layout = new QGridLayout(this);
  txtDocSum = platform::NewBox(this, "txtDocSum");
  txtDocSum->setReadOnly(true);
  txtRemain = platform::NewBox(this, "txtRemain");
  txtRemain->setReadOnly(true);
  txtAccountSearch = platform::NewBox(this, "txtAccountSearch");
  txtAccountSearch->setReadOnly(true);
  txtReceived = platform::NewBox(this, "txtReceived");
  txtReturn = platform::NewBox(this, "txtReturn");
  txtReturn->setReadOnly(true);
  cmbPaymentType = new QComboBox(this);
  cmbPaymentType->setObjectName(QStringLiteral("cmbPaymentType"));
  cmbAccountingGroupDebit = new QComboBox(this);
  cmbAccountingGroupDebit->setObjectName(QStringLiteral("cmbAccountingGroupDebit"));
  dgPayment = new platform::Grid(this);
  dgPayment->setObjectName(QStringLiteral("dgPayment"));
  btnOK = platform::NewButton(this, "btnOK", QStringLiteral("تاييد"));
  btnDelete = platform::NewButton(this, "btnDelete", QStringLiteral("حذف"));
  btnSave = platform::NewButton(this, "btnSave", QStringLiteral("ثبــت"));
  btnExit = platform::NewButton(this, "btnExit", QStringLiteral("خروج"));

  int row = 0;
  // Puts the label in col and its field in col + 1. row is captured by reference, so each ++row
  // between the calls moves the following fields down.
  const auto add = [&](const QString& caption, QWidget* field, int col) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    layout->addWidget(label, row, col);
    layout->addWidget(field, row, col + 1);
  };
  add(QStringLiteral("مبلغ فاکتور :"), txtDocSum, 0);
  add(QStringLiteral("باقي مانده :"), txtRemain, 2);
  ++row;
  add(QStringLiteral("طرف حساب :"), txtAccountSearch, 0);
  ++row;
  add(QStringLiteral("مبلغ دريافت شده :"), txtReceived, 0);
  add(QStringLiteral("نوع پرداخت :"), cmbPaymentType, 2);
  ++row;
  add(QStringLiteral("حساب بدهکار :"), cmbAccountingGroupDebit, 0);
  layout->addWidget(btnOK, row, 2);
  layout->addWidget(btnDelete, row, 3);
  ++row;
  add(QStringLiteral("مبلغ برگشتي :"), txtReturn, 0);
  ++row;
  layout->addWidget(dgPayment, row, 0, 1, 4);
  layout->setRowStretch(row, 1);
  ++row;
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnExit);
  layout->addLayout(buttons, row, 0, 1, 4);

  dgPayment->SetCols(8);
  dgPayment->SetFixedRows(1);
  dgPayment->SetFixedCols(0);
  dgPayment->setMinimumHeight(platform::TwipsToPixels(300) * 6);
  const int widths[8] = {0, 810, 1995, 1995, 1500, 1020, 1020, 1020};
  for (int c = 0; c < 8; ++c) dgPayment->SetColWidth(c, platform::TwipsToPixels(widths[c]));
  for (int c : {0, 5, 6, 7}) dgPayment->SetColHidden(c, true);
  dgPayment->SetColFormat(kAmount, QStringLiteral("#,###"));
  dgPayment->SetColSample(kAmount, platform::Grid::kAmountSample);

  KeyFilter::Attach(txtReceived, FieldKind::Numeric, FieldOption::SelectAllOnFocus | FieldOption::ThousandsOnLeave);
  // Enter moves from the amount through the two lists to the add button.
  for (QComboBox* list : {cmbPaymentType, cmbAccountingGroupDebit}) KeyFilter::Attach(list, FieldKind::ReadOnly);
  setTabOrder(txtReceived, cmbPaymentType);
  setTabOrder(cmbPaymentType, cmbAccountingGroupDebit);
  setTabOrder(cmbAccountingGroupDebit, btnOK);
  setTabOrder(btnOK, btnSave);
  setTabOrder(btnSave, btnExit);
  setTabOrder(btnExit, btnDelete);
  setTabOrder(btnDelete, dgPayment);
  // textEdited comes from the user's typing and not from setText, so the reformatting does not
  // trigger itself.
  connect(txtReceived, &QLineEdit::textEdited, this, [this] { FormatNumberBox(txtReceived); });
  connect(btnOK, &QPushButton::clicked, this, &frmSalePayment::btnOK_Click);
  connect(btnDelete, &QPushButton::clicked, this, &frmSalePayment::btnDelete_Click);
  connect(btnSave, &QPushButton::clicked, this, &frmSalePayment::btnSave_Click);
  connect(btnExit, &QPushButton::clicked, this, &frmSalePayment::btnExit_Click);
}

// A missing option gives a total of 0 or an empty name. The opener pointer is not used.
void frmSalePayment::SetOpener(QWidget*, const QVariantMap& options) {
  DocSum = options.value(QStringLiteral("DocSum")).toDouble();
  ComapanyName = options.value(QStringLiteral("ComapanyName")).toString();
  Form_Load();
  FillTextValue();
}

void frmSalePayment::ReportError(const platform::RuntimeError& error, const QString& routine) {
  MessageBox::ReportFormError(error.Err(), this, routine);
}

void frmSalePayment::Form_Load() {
  try {
    // Each opening starts with an empty split: the header and one empty row.
    payments_.clear();
    dgPayment->SetRows(1);
    dgPayment->Clear();
    dgPayment->SetRows(2);
    const char* headers[8] = {"", "رديف", "نوع پرداخت", "حساب بدهکار", "مبلغ", "PaymentType", "AccGroupId", "PosId"};
    QStringList captions;
    for (int c = 0; c < 8; ++c) {
      dgPayment->SetTextMatrix(0, c, QString::fromUtf8(headers[c]));
      captions << QString::fromUtf8(headers[c]);
    }
    dgPayment->setHorizontalHeaderLabels(captions);
    txtRemain->clear();
    txtReturn->clear();
    FillComboPaymentType();
    FillComboAccountingGroupDebit();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("Form_Load"));
  }
}

void frmSalePayment::FillTextValue() {
  // From here on the total is read back from this box, not from DocSum, so changing DocSum later
  // has no effect until this runs again.
  txtDocSum->setText(PlainNumber(DocSum));
  FormatNumberBox(txtDocSum);
  txtReceived->setText(PlainNumber(DocSum));
  FormatNumberBox(txtReceived);
  txtAccountSearch->setText(ComapanyName);
}

void frmSalePayment::FillComboPaymentType() {
  cmbPaymentType->clear();
  // The item data is the kind code that btnOK_Click checks and stores; the text is only for
  // display.
  cmbPaymentType->addItem(QStringLiteral("نقدي"), kCashPayment);
  cmbPaymentType->addItem(QStringLiteral("پوز بانکي"), kCardPayment);
  cmbPaymentType->addItem(QStringLiteral("چک"), kChequePayment);
  cmbPaymentType->setCurrentIndex(0);
}

void frmSalePayment::FillComboAccountingGroupDebit() {
  // Emptied before the connection is tried: if no accounts can be read, nothing is selected and
  // btnOK_Click adds no line.
  cmbAccountingGroupDebit->clear();
  WithConnection(this, QStringLiteral("FillComboAccountingGroupDebit"), [&] {
    // The brackets in the WHERE clause keep IsOpen = 1 binding on both alternatives; without them
    // a closed account with Code 12 would be listed too. The ID kept as item data becomes the
    // line's debit account.
    for (db::RecordsetPtr rs = gConnection->Execute(
             QStringLiteral("SELECT ID, Code, ParentCode, Name FROM tblAccountingGroup "
                            "WHERE IsOpen = 1 AND (ParentCode = 9 OR Code = 12) ORDER BY ID"));
         !rs->Eof(); rs->MoveNext())
      cmbAccountingGroupDebit->addItem(rs->Text(QStringLiteral("Name")), static_cast<int>(rs->Long(QStringLiteral("ID"))));
    if (cmbAccountingGroupDebit->count() > 0) cmbAccountingGroupDebit->setCurrentIndex(0);
  });
}

std::optional<qint32> frmSalePayment::GetPosId(qint32 accountId) {
  if (accountId == 0) return std::nullopt;
  // Stays nullopt unless the query runs, which keeps a failed connection apart from an account
  // without a bank row.
  std::optional<qint32> pos;
  WithConnection(this, QStringLiteral("GetPosId"), [&] {
    const db::RecordsetPtr rs = gConnection->Execute(
        QStringLiteral("SELECT PosId FROM tblBanks WHERE AccountingGroupId = ? LIMIT 1"), {accountId});
    pos = rs->Eof() ? -1 : static_cast<qint32>(rs->Long(QStringLiteral("PosId")));
  });
  return pos;
}

void frmSalePayment::btnOK_Click() {
  const double typed = CellValue(txtReceived->text());
  if (cmbAccountingGroupDebit->currentIndex() < 0 || cmbPaymentType->currentIndex() < 0) return;
  const qint32 kind = cmbPaymentType->currentData().toInt();
  // Taken from the grid because txtRemain is blank until the first line is added or a deletion is
  // tried. With a total of 500,000 and one line of 200,000, 300,000 remains; 350,000 typed as cash
  // then books 300,000 and gives 50,000 change.
  const double remaining = CellValue(txtDocSum->text()) - LinesTotal();
  const PaymentLineCheck check = CheckPaymentLine(kind, typed, remaining, mduPublicMethod::GetMaxPaymentAmount());
  // The question comes before the grid is touched, so any answer but yes leaves the lines as they
  // were and selects the amount for retyping.
  if (ChangeNeedsConfirming(check, remaining) &&
      MessageBox::MsgBox(QStringLiteral("مبلغ برگشتي به مشتري : ") + GroupThousands(check.change, 0) + QStringLiteral("\r\n") +
                             QStringLiteral("آيا مبلغ دريافت شده صحيح است ؟"),
                         MessageBox::vbYesNo | MessageBox::vbQuestion |
                             MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                         QStringLiteral("اخطار!")) != MessageBox::vbYes) {
    txtReceived->setFocus(Qt::OtherFocusReason);
    txtReceived->selectAll();
    return;
  }
  // A refusal without a message ends quietly, leaving the focus where it is.
  if (!check.accepted) {
    if (!check.message.isEmpty()) {
      MessageBox::MsgBox(check.message, MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                         QStringLiteral("اخطار!"));
      txtReceived->setFocus(Qt::OtherFocusReason);
      txtReceived->selectAll();
    }
    return;
  }
  // The last row is the empty entry row, so its index is also the new line's number: with only the
  // header and the entry row, Rows() is 2 and the line is number 1.
  const int r = dgPayment->Rows() - 1;
  const qint32 account = cmbAccountingGroupDebit->currentData().toInt();
  const std::optional<qint32> posId = GetPosId(account);
  dgPayment->SetTextMatrix(r, kNo, QString::number(r));
  dgPayment->SetTextMatrix(r, kKind, cmbPaymentType->currentText());
  dgPayment->SetTextMatrix(r, kAccount, cmbAccountingGroupDebit->currentText());
  dgPayment->SetTextMatrix(r, kAmount, PlainNumber(check.amount));
  dgPayment->SetTextMatrix(r, kKindCode, QString::number(kind));
  dgPayment->SetTextMatrix(r, kAccountId, QString::number(account));
  // An unknown terminal is stored as empty text, while -1 and 0 are written as digits.
  dgPayment->SetTextMatrix(r, kPosId, posId ? QString::number(*posId) : QString());
  // Restores the empty entry row that the next addition, btnDelete_Click and btnSave_Click count
  // on. The cursor then moves onto it, so a line must be selected before it can be deleted.
  dgPayment->SetRows(dgPayment->Rows() + 1);
  dgPayment->SetRowCol(dgPayment->Rows() - 1, kNo);
  // Must run before the test of txtRemain below. It also replaces the typed amount with what
  // remains.
  CalculateRemain();
  // Shows the change of this line alone; a line without change empties the box again.
  txtReturn->setText(check.change > 0 ? PlainNumber(check.change) : QString());
  FormatNumberBox(txtReturn);
  // The next line's amount, or the save once nothing remains to pay.
  if (CellValue(txtRemain->text()) > 0) {
    txtReceived->setFocus(Qt::OtherFocusReason);
    txtReceived->selectAll();
  } else {
    btnSave->setFocus(Qt::OtherFocusReason);
  }
}

double frmSalePayment::LinesTotal() const {
  double sum = 0;
  // The loop includes the entry row, so it relies on CellValue giving 0 for an empty amount.
  for (int r = 1; r < dgPayment->Rows(); ++r) sum += CellValue(dgPayment->TextMatrix(r, kAmount));
  return sum;
}

void frmSalePayment::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  txtReceived->setFocus(Qt::OtherFocusReason);
  // With the proposed amount selected, the first digit typed replaces it.
  txtReceived->selectAll();
}

void frmSalePayment::CalculateRemain() {
  txtRemain->setText(PlainNumber(CellValue(txtDocSum->text()) - LinesTotal()));
  FormatNumberBox(txtRemain);
  // Copies the text already grouped, since setText does not set off the formatting tied to typing.
  // The remainder thus becomes the next proposed amount.
  txtReceived->setText(txtRemain->text());
}

void frmSalePayment::btnDelete_Click() {
  const int r = dgPayment->Row();
  // The header and the entry row cannot be deleted; removing the latter would leave btnOK_Click
  // writing over an existing line.
  if (r >= 1 && r < dgPayment->Rows() - 1 && !dgPayment->TextMatrix(r, kKind).isEmpty()) {
    dgPayment->RemoveItem(r);
    for (int n = 1; n <= dgPayment->Rows() - 2; ++n) dgPayment->SetTextMatrix(n, kNo, QString::number(n));
    // The change shown came from the last line added and may no longer fit the lines left.
    txtReturn->clear();
  }
  QCoreApplication::processEvents();
  // Runs even when nothing was deleted, so an amount typed but not added is replaced by what
  // remains.
  CalculateRemain();
}

void frmSalePayment::btnSave_Click() {
  // Starts from an empty list, so saving again does not double the lines.
  payments_.clear();
  for (int r = 1; r < dgPayment->Rows(); ++r) {
    // The entry row has no number and is left out; each added line got one in btnOK_Click.
    if (dgPayment->TextMatrix(r, kNo).isEmpty()) continue;
    clsPaymentType line;
    line.dPrice = CellValue(dgPayment->TextMatrix(r, kAmount));
    line.lPaymentType = static_cast<qint32>(CellValue(dgPayment->TextMatrix(r, kKindCode)));
    line.lAccountingGroupDebit = static_cast<qint32>(CellValue(dgPayment->TextMatrix(r, kAccountId)));
    // A kind that stayed empty is a line without a terminal.
    line.lPosId = static_cast<qint32>(Numeric::NumericPrefix(dgPayment->TextMatrix(r, kPosId)));
    payments_.append(line);
  }
  accept();
}

// The lines are still only in the grid at this point, so there is nothing to undo in payments_.
void frmSalePayment::btnExit_Click() { reject(); }
