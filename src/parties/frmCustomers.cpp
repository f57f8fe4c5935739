/*
 * Keeps the customers in the Types table: a form for one customer above a list of them. SetOpener
 * fills the list, then the first showing loads code pattern and combos and clears the form for a
 * new customer. customerId_ steers the rest: 0 makes a save insert, another value makes it update
 * that row. customerRow_ remembers the list row of the loaded customer, and proposedCode_ the code
 * the form offered, to tell it from a typed one. After a save the form is cleared for the next
 * customer, unless the sale window opened it, which gets the customer back.
 */
#include "parties/frmCustomers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"
#include "parties/PartyRecords.h"
#include "parties/PartySearch.h"
#include "parties/PartyWidgets.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;
using namespace parties::ui;

namespace {

// The order matches the fields of kListFields, shifted by one because column 0 holds the row
// number: Value1 is the family name, Value2 and Value3 the two phones, Value5 the mobile.
enum Col { kNumber = 0, kCode = 1, kName = 2, kFamily = 3, kPhone1 = 4, kPhone2 = 5, kMobile = 6, kActive = 7, kId = 8 };

const QColor kDefaultComboColor(213, 226, 255);
constexpr int kCriticalBox = MessageBox::vbCritical | kRtl;
constexpr int kExclamationBox = MessageBox::vbInformation | MessageBox::vbExclamation | kRtl;

// Ends in a WHERE clause with one placeholder, so callers can append " AND ..." or " ORDER BY ..."
// and must pass the TypeNo as the first value.
const QString kListFields = QStringLiteral(
    "SELECT COALESCE(Code, '') AS Code, COALESCE(Name, '') AS Name, COALESCE(Value1, '') AS Value1, "
    "COALESCE(Value2, '') AS Value2, COALESCE(Value3, '') AS Value3, COALESCE(Value5, '') AS Value5, "
    "COALESCE(Active, 0) AS Active, Counter FROM Types WHERE TypeNo = ?");

// The code box's mask: each "#" of the pattern a digit position, every other
// character fixed.
QString MaskOf(const QString& pattern) {
  // Without a pattern there is no mask and the code box takes free input. "##-###" gives
  // "00\-000;_": the backslash keeps a fixed character from being read as a mask symbol, and ";_"
  // shows open positions as "_".
  if (pattern.isEmpty()) return {};
  QString mask;
  for (const QChar c : pattern) {
    if (c == QLatin1Char('#'))
      mask += QLatin1Char('0');
    else
      mask += QLatin1Char('\\') + QString(c);
  }
  return mask + QStringLiteral(";_");
}

// The first item with this data, or -1 when there is none; callers test for 0 or more before
// selecting it.
int ItemOfData(const QComboBox* combo, qint64 data) {
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemData(i).toLongLong() == data) return i;
  return -1;
}

// Index 0 is the blank item and -1 means no selection; both count as "nothing chosen" and give 0.
qint64 SelectedData(const QComboBox* combo) {
  return combo->currentIndex() > 0 ? combo->currentData().toLongLong() : 0;
}

// An unchosen group or acquaintance is stored as NULL, not as a reference to a row 0.
QVariant PositiveOrNull(qint64 value) { return value > 0 ? QVariant(value) : NullInt(); }

}  // namespace

