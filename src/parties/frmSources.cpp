/*
 * Keeps purchase sources and their contact persons on a two-tab form, both stored in the table
 * Types. supplierCounter_ and contactCounter_ name the rows loaded in the boxes, with 0 meaning a
 * new one, and saving decides between insert and update by them. The contact tab works on
 * supplierCounter_, so a supplier must be loaded from the list or the search before its contacts
 * open. customerId_ is separate: it carries the pick of the search window and marks the row to
 * select when the list is refilled. After a successful save or delete, frmSourceSetup or
 * fraTab1Setup queries the list again.
 */
#include "parties/frmSources.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "parties/PartyRecords.h"
#include "parties/PartyWidgets.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/WindowFit.h"

using namespace MainModule;
using namespace parties::ui;

namespace {

// Columns of the supplier grid: 0 holds the row number and 1 to 8 follow the SELECT in
// frmSourceSetup, so Value5 is 7 and Counter 8. Reordering that SELECT without these constants
// would make the form read a wrong cell as the key.
enum SupplierCol { kSCode = 1, kSFax2 = 7, kSId = 8 };
// Same scheme for the contact grid of fraTab1Setup: FullName is 1 and Counter, the sixth field, is
// 6.
enum ContactCol { kCName = 1, kCId = 6 };

constexpr int kExclamation = MessageBox::vbExclamation | kRtl;
const QString kCodeUsed = QStringLiteral("! کد وارده تکراري است");
const QString kNothingToDelete = QStringLiteral("هيچ موردي براي حذف يافت نشد ");

}  // namespace

