/*
 * Defines a new good, or rewrites an existing one, from a barcode, an equivalent code, a name and
 * a price. SetOpener clears the boxes and fills them from the options, and showEvent picks the box
 * that gets the focus through Form_Activate. cmdSave_Click checks the input, the user's right and
 * the existence of the barcode, in that order, and leaves the write to sale::DefineGood. Saving
 * and the exit button both give the price in the box to the opener through HandBack, whose flag
 * tells the two apart.
 */
#include "sale/frmGoodModal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "core/ConnectionScope.h"
#include "core/GoodRows.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/PriceCheck.h"
#include "core/Rights.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "sale/GoodDefinition.h"
#include "sale/SaleRoutines.h"

using namespace MainModule;

namespace {

constexpr int kRightToLeft = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
// The main menu's command whose right defining a good needs.
const QString kGoodsCommand = QStringLiteral("mnuGood");

}  // namespace

frmGoodModal::frmGoodModal(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGoodModal"));
  setWindowTitle(QStringLiteral("تعريف کالاي جديد"));
  setModal(true);
  const auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  txtBarcode = named(new QLineEdit, "txtBarcode");
  txtSpecCode = named(new QLineEdit, "txtSpecCode");
  txtName = named(new QLineEdit, "txtName");
  txtCost = named(new QLineEdit, "txtCost");
  cmdSave = named(new QPushButton(QStringLiteral("ذخيره")), "cmdSave");
  btnExit = named(new QPushButton(QStringLiteral("خروج")), "btnExit");
  cmdSave->setAutoDefault(false);
  btnExit->setAutoDefault(false);

  auto* layout = new QGridLayout(this);
  // The boxes must exist before this table, since it copies their pointers. Its order is the order
  // of the rows on screen.
  const struct {
    const char* caption;
    QLineEdit* box;
  } rows[] = {{": باركد", txtBarcode}, {": كد معادل", txtSpecCode}, {": نام", txtName}, {": تعيين قيمت فروش", txtCost}};
  // Ends at 4, one below the last box, which is where the buttons go; a row added to the table
  // moves them down by itself.
  int row = 0;
  for (const auto& r : rows) {
    auto* label = new QLabel(QString::fromUtf8(r.caption));
    label->setBuddy(r.box);
    layout->addWidget(label, row, 0);
    layout->addWidget(r.box, row, 1);
    ++row;
  }
  txtName->setMinimumWidth(txtName->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdSave);
  buttons->addWidget(btnExit);
  layout->addLayout(buttons, row, 0, 1, 2);

  KeyFilter::Attach(txtSpecCode, FieldKind::Text, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtName, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard);
  KeyFilter::Attach(txtCost, FieldKind::Numeric, FieldOption::SelectAllOnFocus | FieldOption::ThousandsOnLeave);
  connect(cmdSave, &QPushButton::clicked, this, &frmGoodModal::cmdSave_Click);
  connect(btnExit, &QPushButton::clicked, this, &frmGoodModal::btnExit_Click);
}

bool frmGoodModal::MayDefineGoods() { return Rights::IsCommandEnabled(kGoodsCommand); }

void frmGoodModal::SetOpener(QWidget* opener, const QVariantMap& options) {
  opener_ = opener;
  // Cleared first because FillByEan_Code leaves the other three boxes untouched when it finds no
  // good, and an earlier good's name and price would stay beside the new barcode.
  for (QLineEdit* box : {txtBarcode, txtSpecCode, txtName, txtCost}) box->clear();
  const QString barcode = options.value(QStringLiteral("Barcode")).toString().trimmed();
  if (!barcode.isEmpty()) FillByEan_Code(barcode);
  // Handled last, so when both options are given this barcode replaces the one shown, while the
  // other boxes keep what was found.
  const QString newBarcode = options.value(QStringLiteral("NewBarcode")).toString();
  if (!newBarcode.isEmpty()) NewBarcode(newBarcode);
}

void frmGoodModal::NewBarcode(const QString& barcode) { txtBarcode->setText(barcode); }

void frmGoodModal::FillByEan_Code(const QString& barcode) {
  WithConnection(this, QStringLiteral("FillByEan_Code"), [&] {
    const db::RecordsetPtr good = gConnection->Execute(
        QStringLiteral("SELECT EAN_Code, Spec_Code, Name, Cost FROM Goods WHERE EAN_Code = ?"), {barcode});
    if (good->Eof()) {
      // No such good: the barcode is offered for a new one.
      txtBarcode->setText(barcode);
      return;
    }
    txtBarcode->setText(good->Text(QStringLiteral("EAN_Code")));
    txtSpecCode->setText(good->Text(QStringLiteral("Spec_Code")));
    txtName->setText(good->Text(QStringLiteral("Name")));
    txtCost->setText(sale::PlainNumber(good->Double(QStringLiteral("Cost"))));
  });
}