frmCustomers::frmCustomers(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCustomers"));
  setWindowTitle(QStringLiteral("ليست مشتريان"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  // The mask is set later, in Form_Load, when the code pattern has been read.
  txtNo = new platform::MaskedBox(this, "txtNo");
  txtName = NewBox(this, "txtName");
  txtLName = NewBox(this, "txtLName");
  txtFPhone = NewBox(this, "txtFPhone");
  txtSPhone = NewBox(this, "txtSPhone");
  txtFax = NewBox(this, "txtFax");
  txtMobile = NewBox(this, "txtMobile");
  txtEMail = NewBox(this, "txtEMail");
  txtAddress = NewBox(this, "txtAddress");
  txtNote = NewBox(this, "txtNote");
  txtBirthDay = new platform::MaskedBox(this, "txtBirthDay", QStringLiteral("0000/00/00;_"));
  txtWedding = new platform::MaskedBox(this, "txtWedding", QStringLiteral("0000/00/00;_"));
  txtJob = NewBox(this, "txtJob");
  txtCredit = NewBox(this, "txtCredit");
  txtEconomicCode = NewBox(this, "txtEconomicCode");
  txtNationalId = NewBox(this, "txtNationalId");
  txtRegistrationNumber = NewBox(this, "txtRegistrationNumber");
  txtPostalCode = NewBox(this, "txtPostalCode");
  for (QLineEdit* box : {txtNo, txtBirthDay, txtWedding, txtMobile, txtCredit}) box->setLayoutDirection(Qt::LeftToRight);
  cmbCstGrpCode = new QComboBox(this);
  cmbCstGrpCode->setObjectName(QStringLiteral("cmbCstGrpCode"));
  cmbFriendship = new QComboBox(this);
  cmbFriendship->setObjectName(QStringLiteral("cmbFriendship"));
  chkActive = new QCheckBox(QStringLiteral("فعال"), this);
  chkActive->setObjectName(QStringLiteral("chkActive"));
  chkSMS = new QCheckBox(QStringLiteral("پيامک ارسال نشود"), this);
  chkSMS->setObjectName(QStringLiteral("chkSMS"));
  chkEmail = new QCheckBox(QStringLiteral("ايميل ارسال نشود"), this);
  chkEmail->setObjectName(QStringLiteral("chkEmail"));
  const auto newLabel = [this](const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    return label;
  };
  lblRegisterUser = newLabel("lblRegisterUser");
  lblRegisteredDate = newLabel("lblRegisteredDate");
  lblLastModifiedUser = newLabel("lblLastModifiedUser");
  lblLastModifiedDate = newLabel("lblLastModifiedDate");
  lblMobileRepeat = newLabel("lblMobileRepeat");
  lblMobileRepeat->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
  lblMobileRepeat->hide();

  auto* person = new QGroupBox(QStringLiteral("مشخصات شخص"), this);
  auto* personGrid = new QGridLayout(person);
  AddField(personGrid, 0, 0, QStringLiteral("کد مشتري :"), txtNo);
  AddField(personGrid, 0, 2, QStringLiteral("شغل :"), txtJob);
  AddField(personGrid, 1, 0, QStringLiteral("نام :"), txtName);
  AddField(personGrid, 1, 2, QStringLiteral("نام خانوادگي :"), txtLName);
  AddField(personGrid, 2, 0, QStringLiteral("تاريخ تولد :"), txtBirthDay);
  AddField(personGrid, 2, 2, QStringLiteral("تاريخ ازدواج :"), txtWedding);

  auto* contact = new QGroupBox(QStringLiteral("شماره هاي تماس"), this);
  auto* contactGrid = new QGridLayout(contact);
  AddField(contactGrid, 0, 0, QStringLiteral("تلفن 1 :"), txtFPhone);
  AddField(contactGrid, 0, 2, QStringLiteral("تلفن 2 :"), txtSPhone);
  AddField(contactGrid, 1, 0, QStringLiteral("موبايل :"), txtMobile);
  AddField(contactGrid, 1, 2, QStringLiteral("فکس :"), txtFax);
  contactGrid->addWidget(lblMobileRepeat, 2, 1, 1, 3);
  AddField(contactGrid, 3, 0, QStringLiteral("پست الکترونيک :"), txtEMail, 3);
  AddField(contactGrid, 4, 0, QStringLiteral("آدرس :"), txtAddress, 3);
  AddField(contactGrid, 5, 0, QStringLiteral("يادداشت :"), txtNote, 3);

  auto* more = new QGroupBox(QStringLiteral("اطلاعات تكميلي"), this);
  auto* moreGrid = new QGridLayout(more);
  AddField(moreGrid, 0, 0, QStringLiteral("موجودي اول دوره :"), txtCredit);
  AddField(moreGrid, 0, 2, QStringLiteral("کد پستي :"), txtPostalCode);
  AddField(moreGrid, 1, 0, QStringLiteral("گروه بندي :"), cmbCstGrpCode);
  AddField(moreGrid, 1, 2, QStringLiteral("نحوه آشنايي :"), cmbFriendship);
  AddField(moreGrid, 2, 0, QStringLiteral("کد اقتصادي :"), txtEconomicCode);
  AddField(moreGrid, 2, 2, QStringLiteral("شناسه ملي :"), txtNationalId);
  AddField(moreGrid, 3, 0, QStringLiteral("شماره ثبتي :"), txtRegistrationNumber);
  auto* checks = new QHBoxLayout;
  checks->addWidget(chkActive);
  checks->addWidget(chkSMS);
  checks->addWidget(chkEmail);
  checks->addStretch();
  moreGrid->addLayout(checks, 3, 2, 1, 2);

  auto* system = new QGroupBox(QStringLiteral("اطلاعات سيستمي"), this);
  auto* systemGrid = new QGridLayout(system);
  AddField(systemGrid, 0, 0, QStringLiteral("ثبت کننده :"), lblRegisterUser);
  AddField(systemGrid, 0, 2, QStringLiteral("تاريخ ثبت :"), lblRegisteredDate);
  AddField(systemGrid, 1, 0, QStringLiteral("ويرايش کننده :"), lblLastModifiedUser);
  AddField(systemGrid, 1, 2, QStringLiteral("تاريخ ويرايش :"), lblLastModifiedDate);
  for (QGridLayout* g : {personGrid, contactGrid, moreGrid, systemGrid}) {
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setVerticalSpacing(3);
  }

  cmdSave = NewButton(this, "cmdSave", QStringLiteral("ثبت"));
  cmdNew = NewButton(this, "cmdNew", QStringLiteral("جديد"));
  cmdDel = NewButton(this, "cmdDel", QStringLiteral("حذف"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  btnRefresh = NewButton(this, "btnRefresh", QString(), QStringLiteral("نمايش همه مشتريان"));
  btnRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  cmdCustomer = NewButton(this, "cmdCustomer", QStringLiteral("جستجوي مشترک"));
  cmdOthers = NewButton(this, "cmdOthers", QStringLiteral("اطلاعات تکميلي"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {cmdSave, cmdNew, cmdDel, cmdCustomer, cmdOthers, btnRefresh}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(cmdExit);

  auto* listArea = new QGroupBox(QStringLiteral("   ليست اشخاص  "), this);
  Grid1 = NewList(listArea, "Grid1");
  Grid1->SetStretchCol(kName);
  auto* listLayout = new QVBoxLayout(listArea);
  listLayout->addWidget(Grid1);

  auto* details = new QGridLayout;
  details->addWidget(person, 0, 0);
  details->addWidget(contact, 0, 1, 2, 1);
  details->addWidget(more, 1, 0, 2, 1);
  details->addWidget(system, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(details);
  layout->addLayout(buttons);
  layout->addWidget(listArea, 1);
  platform::ScrollContent(this);
  resize(sizeHint().expandedTo(QSize(1000, 680)));

  // Key kinds and focus behaviour of the boxes.
  KeyFilter::Attach(txtNo, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  for (QLineEdit* box : {txtName, txtLName, txtAddress, txtNote})
    KeyFilter::Attach(box, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard);
  KeyFilter::Attach(txtEMail, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::EnglishKeyboard);
  for (QLineEdit* box : {txtFPhone, txtSPhone, txtFax, txtBirthDay, txtWedding, txtJob, txtEconomicCode, txtNationalId,
                         txtRegistrationNumber, txtPostalCode})
    KeyFilter::Attach(box, FieldKind::Text, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtMobile, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtCredit, FieldKind::Numeric, FieldOption::ThousandsWhileTyping);
  for (QWidget* box : std::initializer_list<QWidget*>{cmbCstGrpCode, cmbFriendship, chkActive, chkSMS, chkEmail})
    KeyFilter::Attach(box, FieldKind::ReadOnly);
  // Leaving one of these three goes through eventFilter: the code is tidied, the mobile checked,
  // the group colour brought up to date.
  for (QWidget* box : std::initializer_list<QWidget*>{txtNo, txtMobile, cmbCstGrpCode})
    box->installEventFilter(this);  // leaving them
  // A date box keeps the focus until its date is right, unless the window is left.
  for (QLineEdit* box : {txtBirthDay, txtWedding})
    static_cast<platform::MaskedBox*>(box)->SetLeaveCheck([this, box] { return CheckDateBox(box); });
  // Exit is exempt, so a wrong date in a box does not hold the user in the window.
  platform::LeaveWithoutChecks(cmdExit);

  connect(cmdSave, &QPushButton::clicked, this, &frmCustomers::cmdSave_Click);
  connect(cmdNew, &QPushButton::clicked, this, &frmCustomers::cmdNew_Click);
  connect(cmdDel, &QPushButton::clicked, this, &frmCustomers::cmdDel_Click);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnRefresh, &QPushButton::clicked, this, &frmCustomers::btnRefresh_Click);
  connect(cmdCustomer, &QPushButton::clicked, this, &frmCustomers::cmdCustomer_Click);
  connect(cmdOthers, &QPushButton::clicked, this, &frmCustomers::cmdOthers_Click);
  connect(Grid1, &platform::Grid::DblClick, this, &frmCustomers::Grid1_DblClick);
  connect(Grid1, &platform::Grid::AfterSort, this, [this] { NumberRows(); });
  // activated fires on the user's choice and not on setCurrentIndex, so code that changes the
  // group calls SetComboColor itself.
  connect(cmbCstGrpCode, &QComboBox::activated, this, [this] { SetComboColor(); });
  MessageBox::FormInit(this);
}

void frmCustomers::SetOpener(QWidget* opener, const QVariantMap& options) {
  SenderForm = opener;
  typeNo_ = static_cast<qint16>(options.value(QStringLiteral("TypeNo"), parties::kCustomer).toInt());
  // The limit is a shared setting, read once and reused by later windows while it is not blank.
  if (gListLimit.trimmed().isEmpty()) mduPublicMethod::LoadListLimit();
  frmCustomersSetup(gListLimit);
}

// The id alone is kept; cmdCustomer_Click reads the customer's fields from the database
// afterwards, so the two texts are not needed.
void frmCustomers::SetParty(int id, const QString&, const QString&) { customerId_ = id; }

void frmCustomers::done(int result) {
  // Accept, reject and the close button all end in done, so the opener is forgotten however the
  // window closes.
  SenderForm = nullptr;
  QDialog::done(result);
}

void frmCustomers::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs at each showing by the program, so a reused window starts again with an empty form. A
  // restore by the window system is spontaneous and keeps what was typed.
  if (!event->spontaneous()) Form_Load();
}

void frmCustomers::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Activation before Form_Load is ignored, because the code pattern needed for a proposal is not
  // there yet.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && loaded_) Form_Activate();
}

bool frmCustomers::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == txtNo) {
      // Dots are removed from free input only. Under a mask a dot can be a fixed character of the
      // pattern and has to stay.
      if (txtNo->inputMask().isEmpty()) txtNo->setText(txtNo->text().remove(QLatin1Char('.')));
    } else if (watched == txtMobile) {
      ValidatingMobile();
    } else if (watched == cmbCstGrpCode) {
      SetComboColor();
    }
  }
  // The event is passed on, so the boxes still handle the loss of focus themselves.
  return QDialog::eventFilter(watched, event);
}

void frmCustomers::Form_Load() {
  customerId_ = 0;
  // The pattern and its mask come before cmdNew_Click, which formats a proposed code with the one
  // and sets it through the other. The combos also come first, since clearing the form resets
  // their selection.
  codePattern_ = mduPublicMethod::GetCustomerCodePattern();
  txtNo->setInputMask(MaskOf(codePattern_));
  FillComboCustomerGroup();
  FillComboFriendship();
  cmdNew_Click();
  loaded_ = true;
}

// A new customer whose code the user has not changed gets the code that is free now;
// a loaded customer, or a code typed, keeps what it shows.
void frmCustomers::Form_Activate() {
  gActiveForm = this;
  const QString shown = txtNo->text().trimmed();
  // If the form offered a code and another workstation has used it meanwhile, coming back to the
  // window replaces it. proposedCode_ is updated together with the box; otherwise the next
  // activation would take the new proposal for a typed code and leave it alone.
  if (customerId_ == 0 && (shown.isEmpty() || shown == proposedCode_)) {
    proposedCode_ = NewCode();
    txtNo->setText(proposedCode_);
  }
  // The name box gets the focus when no widget of this window has it, so returning from another
  // program does not move the cursor.
  if (!focusWidget() || !isAncestorOf(focusWidget())) txtName->setFocus(Qt::ActiveWindowFocusReason);
}

QString frmCustomers::NewCode() {
  return parties::FormatCustomerCode(parties::GetNewCustomerNo(this), codePattern_);
}

void frmCustomers::frmCustomersSetup(const QString& limitText) {
  // Newest first, so a limited list shows the customers added last. LimitClause goes at the end,
  // after the ORDER BY.
  FillList(kListFields + QStringLiteral(" ORDER BY Counter DESC") + mduPublicMethod::LimitClause(limitText), {typeNo_},
           QStringLiteral("frmCustomersSetup"));
}

// Uses the same route as the first filling, with a limit that stands for the whole list in place
// of the shared setting.
void frmCustomers::btnRefresh_Click() { frmCustomersSetup(QStringLiteral(" 100 Percent ")); }

void frmCustomers::FillList(const QString& sql, const QVariantList& params, const QString& routine) {
  RunOnConnection([&] {
    list_.Cn = gConnection;
    // list_ is a member, so connection and recordset outlive this lambda along with the rows
    // shown.
    list_.Rs = gConnection->Execute(sql, params);
    // Drawing is off while the rows are replaced and the captions and widths set. The error branch
    // turns it on again, because an exception skips the call further down and would leave the grid
    // frozen.
    Grid1->SetRedraw(false);
    SetDataSource(*Grid1, *list_.Rs);
    const QStringList captions{QString(),           QStringLiteral("شماره مشتري"), QStringLiteral("نام"),
                               QStringLiteral("نام خانوادگي"), QStringLiteral("تلفن 1"), QStringLiteral("تلفن 2"),
                               QStringLiteral("موبايل"), QStringLiteral("فعال"),     QStringLiteral("id")};
    for (int col = 0; col < captions.size() && col < Grid1->Cols(); ++col) Grid1->SetTextMatrix(0, col, captions[col]);
    Grid1->SetColWidth(kNumber, 40);
    Grid1->SetColWidth(kCode, 110);
    Grid1->SetColWidth(kName, 130);
    Grid1->SetColWidth(kFamily, 160);
    Grid1->SetColWidth(kId, 60);
    Grid1->SetRedraw(true);
    QCoreApplication::processEvents();
    NumberRows();
  }, [&](const platform::RuntimeError& e) {
    Grid1->SetRedraw(true);
    MessageBox::ReportFormError(e.Err(), this, routine);
  });
}

void frmCustomers::NumberRows() { parties::ui::NumberRows(*Grid1); }

// The customers whose Counter lies around the one shown, that one made current.
void frmCustomers::GridRefresh() {
  // The range spans 100 Counters and does not start below 0: customer 230 gives 180 to 280,
  // customer 20 gives 0 to 100. With no customer loaded it is 0 to 100 and no row is made current.
  const qint32 low = std::max(0, customerId_ - 50);
  FillList(kListFields + QStringLiteral(" AND Counter BETWEEN ? AND ? ORDER BY Counter") + mduPublicMethod::LimitClause(),
           {typeNo_, low, low + 100}, QStringLiteral("GridRefresh"));
  if (customerId_ == 0) return;
  for (int row = Grid1->FixedRows(); row < Grid1->Rows(); ++row) {
    // The Counter decides which row is current. If the customer is not among the rows, as after a
    // deletion, the loop ends without moving the selection.
    if (RowCounter(row) == customerId_) {
      Grid1->SetRow(row);
      Grid1->SetTopRow(row);
      break;
    }
  }
}

void frmCustomers::FillComboCustomerGroup() {
  cmbCstGrpCode->clear();
  // The blank item lets the user take a choice back and has no entry in groupColors_. The colour
  // of combo item n is therefore at n - 1, and the two lists must be filled in step.
  cmbCstGrpCode->addItem(QString(), 0);
  groupColors_.clear();
  WithConnection(this, QStringLiteral("FillComboCustomerGroup"), [&] {
    const db::RecordsetPtr rs =
        gConnection->Execute(QStringLiteral("SELECT Code, Name, COALESCE(Color, '') AS Color FROM tblCustomerGroup"));
    for (; !rs->Eof(); rs->MoveNext()) {
      cmbCstGrpCode->addItem(rs->Text(QStringLiteral("Name")), rs->Long(QStringLiteral("Code")));
      groupColors_.append(rs->Text(QStringLiteral("Color")));
    }
  });
}

void frmCustomers::FillComboFriendship() {
  cmbFriendship->clear();
  // The blank item carries 0, which SelectedData reports as nothing chosen and a save stores as
  // NULL.
  cmbFriendship->addItem(QString(), 0);
  WithConnection(this, QStringLiteral("FillComboFriendship"), [&] {
    const db::RecordsetPtr rs = gConnection->Execute(QStringLiteral("SELECT Id, Name FROM FriendShip"));
    for (; !rs->Eof(); rs->MoveNext()) cmbFriendship->addItem(rs->Text(QStringLiteral("Name")), rs->Long(QStringLiteral("Id")));
  });
}

void frmCustomers::SetComboColor() {
  QColor color = kDefaultComboColor;
  const int index = cmbCstGrpCode->currentIndex();
  if (index > 0) {
    // value gives an empty text for a missing index, and the tests below then leave the default
    // colour.
    const QString text = groupColors_.value(index - 1).trimmed();
    // "255,200,0" splits into three parts and gives red 255, green 200 and blue 0. The shortest
    // text accepted is five characters, such as "1,2,3"; other forms keep the default colour.
    const QStringList parts = text.split(QLatin1Char(','));
    if (text.contains(QLatin1Char(',')) && text.size() >= 5 && parts.size() == 3)
      color = QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
  } else {
    // The blank item is turned into no selection, so the two ways of having no group look alike.
    // This does not fire activated, so the method is not entered again.
    cmbCstGrpCode->setCurrentIndex(-1);
  }
  QPalette palette = cmbCstGrpCode->palette();
  palette.setColor(QPalette::Button, color);
  palette.setColor(QPalette::Base, color);
  cmbCstGrpCode->setPalette(palette);
}

qint32 frmCustomers::RowCounter(int row) const { return CellCounter(*Grid1, row, kId); }

qint32 frmCustomers::CurrentRowCounter() const { return RowCounter(Grid1->Row()); }

void frmCustomers::ClearFields() {
  for (QLineEdit* box : {txtNo, txtName, txtLName, txtFPhone, txtSPhone, txtFax, txtMobile, txtEMail, txtAddress, txtNote,
                         txtBirthDay, txtWedding, txtJob, txtCredit, txtEconomicCode, txtNationalId, txtRegistrationNumber,
                         txtPostalCode})
    box->clear();
  lblRegisterUser->clear();
  lblLastModifiedUser->clear();
  lblRegisteredDate->setText(kEmptyDate);
  lblLastModifiedDate->setText(kEmptyDate);
  cmbCstGrpCode->setCurrentIndex(-1);
  cmbFriendship->setCurrentIndex(-1);
  // Comes after the group has been reset, so the colour goes back to the default along with it.
  SetComboColor();
}

void frmCustomers::cmdNew_Click() {
  // From here on a save inserts. The list row is dropped as well, so the next save cannot write
  // over the row of the customer shown before.
  customerId_ = 0;
  customerRow_ = 0;
  ClearFields();
  // Clearing empties the code box too, so the proposal is made afterwards.
  proposedCode_ = NewCode();
  txtNo->setText(proposedCode_);
  lblMobileRepeat->hide();
  chkActive->setChecked(true);
  chkSMS->setChecked(false);
  chkEmail->setChecked(false);
}

void frmCustomers::Grid1_DblClick() {
  const int row = Grid1->Row();
  LoadCustomer(CurrentRowCounter());
  // LoadCustomer does not know which list row it was called for; the row is noted here once a
  // customer is loaded, so that a save can update that line without refilling the list.
  if (customerId_ != 0) customerRow_ = row;
}

void frmCustomers::LoadCustomer(qint32 counter) {
  WithConnection(this, QStringLiteral("Grid1_DblClick"), [&] {
    // Left joins keep the customer when one of the two user ids is empty or no longer matches a
    // user; the name is then shown blank.
    const db::RecordsetPtr rs = gConnection->Execute(
        QStringLiteral("SELECT t.*, COALESCE(r.Name, '') AS RegisterUserName, COALESCE(m.Name, '') AS LastModifiedUserName "
                       "FROM Types t LEFT JOIN Users r ON r.ID = t.RegisterUserId "
                       "LEFT JOIN Users m ON m.ID = t.LastModifiedUserId WHERE t.Counter = ?"),
        {counter});
    // The customer may have been deleted since the list was filled. The form falls back to an
    // empty one without a proposed code; Form_Activate or the save then supplies one. The return
    // leaves the lambda only.
    if (rs->Eof()) {
      customerId_ = 0;
      customerRow_ = 0;
      proposedCode_.clear();
      ClearFields();
      chkActive->setChecked(false);
      chkSMS->setChecked(false);
      chkEmail->setChecked(false);
      return;
    }
    const auto text = [&rs](const char* field) { return rs->Text(QString::fromLatin1(field)).trimmed(); };
    customerId_ = static_cast<qint32>(rs->Long(QStringLiteral("Counter")));
    txtNo->setText(text("Code"));
    txtName->setText(text("Name"));
    txtLName->setText(text("Value1"));
    txtFPhone->setText(text("Value2"));
    txtSPhone->setText(text("Value3"));
    txtFax->setText(text("Value4"));
    txtMobile->setText(text("Value5"));
    txtEMail->setText(text("Value6"));
    txtAddress->setText(text("Value7"));
    txtNote->setText(text("Note"));
    SetDateText(txtBirthDay, text("Value9"));
    SetDateText(txtWedding, text("Value10"));
    txtJob->setText(text("Value11"));
    txtCredit->setText(QString::number(rs->Double(QStringLiteral("Credit")), 'f', 0));
    FormatNumberBox(txtCredit);
    txtEconomicCode->setText(text("EconomicCode"));
    txtNationalId->setText(text("NationalId"));
    txtRegistrationNumber->setText(text("RegistrationNumber"));
    txtPostalCode->setText(text("PostalCode"));
    chkActive->setChecked(rs->Long(QStringLiteral("Active")) == 1);
    // This flag and the next are opt-outs: a tick, stored as 1, means that nothing is to be sent.
    chkSMS->setChecked(rs->Long(QStringLiteral("SMS")) == 1);
    chkEmail->setChecked(rs->Long(QStringLiteral("Email")) == 1);
    const int group = ItemOfData(cmbCstGrpCode, rs->Long(QStringLiteral("CstGrpCode")));
    if (group >= 0) cmbCstGrpCode->setCurrentIndex(group);
    const int friendship = ItemOfData(cmbFriendship, rs->Long(QStringLiteral("FrienshipId")));
    if (friendship >= 0) cmbFriendship->setCurrentIndex(friendship);
    lblRegisterUser->setText(text("RegisterUserName"));
    lblLastModifiedUser->setText(text("LastModifiedUserName"));
    const QString registered = text("RegisteredDate");
    const QString modified = text("LastModifiedDate");
    lblRegisteredDate->setText(registered.isEmpty() ? kEmptyDate : registered);
    lblLastModifiedDate->setText(modified.isEmpty() ? kEmptyDate : modified);
    // The code now belongs to a stored customer. With the proposal gone, it cannot be mistaken for
    // one that may be replaced.
    proposedCode_.clear();
    // The combo was set by code, which does not fire activated, so the colour is brought up to
    // date here, after the index.
    SetComboColor();
  });
}

// True when the mobile box is empty or holds a well-formed number (whether another
// row has it shows in lblMobileRepeat).
bool frmCustomers::ValidatingMobile() {
  const QString mobile = txtMobile->text().trimmed();
  if (mobile.isEmpty()) return true;
  // A number must have 11 characters and begin with "09"; a country prefix or a missing leading
  // zero is refused. The database is not asked in that case.
  if (mobile.size() != 11 || !mobile.startsWith(QStringLiteral("09"))) {
    MessageBox::MsgBox(QStringLiteral("شماره وارده صحيح نميباشد"), kInfo, kWarning);
    return false;
  }
  WithConnection(this, QStringLiteral("ValidatingMobile"), [&] {
    // The search covers Types as a whole, whatever the TypeNo. If several rows hold the number,
    // the one with the lowest Counter supplies the code for the label.
    const QVariant code = gConnection->Scalar(
        QStringLiteral("SELECT COALESCE(Code, '') FROM Types WHERE COALESCE(Value5, '') = ? ORDER BY Counter LIMIT 1"), {mobile});
    if (!code.isValid() || code.isNull()) {
      lblMobileRepeat->hide();
    } else {
      lblMobileRepeat->setText(QStringLiteral("! موبايل وارده براي مشتري با کد : ") + code.toString().trimmed() +
                               QStringLiteral(" نيز وجود دارد"));
      lblMobileRepeat->show();
    }
  });
  return true;
}

bool frmCustomers::CheckDateBox(QLineEdit* box) {
  const QString text = DateText(box);
  // An empty date is allowed, as both dates are optional. The method serves the leave check of the
  // boxes and the save, and in both a wrong date puts the focus back into its box.
  if (text.isEmpty() || IsValidDateText(text)) return true;
  MessageBox::MsgBox(QStringLiteral("تاريخ وارده را تصحيح نمائيد.") + QLatin1Char('\n') +
                         QStringLiteral("تاريخ را با فرمت زير وارد کنيد ") + QLatin1Char('\n') +
                         QStringLiteral(" '1390/01/08' يعني 8 فروردين "),
                     kCriticalBox, kWarning);
  box->setFocus(Qt::OtherFocusReason);
  return false;
}

void frmCustomers::WriteListRow(int row, const QString& code, qint32 counter) {
  // The code comes in as a parameter because the saved one may differ from the box. The other
  // cells are read from the boxes, so this has to run before cmdNew_Click clears them.
  Grid1->SetTextMatrix(row, kCode, code);
  Grid1->SetTextMatrix(row, kName, txtName->text().trimmed());
  Grid1->SetTextMatrix(row, kFamily, txtLName->text().trimmed());
  Grid1->SetTextMatrix(row, kPhone1, txtFPhone->text().trimmed());
  Grid1->SetTextMatrix(row, kPhone2, txtSPhone->text().trimmed());
  Grid1->SetTextMatrix(row, kMobile, txtMobile->text().trimmed());
  Grid1->SetTextMatrix(row, kActive, chkActive->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  // A counter of 0 leaves the id cell as it is, which suits a row that already belongs to the
  // customer.
  if (counter != 0) Grid1->SetTextMatrix(row, kId, QString::number(counter));
}

// Checks, then the row (with a new customer's ledger account) in one transaction: a
// refusal or an error rolls it back whole, sends no SMS and keeps the window and the
// boxes as they were.
void frmCustomers::cmdSave_Click() {
  // The right to edit is asked for a loaded customer only; adding one does not need it.
  if (customerId_ != 0 && !mduPublicMethod::IsCanEditUser()) {
    MessageBox::MsgBox(QStringLiteral("اين سيستم قادر به ويرايش اطلاعات مشترک نمي باشد"), kInfo, kWarning);
    return;
  }
  if (txtName->text().trimmed().isEmpty() || txtLName->text().trimmed().isEmpty()) {
    MessageBox::MsgBox(QStringLiteral("نام و نام خانوادگي مشتري را وارد نمائيد"), kInfo, kWarning);
    txtName->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The group is compulsory only under this setting. Both the blank item and no selection give 0
  // and are refused.
  if (mduPublicMethod::IsCustomerGrouping() && SelectedData(cmbCstGrpCode) <= 0) {
    MessageBox::MsgBox(QStringLiteral("انتخاب گروه بندي مشترک اجباري است"), kInfo, kWarning);
    cmbCstGrpCode->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (mduPublicMethod::IsCustomerFriendship() && SelectedData(cmbFriendship) <= 0) {
    MessageBox::MsgBox(QStringLiteral("انتخاب نوع آشنايي مشترک اجباري است"), kInfo, kWarning);
    cmbFriendship->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Stops new customers only. The search behind the label also finds a loaded customer's own row,
  // so an edit must not be held up by it.
  if (customerId_ == 0 && lblMobileRepeat->isVisible()) {
    MessageBox::MsgBox(QStringLiteral("موبايل وارده تکراري است"), kInfo, kWarning);
    txtMobile->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The dates are checked again here, so a save does not depend on the boxes having been left
  // first. A wrong one ends the whole save, with the focus already in its box.
  for (QLineEdit* box : {txtBirthDay, txtWedding})
    if (!CheckDateBox(box)) return;
  // A code the user has deleted is replaced by a fresh proposal, recorded in proposedCode_ so that
  // the insert can tell it from a typed one.
  if (txtNo->text().trimmed().isEmpty()) {
    proposedCode_ = NewCode();
    txtNo->setText(proposedCode_);
  }

  const QString code = txtNo->text().trimmed();
  const QString name = txtName->text().trimmed();
  const QString family = txtLName->text().trimmed();
  const qint64 group = SelectedData(cmbCstGrpCode);
  const qint64 friendship = SelectedData(cmbFriendship);
  const int active = chkActive->isChecked() ? 1 : 0;
  const int noSms = chkSMS->isChecked() ? 1 : 0;
  // The fields written by insert and update alike. Code, name, family name and the active flag
  // travel separately, because InsertParty and UpdateParty take the first three on their own and
  // the flag differs between the two.
  parties::Columns columns{
      {QStringLiteral("Value2"), txtFPhone->text().trimmed()},
      {QStringLiteral("Value3"), txtSPhone->text().trimmed()},
      {QStringLiteral("Value4"), txtFax->text().trimmed()},
      {QStringLiteral("Value5"), txtMobile->text().trimmed()},
      {QStringLiteral("Value6"), txtEMail->text().trimmed()},
      {QStringLiteral("Value7"), txtAddress->text().trimmed()},
      {QStringLiteral("Note"), txtNote->text().trimmed()},
      {QStringLiteral("Value9"), DateText(txtBirthDay)},
      {QStringLiteral("Value10"), DateText(txtWedding)},
      {QStringLiteral("Value11"), txtJob->text().trimmed()},
      {QStringLiteral("Credit"), Numeric::NumericPrefix(RemoveCommas(txtCredit->text()))},
      {QStringLiteral("CstGrpCode"), PositiveOrNull(group)},
      {QStringLiteral("FrienshipId"), PositiveOrNull(friendship)},
      {QStringLiteral("SMS"), noSms},
      {QStringLiteral("Email"), chkEmail->isChecked() ? 1 : 0},
      {QStringLiteral("EconomicCode"), txtEconomicCode->text().trimmed()},
      {QStringLiteral("NationalId"), txtNationalId->text().trimmed()},
      {QStringLiteral("RegistrationNumber"), txtRegistrationNumber->text().trimmed()},
      {QStringLiteral("PostalCode"), txtPostalCode->text().trimmed()},
  };

  // Noted now because cmdNew_Click sets customerId_ back to 0 further down, while the answer to
  // the caller still depends on it.
  const bool isNew = customerId_ == 0;
  parties::SaveResult inserted;
  // The reason for a refusal is carried out of the lambda and shown after the transaction has
  // ended, so no transaction stays open while the user reads a message.
  QString refusal;
  int refusalStyle = kInfo;
  const bool saved = parties::WithSharedTransaction(this, QStringLiteral("cmdSave_Click"), [&](db::Connection& connection) {
    if (isNew) {
      parties::NewParty party;
      party.TypeNo = typeNo_;
      party.Code = code;
      // Typed and proposed code go in together, so InsertParty can compare them. The code really
      // stored comes back in the result and is the one used from then on.
      party.ProposedCode = proposedCode_;
      party.CodePattern = codePattern_;
      party.Name = name;
      party.Family = family;
      party.Active = active == 1;
      party.Other = columns;
      party.Other.append({QStringLiteral("Value12"), QStringLiteral("0")});
      // Who registered the customer and when is written on insert alone. An update writes the
      // LastModified fields instead, so the registration data stays as first stored.
      party.Other.append({QStringLiteral("RegisterUserId"), static_cast<int>(gUserID)});
      party.Other.append({QStringLiteral("RegisteredDate"), gToday});
      inserted = parties::InsertParty(connection, party);
      if (inserted.Status == parties::SaveStatus::CodeTaken) {
        refusal = QStringLiteral("کد مشتري تکراري است");
        refusalStyle = kExclamationBox;
      } else if (inserted.Status == parties::SaveStatus::CodeNotNumber) {
        refusal = QStringLiteral(" کد را وارد نمايد ");
      }
      // False makes the transaction roll back, so nothing of a refused customer remains.
      return inserted.Status == parties::SaveStatus::Saved;
    }
    parties::Columns update = columns;
    update.append({QStringLiteral("Active"), active});
    update.append({QStringLiteral("LastModifiedUserId"), static_cast<int>(gUserID)});
    update.append({QStringLiteral("LastModifiedDate"), gToday});
    const parties::SaveStatus status = parties::UpdateParty(connection, customerId_, code, name, family, update);
    if (status == parties::SaveStatus::CodeTaken)
      refusal = QStringLiteral(" ثبت انجام نشد") + QLatin1Char('\n') + QStringLiteral("! شماره تكراري است");
    else if (status == parties::SaveStatus::CodeNotNumber)
      refusal = QStringLiteral(" کد را وارد نمايد ");
    else if (status == parties::SaveStatus::NotFound)
      refusal = QStringLiteral(" ثبت انجام نشد");
    return status == parties::SaveStatus::Saved;
  });
  if (!saved) {
    // An empty text means that the save did not end in one of the refusals above, so there is no
    // code to correct and no further message here.
    if (!refusal.isEmpty()) {
      MessageBox::MsgBox(refusal, refusalStyle, kWarning);
      txtNo->setFocus(Qt::OtherFocusReason);
    }
    return;
  }

  const qint32 counter = isNew ? inserted.Counter : customerId_;
  const QString savedCode = isNew ? inserted.Code : code;
  if (isNew) {
    // Rows count from 0, so the present count is the index of the added row. With one header row
    // and four customers, Rows is 5: the new row is 5 and its number 5 - 1 + 1 = 5.
    const int row = Grid1->Rows();
    Grid1->SetRows(row + 1);
    Grid1->SetTextMatrix(row, kNumber, QString::number(row - Grid1->FixedRows() + 1));
    WriteListRow(row, savedCode, counter);
    Grid1->ShowCell(row, kCode);
  } else if (customerRow_ >= Grid1->FixedRows() && customerRow_ < Grid1->Rows() && RowCounter(customerRow_) == counter) {
    // The remembered row is used only while it still holds this customer; after a sort or a refill
    // another one may stand there, and the list is then left as it is.
    WriteListRow(customerRow_, savedCode, 0);
  }
  // Runs after the transaction has succeeded, so DovrinAcc finds the customer stored. A customer
  // who has opted out of SMS gets none.
  if (mduPublicMethod::GetSMSCustomer() == 1 && noSms == 0)
    mduShellCommand::StartDovrinAcc(
        mduShellCommand::CommandLine(QStringLiteral("mnuSMSSenderAutomate"), {QStringLiteral("2"), QString::number(counter)}));
  // Built from the values read before the save; the next call empties the boxes.
  const QString display = parties::DisplayName(name, family);
  cmdNew_Click();

  QWidget* sender = SenderForm.data();
  // The sale window alone gets an answer and has this window closed. For other openers the cleared
  // form stays open for the next customer.
  if (sender && parties::CallerName(sender).compare(QStringLiteral("frmSale"), Qt::CaseInsensitive) == 0) {
    if (auto* opener = dynamic_cast<Openers::PartyOpener*>(sender))
      opener->SetParty(isNew ? counter : 0, isNew ? display : QString(), isNew ? savedCode : QString());
    SenderForm = nullptr;
    accept();
  }
}

// Deletes the customer the form shows, after the question; the list's current row
// plays no part.
void frmCustomers::cmdDel_Click() {
  const qint32 counter = customerId_;
  if (counter == 0) {
    MessageBox::MsgBox(QStringLiteral("ابتدا مشتري را انتخاب نماييد"), kInfo, kWarning);
    return;
  }
  const std::optional<parties::DeleteStatus> status = DeletePartyAsked(
      this, counter, {QStringLiteral("CanYouDelete"), QStringLiteral("cmdDel_Click"), kCriticalBox, kWarning});
  // No status means that no deletion took place, and a customer in use is not deleted either; in
  // both cases the form keeps what it shows.
  if (!status || *status == parties::DeleteStatus::InUse) return;  // the form kept
  // The order matters: GridRefresh centres the list on customerId_, which cmdNew_Click sets to 0.
  // The list therefore shows the neighbours of the deleted customer.
  GridRefresh();
  cmdNew_Click();
}

void frmCustomers::cmdCustomer_Click() {
  Openers::ShowModal(QStringLiteral("frmCompanySearch"), this);
  // Lets the events left over from closing the search window be handled before the list is filled
  // again.
  for (int i = 0; i < 9; ++i) QCoreApplication::processEvents();
  // The search window reports a choice through SetParty, so customerId_ may be a different
  // customer now, and the list is built around it.
  GridRefresh();
  if (customerId_ == 0) return;
  // GridRefresh has made the customer's row current if it is in the list. The row is noted before
  // loading and compared by Counter afterwards, so customerRow_ does not point to somebody else's
  // line.
  const int row = Grid1->Row();
  LoadCustomer(customerId_);
  if (customerId_ != 0 && RowCounter(row) == customerId_) customerRow_ = row;
}

void frmCustomers::cmdOthers_Click() {
  // The customer in the form comes first; with none loaded, the current row of the list is taken.
  const qint32 counter = customerId_ != 0 ? customerId_ : CurrentRowCounter();
  if (counter == 0) {
    MessageBox::MsgBox(QStringLiteral("ابتدا مشتري را انتخاب نماييد"), kInfo, kWarning);
    return;
  }
  Openers::ShowModal(QStringLiteral("frmCustomerInfo"), this, {{QStringLiteral("CustomerID"), counter}});
}