frmSources::frmSources(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSources"));
  setWindowTitle(QStringLiteral("تعريف منابع خريد"));
  setLayoutDirection(Qt::RightToLeft);

  TabStrip1 = new QTabBar(this);
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1->addTab(QStringLiteral("مشخصات شركت"));
  TabStrip1->addTab(QStringLiteral("مشخصات افراد"));
  fraTab0 = new QFrame(this);
  fraTab0->setObjectName(QStringLiteral("fraTab0"));
  fraTab1 = new QFrame(this);
  fraTab1->setObjectName(QStringLiteral("fraTab1"));

  // The supplier.
  txtCode1 = NewBox(fraTab0, "txtCode1");
  txtName1 = NewBox(fraTab0, "txtName1");
  txtFamily1 = NewBox(fraTab0, "txtFamily1");
  txtFPhone1 = NewBox(fraTab0, "txtFPhone1");
  txtSPhone1 = NewBox(fraTab0, "txtSPhone1");
  txtFFax1 = NewBox(fraTab0, "txtFFax1");
  txtSFax1 = NewBox(fraTab0, "txtSFax1");
  txtOPhone1 = NewBox(fraTab0, "txtOPhone1");
  txtOFax1 = NewBox(fraTab0, "txtOFax1");
  txtFAddress1 = NewBox(fraTab0, "txtFAddress1");
  txtSAddress1 = NewBox(fraTab0, "txtSAddress1");
  txtEMail1 = NewBox(fraTab0, "txtEMail1");
  txtGroup1 = NewBox(fraTab0, "txtGroup1");
  txtNote1 = NewBox(fraTab0, "txtNote1");
  txtEconomicCode = NewBox(fraTab0, "txtEconomicCode");
  txtNationalId = NewBox(fraTab0, "txtNationalId");
  txtRegistrationNumber = NewBox(fraTab0, "txtRegistrationNumber");
  txtPostalCode = NewBox(fraTab0, "txtPostalCode");
  cmdGroup = NewButton(fraTab0, "cmdGroup", QStringLiteral("انتخاب گروه"));
  btnSearch = NewButton(fraTab0, "btnSearch", QStringLiteral("..."), QStringLiteral("جستجوي منبع خريد"));

  auto* supplierGrid = new QGridLayout;
  supplierGrid->setVerticalSpacing(4);  // the window fits the inner area of a 1280×800 screen
  AddField(supplierGrid, 0, 0, QStringLiteral("كد"), txtCode1);
  supplierGrid->addWidget(btnSearch, 0, 2);
  AddField(supplierGrid, 0, 3, QStringLiteral("نام"), txtName1);
  AddField(supplierGrid, 0, 5, QStringLiteral("نام خانوادگي"), txtFamily1);
  AddField(supplierGrid, 1, 0, QStringLiteral("تلفن 1"), txtFPhone1, 2);
  AddField(supplierGrid, 1, 3, QStringLiteral("تلفن 2"), txtSPhone1);
  AddField(supplierGrid, 1, 5, QStringLiteral("تلفن ديگر"), txtOPhone1);
  AddField(supplierGrid, 2, 0, QStringLiteral("فكس 1"), txtFFax1, 2);
  AddField(supplierGrid, 2, 3, QStringLiteral("فكس 2"), txtSFax1);
  AddField(supplierGrid, 2, 5, QStringLiteral("فكس ديگر"), txtOFax1);
  // The two addresses share a row, so the window fits the inner area of a 1280×800 screen.
  AddField(supplierGrid, 3, 0, QStringLiteral("آدرس 1"), txtFAddress1, 2);
  AddField(supplierGrid, 3, 3, QStringLiteral("آدرس 2"), txtSAddress1, 4);
  AddField(supplierGrid, 4, 0, QStringLiteral("پست الكترونيكي"), txtEMail1, 2);
  AddField(supplierGrid, 4, 3, QStringLiteral("گروه"), txtGroup1, 2);
  supplierGrid->addWidget(cmdGroup, 4, 6);
  AddField(supplierGrid, 5, 0, QStringLiteral("کد اقتصادي"), txtEconomicCode, 2);
  AddField(supplierGrid, 5, 3, QStringLiteral("شناسه ملي"), txtNationalId);
  AddField(supplierGrid, 5, 5, QStringLiteral("شماره ثبتي"), txtRegistrationNumber);
  AddField(supplierGrid, 6, 0, QStringLiteral("کد پستي"), txtPostalCode, 2);
  AddField(supplierGrid, 6, 3, QStringLiteral("يادداشت"), txtNote1, 4);
  for (int col : {1, 4, 6}) supplierGrid->setColumnStretch(col, 1);

  cmdSaveCompany = NewButton(fraTab0, "cmdSaveCompany", QStringLiteral("ثبت"));
  cmdNewCompany = NewButton(fraTab0, "cmdNewCompany", QStringLiteral("جديد"));
  btnDelete = NewButton(fraTab0, "btnDelete", QStringLiteral("حذف"));
  cmdExit = NewButton(fraTab0, "cmdExit", QStringLiteral("خروج"));
  auto* supplierButtons = new QHBoxLayout;
  for (QPushButton* button : {cmdSaveCompany, cmdNewCompany, btnDelete}) supplierButtons->addWidget(button);
  supplierButtons->addStretch();
  supplierButtons->addWidget(cmdExit);
  Grid2 = NewList(fraTab0, "Grid2");
  Grid2->SetMinimumRows(3);
  auto* tab0 = new QVBoxLayout(fraTab0);
  tab0->setContentsMargins(0, 0, 0, 0);
  tab0->addLayout(supplierGrid);
  tab0->addLayout(supplierButtons);
  tab0->addWidget(Grid2, 1);
  tab0->addWidget(new QLabel(kDoubleClickNote, fraTab0));

  // The contacts.
  lblCompamyName = new QLabel(fraTab1);
  lblCompamyName->setObjectName(QStringLiteral("lblCompamyName"));
  txtName2 = NewBox(fraTab1, "txtName2");
  txtLName2 = NewBox(fraTab1, "txtLName2");
  txtSemat2 = NewBox(fraTab1, "txtSemat2");
  txtFPhone2 = NewBox(fraTab1, "txtFPhone2");
  txtSPhone2 = NewBox(fraTab1, "txtSPhone2");
  txtFax2 = NewBox(fraTab1, "txtFax2");
  txtMobile2 = NewBox(fraTab1, "txtMobile2");
  txtEmail2 = NewBox(fraTab1, "txtEmail2");
  txtNote2 = NewBox(fraTab1, "txtNote2");
  auto* header = new QHBoxLayout;
  header->addWidget(new QLabel(QStringLiteral("شرکت منتخب :"), fraTab1));
  header->addWidget(lblCompamyName, 1);
  auto* contactGrid = new QGridLayout;
  AddField(contactGrid, 0, 0, QStringLiteral("نام"), txtName2);
  AddField(contactGrid, 0, 2, QStringLiteral("نام خانوادگي"), txtLName2);
  AddField(contactGrid, 0, 4, QStringLiteral("سمت"), txtSemat2);
  AddField(contactGrid, 1, 0, QStringLiteral("تلفن 1"), txtFPhone2);
  AddField(contactGrid, 1, 2, QStringLiteral("تلفن 2"), txtSPhone2);
  AddField(contactGrid, 1, 4, QStringLiteral("فاكس"), txtFax2);
  AddField(contactGrid, 2, 0, QStringLiteral("موبايل"), txtMobile2);
  AddField(contactGrid, 2, 2, QStringLiteral("آدرس پست الكترونيكي"), txtEmail2, 3);
  AddField(contactGrid, 3, 0, QStringLiteral("يادداشت"), txtNote2, 5);
  for (int col : {1, 3, 5}) contactGrid->setColumnStretch(col, 1);
  cmdSave2 = NewButton(fraTab1, "cmdSave2", QStringLiteral("ذخيره"));
  cmdNew2 = NewButton(fraTab1, "cmdNew2", QStringLiteral("جديد"));
  cmdDel2 = NewButton(fraTab1, "cmdDel2", QStringLiteral("حذف"));
  cmdExit2 = NewButton(fraTab1, "cmdExit2", QStringLiteral("خروج"));
  auto* contactButtons = new QHBoxLayout;
  for (QPushButton* button : {cmdSave2, cmdNew2, cmdDel2}) contactButtons->addWidget(button);
  contactButtons->addStretch();
  contactButtons->addWidget(cmdExit2);
  Grid1 = NewList(fraTab1, "Grid1");
  auto* tab1 = new QVBoxLayout(fraTab1);
  tab1->setContentsMargins(0, 0, 0, 0);
  tab1->addLayout(header);
  tab1->addLayout(contactGrid);
  tab1->addLayout(contactButtons);
  tab1->addWidget(Grid1, 1);
  tab1->addWidget(new QLabel(kDoubleClickNote, fraTab1));
  fraTab1->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TabStrip1);
  layout->addWidget(fraTab0, 1);
  layout->addWidget(fraTab1, 1);
  platform::ScrollContent(this);
  // Opens at the size the layout asks for, but at least 860 by 600: a hint of 900 by 500 gives 900
  // by 600.
  resize(sizeHint().expandedTo(QSize(860, 600)));

  KeyFilter::Attach(txtCode1, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  for (QLineEdit* box : {txtName1, txtNote1})
    KeyFilter::Attach(box, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard);
  KeyFilter::Attach(txtEMail1, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::EnglishKeyboard);
  // Gives the rest a plain text filter. KeyFilter::Of skips the boxes that got their own filter
  // above, so the code stays numeric and the e-mail box keeps its keyboard; this loop must come
  // after them. The group box gets no select-all on focus.
  for (QLineEdit* box : SupplierBoxes()) {
    if (!KeyFilter::Of(box)) KeyFilter::Attach(box, FieldKind::Text, box == txtGroup1 ? FieldOptions() : FieldOption::SelectAllOnFocus);
  }
  for (QLineEdit* box : ContactBoxes()) KeyFilter::Attach(box, FieldKind::Text, FieldOption::SelectAllOnFocus);

  // Connected only now because adding the first tab already emits currentChanged, and
  // TabStrip1_Click needs both frames.
  connect(TabStrip1, &QTabBar::currentChanged, this, &frmSources::TabStrip1_Click);
  connect(cmdNewCompany, &QPushButton::clicked, this, &frmSources::cmdNewCompany_Click);
  connect(cmdSaveCompany, &QPushButton::clicked, this, &frmSources::cmdSaveCompany_Click);
  connect(btnDelete, &QPushButton::clicked, this, &frmSources::btnDelete_Click);
  connect(btnSearch, &QPushButton::clicked, this, &frmSources::btnSearch_Click);
  connect(cmdGroup, &QPushButton::clicked, this, &frmSources::cmdGroup_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmSources::CloseWindow);
  connect(Grid2, &platform::Grid::DblClick, this, &frmSources::Grid2_DblClick);
  connect(Grid2, &platform::Grid::AfterSort, this, [this] { NumberRows(*Grid2); });
  connect(cmdNew2, &QPushButton::clicked, this, &frmSources::cmdNew2_Click);
  connect(cmdSave2, &QPushButton::clicked, this, &frmSources::cmdSave2_Click);
  connect(cmdDel2, &QPushButton::clicked, this, &frmSources::cmdDel2_Click);
  connect(cmdExit2, &QPushButton::clicked, this, &frmSources::CloseWindow);
  connect(Grid1, &platform::Grid::Click, this, &frmSources::Grid1_DblClick);
  connect(Grid1, &platform::Grid::DblClick, this, &frmSources::Grid1_DblClick);
  connect(Grid1, &platform::Grid::AfterSort, this, [this] { NumberRows(*Grid1); });
  MessageBox::FormInit(this);
}