void frmGoodModal::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

// With a price above 0, as after a good was found, the price is selected and ready to be
// overtyped. Otherwise the focus goes to the first box that needs input: the barcode, or the name
// when a barcode is there.
void frmGoodModal::Form_Activate() {
  if (PriceBoxValue() > 0) {
    FormatNumberBox(txtCost);
    txtCost->setFocus(Qt::OtherFocusReason);
    txtCost->selectAll();
  } else {
    (txtBarcode->text().trimmed().isEmpty() ? txtBarcode : txtName)->setFocus(Qt::OtherFocusReason);
  }
}

double frmGoodModal::PriceBoxValue() const { return sale::CellValue(txtCost->text()); }

// Called before accept or reject, so the opener has the result by the time the dialog closes. An
// opener that is gone or lacks the interface is skipped.
void frmGoodModal::HandBack(bool cancelled) {
  if (auto* opener = dynamic_cast<Openers::GoodModalOpener*>(opener_.data()))
    opener->SetGoodModalResult(cancelled, PriceBoxValue());
}

void frmGoodModal::cmdSave_Click() {
  const QString barcode = txtBarcode->text().trimmed();
  const QString specCode = txtSpecCode->text().trimmed();
  const QString name = txtName->text().trimmed();
  // Returns void, so each check below can show its message, move the focus and leave the method in
  // one statement.
  const auto refuse = [](const QString& text, QLineEdit* box) {
    MessageBox::MsgBox(text, MessageBox::vbExclamation | kRightToLeft);
    box->setFocus(Qt::OtherFocusReason);
  };
  if (barcode.isEmpty()) return refuse(QStringLiteral("بارکد كالا را وارد نمائيد"), txtBarcode);
  if (name.isEmpty()) return refuse(QStringLiteral("نام كالا را وارد نمائيد"), txtName);
  // Measures the text without its thousands separators and lets at most 16 characters through, a
  // decimal point included: 1,234,567 counts as 7.
  if (RemoveCommas(txtCost->text()).length() >= 17)
    return refuse(QStringLiteral("قيمت وارد شده صحيح نمي باشد"), txtCost);
  if (!PriceAccepted(PriceBoxValue(), txtCost)) return;
  // Stands before the write, so a user without the right changes no good.
  if (!MayDefineGoods()) {
    MessageBox::MsgBox(QStringLiteral("شما مجوز تعريف کالا را نداريد"), MessageBox::vbExclamation | kRightToLeft,
                       gCompanyName);
    return;
  }
  const double price = PriceBoxValue();

  bool exists = false;
  // A failed look-up has to stop here: exists would still be false, and the question about
  // overwriting would be passed over.
  if (!WithConnection(this, QStringLiteral("cmdSave_Click"), [&] { exists = GoodRows::Exists(*gConnection, barcode); }))
    return;
  if (exists) {
    gMsgResult = MessageBox::MsgBox(QStringLiteral("کالاي مورد نظر قبلآ در سيستم موجود بوده !") + u'\n' +
                                        QStringLiteral("تمامي اطلاعت قبلي آن ويرايش خواهند شد و کالا فعال مي شود") +
                                        u'\n' + QStringLiteral("آيا عمليات را ادامه مي دهيد ؟"),
                                    MessageBox::vbYesNo | MessageBox::vbQuestion | kRightToLeft, gCompanyName);
    // Any answer but Yes leaves the dialog open with its values.
    if (gMsgResult != MessageBox::vbYes) return;
  }
  // Another station may have defined the barcode since the question: the save looks again.
  if (!WithConnection(this, QStringLiteral("cmdSave_Click"),
                      [&] { sale::DefineGood(*gConnection, barcode, specCode, name, price); }))
    return;
  // Reached only when the save went through. After a failure the dialog stays open with its values
  // and the opener hears nothing.
  HandBack(false);
  accept();
}

void frmGoodModal::btnExit_Click() {
  // The price goes back to the line of the good: a price no line can hold stays here.
  if (!PriceAccepted(PriceBoxValue(), txtCost)) return;
  HandBack(true);
  reject();
}