// Used for clearing and for attaching filters, where the order does not matter. A new supplier box
// must be added here, or it would keep old text in a new record; it also needs its line in
// LoadSupplier and cmdSaveCompany_Click.
QList<QLineEdit*> frmSources::SupplierBoxes() const {
  return {txtCode1,     txtName1,     txtFamily1, txtFPhone1, txtSPhone1,      txtFFax1,      txtSFax1,
          txtOPhone1,   txtOFax1,     txtFAddress1, txtSAddress1, txtEMail1,   txtGroup1,     txtNote1,
          txtEconomicCode, txtNationalId, txtRegistrationNumber, txtPostalCode};
}

// The order matters: each box pairs by position with parties::ContactColumns() when a contact is
// loaded, and cmdSave2_Click passes the values in this order. Moving a box alone would swap
// fields.
QList<QLineEdit*> frmSources::ContactBoxes() const {
  return {txtName2, txtLName2, txtSemat2, txtFPhone2, txtSPhone2, txtFax2, txtMobile2, txtEmail2, txtNote2};
}

QString frmSources::GroupStrValue() const { return txtGroup1->text(); }
void frmSources::SetGroupStr(const QString& groups) { txtGroup1->setText(groups); }
void frmSources::SetParty(int id, const QString&, const QString&) { customerId_ = id; }

// Prepares the form once per opening. Spontaneous events come from the window system, for example
// on restoring a minimised window, and must not replace the code being typed; loaded_ stops
// repeated shows by the program until CloseWindow resets it.
void frmSources::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || loaded_) return;
  loaded_ = true;
  supplierCounter_ = 0;
  contactCounter_ = 0;
  txtCode1->setText(GetNewCustomerNo());
  // The code is proposed: the clerk starts with the name.
  txtName1->setFocus(Qt::OtherFocusReason);
}

void frmSources::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // ActivationChange also arrives when the window loses activation, so the form records itself
  // only while it is active.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

void frmSources::CloseWindow() {
  loaded_ = false;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

QString frmSources::GetNewCustomerNo() { return parties::GetNewCustomerNo(this); }

// Refills the supplier list and brings back the selection of customerId_. The SELECT replaces
// nulls with empty text, and its field order fixes the grid columns; the boxes are not touched.
void frmSources::frmSourceSetup() {
  WithConnection(this, QStringLiteral("frmSourceSetup"), [&] {
    suppliers_.Cn = gConnection;
    // Sorting by length before text puts numeric codes in number order: 9 comes before 10, where
    // plain text order would put 10 first.
    suppliers_.Rs = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(Code, '') AS Code, COALESCE(Name, '') AS Name, COALESCE(Value1, '') AS Value1, "
                       "COALESCE(Value2, '') AS Value2, COALESCE(Value3, '') AS Value3, COALESCE(Value4, '') AS Value4, "
                       "COALESCE(Value5, '') AS Value5, Counter FROM Types WHERE TypeNo = ? "
                       "ORDER BY length(COALESCE(Code, '')), Code, Counter"),
        {typeNo_});
    SetDataSource(*Grid2, *suppliers_.Rs);
    const QStringList captions{QString(),           QStringLiteral("کد منبع خريد"), QStringLiteral("نام"),
                               QStringLiteral("نام خانوادگي"), QStringLiteral("تلفن 1"), QStringLiteral("تلفن 2"),
                               QStringLiteral("فاکس 1"), QStringLiteral("فاکس 2"), QStringLiteral("id")};
    // Widths are in twips, 1440 to the inch, so 1200 is 80 pixels at 96 dpi. The loop stops at the
    // shorter of the captions and the grid's columns.
    const int widths[] = {345, 1200, 1800, 3000, 1500, 1500, 1500, 0, 495};
    for (int col = 0; col < captions.size() && col < Grid2->Cols(); ++col) {
      Grid2->SetTextMatrix(0, col, captions[col]);
      Grid2->SetColWidth(col, platform::TwipsToPixels(widths[col]));
    }
    Grid2->SetColHidden(kSFax2, true);
    QCoreApplication::processEvents();
    NumberRows(*Grid2);
    // Selects the supplier picked in the search and scrolls it to the top. With 0 nothing was
    // picked, and an id missing from the list leaves the selection as it is.
    if (customerId_ != 0) {
      for (int row = Grid2->FixedRows(); row < Grid2->Rows(); ++row) {
        if (CellCounter(*Grid2, row, kSId) == customerId_) {
          Grid2->SetRow(row);
          Grid2->SetTopRow(row);
          break;
        }
      }
    }
  });
}

// Turns the form to a new record: a zero supplierCounter_ makes the next save insert. The code is
// fetched after the clearing loop because that loop empties txtCode1 as well.
void frmSources::cmdNewCompany_Click() {
  supplierCounter_ = 0;
  customerId_ = 0;
  for (QLineEdit* box : SupplierBoxes()) box->clear();
  txtCode1->setText(GetNewCustomerNo());
}

void frmSources::Grid2_DblClick() { LoadSupplier(CellCounter(*Grid2, Grid2->Row(), kSId)); }

// Loads one row of Types into the boxes and makes it the row that saving rewrites. Both a double
// click in the list and the search end here, under the one procedure name given to WithConnection.
void frmSources::LoadSupplier(qint32 counter) {
  WithConnection(this, QStringLiteral("Grid2_DblClick"), [&] {
    const db::RecordsetPtr rs = gConnection->Execute(QStringLiteral("SELECT * FROM Types WHERE Counter = ?"), {counter});
    // The row may be gone since the list was filled; with supplierCounter_ at 0 the next save is
    // an insert and the contact tab stays closed. The return leaves only the lambda.
    if (rs->Eof()) {
      supplierCounter_ = 0;
      for (QLineEdit* box : SupplierBoxes()) box->clear();
      return;
    }
    supplierCounter_ = static_cast<qint32>(rs->Long(QStringLiteral("Counter")));
    // The generic Value columns carry the fields: Value1 is the family name, Value7 and Value8 the
    // addresses and Value10 the groups. The other fax sits in Value11, out of the sequence of the
    // boxes. cmdSaveCompany_Click writes the same mapping, so both have to change together.
    const auto set = [&rs](QLineEdit* box, const char* field) { box->setText(rs->Text(QString::fromLatin1(field)).trimmed()); };
    set(txtCode1, "Code");
    set(txtName1, "Name");
    set(txtFamily1, "Value1");
    set(txtFPhone1, "Value2");
    set(txtSPhone1, "Value3");
    set(txtFFax1, "Value4");
    set(txtSFax1, "Value5");
    set(txtOPhone1, "Value6");
    set(txtFAddress1, "Value7");
    set(txtSAddress1, "Value8");
    set(txtEMail1, "Value9");
    set(txtGroup1, "Value10");
    set(txtOFax1, "Value11");
    set(txtNote1, "Note");
    set(txtEconomicCode, "EconomicCode");
    set(txtNationalId, "NationalId");
    set(txtRegistrationNumber, "RegistrationNumber");
    set(txtPostalCode, "PostalCode");
  });
}

// The dialog gets this form as its opener, and the picked id is expected in customerId_ when it
// returns. The list is refilled first, which selects the row, then the supplier is loaded. Without
// an id nothing changes.
void frmSources::btnSearch_Click() {
  Openers::ShowModal(QStringLiteral("frmCompanySearch"), this);
  if (customerId_ == 0) return;
  frmSourceSetup();
  LoadSupplier(customerId_);
}

void frmSources::cmdGroup_Click() { Openers::ShowModal(QStringLiteral("frmSupplierGroup"), this); }

// New, rewritten, or written again when its row went meanwhile (then without a ledger
// account): one transaction each, codes unique among customers and suppliers.
void frmSources::cmdSaveCompany_Click() {
  if (txtName1->text().trimmed().isEmpty()) {
    MessageBox::MsgBox(QStringLiteral("نام شركت را وارد نمائيد"), kExclamation);
    txtName1->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (txtCode1->text().trimmed().isEmpty()) {
    MessageBox::MsgBox(QStringLiteral(" کد را وارد نمايد "), kExclamation);
    txtCode1->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString code = txtCode1->text().trimmed();
  const QString name = txtName1->text().trimmed();
  const QString family = txtFamily1->text().trimmed();
  const parties::Columns columns{
      {QStringLiteral("Value2"), txtFPhone1->text().trimmed()},   {QStringLiteral("Value3"), txtSPhone1->text().trimmed()},
      {QStringLiteral("Value4"), txtFFax1->text().trimmed()},     {QStringLiteral("Value5"), txtSFax1->text().trimmed()},
      {QStringLiteral("Value6"), txtOPhone1->text().trimmed()},   {QStringLiteral("Value7"), txtFAddress1->text().trimmed()},
      {QStringLiteral("Value8"), txtSAddress1->text().trimmed()}, {QStringLiteral("Value9"), txtEMail1->text().trimmed()},
      {QStringLiteral("Value10"), txtGroup1->text().trimmed()},   {QStringLiteral("Value11"), txtOFax1->text().trimmed()},
      {QStringLiteral("Note"), txtNote1->text().trimmed()},
      {QStringLiteral("EconomicCode"), txtEconomicCode->text().trimmed()},
      {QStringLiteral("NationalId"), txtNationalId->text().trimmed()},
      {QStringLiteral("RegistrationNumber"), txtRegistrationNumber->text().trimmed()},
      {QStringLiteral("PostalCode"), txtPostalCode->text().trimmed()},
  };
  // Carries the reason out of the transaction, whose result says only whether the save succeeded.
  bool codeRefused = false;
  const bool saved = parties::WithSharedTransaction(this, QStringLiteral("cmdSaveCompany_Click"), [&](db::Connection& connection) {
    const auto insert = [&](bool withAccount) {
      parties::NewParty party;
      party.TypeNo = typeNo_;
      party.Code = code;
      party.Name = name;
      party.Family = family;
      party.Other = columns;
      party.WithAccount = withAccount;
      return parties::InsertParty(connection, party).Status;
    };
    // NotFound as the starting value sends a new supplier straight to the insert. With
    // supplierCounter_ 0 that is insert(true); with 57 the update runs first, and only if row 57
    // is gone does insert(false) follow. Any other status skips the insert.
    parties::SaveStatus status = parties::SaveStatus::NotFound;
    if (supplierCounter_ != 0) status = parties::UpdateParty(connection, supplierCounter_, code, name, family, columns);
    if (status == parties::SaveStatus::NotFound) status = insert(supplierCounter_ == 0);
    codeRefused = status == parties::SaveStatus::CodeTaken || status == parties::SaveStatus::CodeNotNumber;
    return status == parties::SaveStatus::Saved;
  });
  if (!saved) {
    if (codeRefused) {
      txtCode1->setFocus(Qt::OtherFocusReason);
      MessageBox::MsgBox(kCodeUsed, kExclamation);
    }
    return;
  }
  // The list is refilled while customerId_ is still set, then the form is emptied. The next code
  // is asked for only now, with the saved one already stored.
  frmSourceSetup();
  cmdNewCompany_Click();
  MessageBox::MsgBox(kDone, kInfo, kAttention);
}

// Deletes the row selected in the list, which need not be the supplier in the boxes. The boxes and
// supplierCounter_ stay as they are, so a deleted supplier that is still loaded is written again
// by the next save.
void frmSources::btnDelete_Click() {
  const qint32 counter = CellCounter(*Grid2, Grid2->Row(), kSId);
  if (counter == 0) {
    MessageBox::MsgBox(kNothingToDelete, kInfo);
    return;
  }
  const std::optional<parties::DeleteStatus> status =
      DeletePartyAsked(this, counter, {QStringLiteral("btnDelete_Click"), QStringLiteral("btnDelete_Click"), kInfo, {}});
  if (status != parties::DeleteStatus::Deleted) return;
  MessageBox::MsgBox(QStringLiteral("عمليات حذف با موفقيت انجام شد"), kInfo);
  frmSourceSetup();
}

// Contacts hang on a supplier through its Counter, so the second tab opens only with one loaded.
// Each opening clears the boxes and contactCounter_, since the contact loaded last may belong to
// another supplier.
void frmSources::TabStrip1_Click(int index) {
  if (index == 1 && supplierCounter_ == 0) {
    MessageBox::MsgBox(QStringLiteral("جهت مراجعه به اشخاص ابتدا شركت مرتبط با آنها را مشخص نماييد."),
                       MessageBox::vbCritical | kRtl);
    ShowTab(0);  // runs this handler again for the first tab
    return;
  }
  ShowTab(index);
  if (index == 1) {
    for (QLineEdit* box : ContactBoxes()) box->clear();
    contactCounter_ = 0;
    fraTab1Setup();
  }
}

// Sets the tab and the frames together. The call from TabStrip1_Click ends the signal chain,
// because setCurrentIndex with the index already current emits nothing. A negative index, which
// QTabBar gives when it has no current tab, is ignored.
void frmSources::ShowTab(int index) {
  if (index < 0) return;
  TabStrip1->setCurrentIndex(index);
  fraTab0->setVisible(index == 0);
  fraTab1->setVisible(index == 1);
}

// Fills the heading and the contact list of the current supplier. The heading takes the texts as
// they stand in the boxes, even unsaved ones, while the rows come from supplierCounter_.
void frmSources::fraTab1Setup() {
  lblCompamyName->setText(txtName1->text() + QLatin1Char(' ') + txtFamily1->text());
  WithConnection(this, QStringLiteral("fraTab1Setup"), [&] {
    contacts_.Cn = gConnection;
    // Contacts are rows of the same table, tied to the supplier by Link. Phones joins two fields,
    // so 111 and 222 show as 111;222, and a missing second number leaves the semicolon at the end.
    contacts_.Rs = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(Value1, '') || ' ' || COALESCE(Name, '') AS FullName, COALESCE(Value2, '') AS Value2, "
                       "COALESCE(Value3, '') || ';' || COALESCE(Value4, '') AS Phones, COALESCE(Value5, '') AS Value5, "
                       "COALESCE(Value6, '') AS Value6, Counter FROM Types WHERE Link = ? ORDER BY Counter"),
        {supplierCounter_});
    SetDataSource(*Grid1, *contacts_.Rs);
    const QStringList captions{QString(), QStringLiteral("نام و نام خانوادگي"), QStringLiteral("سمت"),
                               QStringLiteral("تلفن ها"), QStringLiteral("فكس"), QStringLiteral("موبايل"),
                               QStringLiteral("Id")};
    const int widths[] = {345, 2670, 1830, 2445, 1620, 1410, 0};
    for (int col = 0; col < captions.size() && col < Grid1->Cols(); ++col) {
      Grid1->SetTextMatrix(0, col, captions[col]);
      Grid1->SetColWidth(col, platform::TwipsToPixels(widths[col]));
    }
    Grid1->SetColHidden(kCId, true);
    QCoreApplication::processEvents();
    NumberRows(*Grid1);
  });
}

void frmSources::cmdNew2_Click() {
  // Zero makes the next save create a contact instead of rewriting the loaded one.
  contactCounter_ = 0;
  for (QLineEdit* box : ContactBoxes()) box->clear();
  txtName2->setFocus(Qt::OtherFocusReason);
}

void frmSources::Grid1_DblClick() {
  const qint32 counter = CellCounter(*Grid1, Grid1->Row(), kCId);
  WithConnection(this, QStringLiteral("Grid1_DblClick"), [&] {
    const db::RecordsetPtr rs = gConnection->Execute(QStringLiteral("SELECT * FROM Types WHERE Counter = ?"), {counter});
    // A contact deleted meanwhile empties the boxes and leaves contactCounter_ at 0, so a save
    // then creates a new row.
    if (rs->Eof()) {
      for (QLineEdit* box : ContactBoxes()) box->clear();
      contactCounter_ = 0;
      return;
    }
    const QList<QLineEdit*> boxes = ContactBoxes();
    // Box i takes column i of ContactColumns, which therefore needs at least as many entries as
    // there are boxes, nine.
    for (qsizetype i = 0; i < boxes.size(); ++i) boxes[i]->setText(rs->Text(parties::ContactColumns()[i]).trimmed());
    contactCounter_ = counter;
  });
}

// A new contact takes its Counter from the one generator and keeps it: saving again
// rewrites the same row.
void frmSources::cmdSave2_Click() {
  if (txtName2->text().trimmed().isEmpty()) {
    MessageBox::MsgBox(QStringLiteral("نام را وارد نمائيد"), kExclamation);
    txtName2->setFocus(Qt::OtherFocusReason);
    return;
  }
  QVariantList values;
  for (QLineEdit* box : ContactBoxes()) values << box->text().trimmed();
  // The result goes to a local first; contactCounter_ changes only after the scope has succeeded,
  // so a failed save leaves the loaded contact as it was.
  qint32 counter = contactCounter_;
  const bool saved = WithConnection(this, QStringLiteral("cmdSave2_Click"), [&] {
    counter = parties::SaveContact(*gConnection, supplierCounter_, contactCounter_, values);
  });
  if (!saved) return;
  contactCounter_ = counter;
  fraTab1Setup();
  MessageBox::MsgBox(kDone, kInfo, kWarning);
}

void frmSources::cmdDel2_Click() {
  const qint32 counter = CellCounter(*Grid1, Grid1->Row(), kCId);
  if (counter == 0) {
    MessageBox::MsgBox(kNothingToDelete, kInfo);
    return;
  }
  if (MessageBox::MsgBox(kDeleteQuestion, MessageBox::vbOKCancel | kInfo) != MessageBox::vbOK) return;
  const bool deleted =
      WithConnection(this, QStringLiteral("cmdDel2_Click"), [&] { parties::DeleteContact(*gConnection, counter); });
  // If the deleted contact is the one in the boxes, its counter is dropped, so saving the text
  // still shown there creates a new contact. Deleting another row leaves the loaded one alone.
  if (deleted && counter == contactCounter_) contactCounter_ = 0;
  fraTab1Setup();
}
