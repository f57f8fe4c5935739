/*
 * Lets an administrator list, add, edit and delete program users and tick their permissions in a
 * modal dialog. Each opening reloads the list and the groups and starts with empty fields; a
 * double click on a row loads that user into them. editUserId_ carries the state between the
 * handlers: 0 means a new user, another value the user being edited. Saving and deleting go
 * through UserRecords, and on success the list is refreshed and the fields return to the new-user
 * state. One permission table drives the check boxes and the stored text, so boxes_ and
 * PermissionTokens must keep the same order.
 */
#include "management/frmUsers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/Passwords.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "management/UserRecords.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/WindowFit.h"

using namespace MainModule;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
const QString kNoUserName = QStringLiteral("!نام كاربري وارد نشده است");
const QString kPasswordsDiffer = QStringLiteral("!كلمه عبور و تكرار آن يكي نيستند.");
const QString kNameTaken = QStringLiteral(" نام کاربر پيش از اين ثبت شده ") + QLatin1Char('\n') +
                           QStringLiteral(" نام کاربر را تغيير دهيد ");
const QString kDeleteQuestion = QStringLiteral("آيا براي حذف اطمينان داريد؟");
const QString kCannotDelete = QStringLiteral(" شما قادر به حذف اين نام کاربري نمي باشيد ");
const QString kLastAdministrator = QStringLiteral("!حداقل يك مدير ارشد فعال بايد باقي بماند");

constexpr int kInfoBox = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// These follow the order of the SELECT list in GridRefresh, shifted by one because column 0 holds
// the row number. Changing one means changing the other.
constexpr int kColUserName = 1;
constexpr int kColLocation = 2;
constexpr int kColName = 3;
constexpr int kColActive = 4;
constexpr int kColId = 5;

// One permission: the token is the number kept in the user's PermissionLevel text, and the
// warehouse flag picks the page that shows the box. Tokens are stored data and jump from 23 to 30,
// so they must not be taken for positions in the table.
struct Permission {
  int token;
  const char* box;
  const char* caption;
  bool warehouse;
};

// clang-format off
const Permission kPermissions[] = {
    {0, "chkReportAll", "کليه گزارشات", false},
    {1, "chkGood", "تعاريف کالا", false},
    {2, "chkCash", "صندوقدار", false},
    {3, "chkBuyer", "فاکتور خريد", false},
    {4, "chkAdmin", "کاربر اصلي", false},
    {5, "chkCenter", "مرکز - شعب", false},
    {6, "chkWarehouse", "انباردار", true},
    {7, "chkAccount", "حسابدار", false},
    {8, "chkSuperUser", "مدير ارشد", false},
    {9, "chkSMS", "ارسال پيامک", false},
    {10, "chkReportAccount", "... گزارشات مشتريان", false},
    {11, "chkReportBuy", "... گزارشات خريد", false},
    {12, "chkReportGoods", "... گزارشات کالا", false},
    {13, "chkReportSale", "... گزارشات فروش", false},
    {14, "chkSetting", "تنظيمات سيستم", false},
    {15, "chkScale", "قطعه شمار", true},
    {16, "chkResid", "رسيد انبار", true},
    {17, "chkHavale", "حواله انبار", true},
    {18, "chkCard", "تعاريف کارت", false},
    {19, "chkWarehouseList", "ليست اسناد انبار", true},
    {20, "chkDefinition", "تعاريف اوليه", false},
    {21, "chkWarehouseRequest", "درخواست از انبار", true},
    {22, "chkRequestList", "ليست درخواست", true},
    {23, "chkReportPara", "... گزارشات گروه بندي", false},
    {30, "chkReceiveDataPDA", "دريافت اطلاعات PDA", true},
    {31, "chkCasePDA", "رويت کيس", true},
    {32, "chkBoxPDA", "رويت جعبه", true},
    {33, "chkWarehouseSetting", "تنظيمات", true},
};
// clang-format on

using platform::NewBox;
using platform::NewButton;

// A null that still carries the integer type, used for "no group". It differs from 0, which is
// what the blank item of the group list gives.
QVariant NullInt() { return QVariant(QMetaType::fromType<int>()); }

}  // namespace

// Built once, on first use, in table order. Position i here and position i in boxes_ therefore
// mean the same permission.
const QList<int>& frmUsers::PermissionTokens() {
  static const QList<int> tokens = [] {
    QList<int> list;
    for (const Permission& p : kPermissions) list.append(p.token);
    return list;
  }();
  return tokens;
}

// Only builds the controls and connects them; the data is read by Form_Load when the dialog is
// shown.
frmUsers::frmUsers(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmUsers"));
  setWindowTitle(QStringLiteral("تعريف كاربران"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  txtName = NewBox(this, "txtName");
  txtUserName = NewBox(this, "txtUserName");
  txtPassword = NewBox(this, "txtPassword");
  txtConfirm = NewBox(this, "txtConfirm");
  txtLocation = NewBox(this, "txtLocation");
  for (QLineEdit* box : {txtPassword, txtConfirm}) box->setEchoMode(QLineEdit::Password);
  chkActive = new QCheckBox(QStringLiteral("فعال :"), this);
  chkActive->setObjectName(QStringLiteral("chkActive"));
  cmbUserGroup = new QComboBox(this);
  cmbUserGroup->setObjectName(QStringLiteral("cmbUserGroup"));

  auto* fields = new QGridLayout;
  const auto addField = [&](int row, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    fields->addWidget(label, row, 0);
    fields->addWidget(field, row, 1);
  };
  addField(0, QStringLiteral(":  نام "), txtName);
  addField(1, QStringLiteral(":  نام كاربري "), txtUserName);
  addField(2, QStringLiteral(":  كلمه عبور"), txtPassword);
  addField(3, QStringLiteral(":  تكرار كلمه عبور"), txtConfirm);
  addField(4, QStringLiteral(":  موقعيت "), txtLocation);
  addField(5, QStringLiteral("گروه کاربران :"), cmbUserGroup);
  fields->addWidget(chkActive, 6, 1);

  // The permission pages.
  auto* permissionArea = new QGroupBox(QStringLiteral("نوع دسترسي"), this);
  // This is a bare tab bar without pages of its own, so tabPermission_Click has to show and hide
  // the two frames.
  tabPermission = new QTabBar(permissionArea);
  tabPermission->setObjectName(QStringLiteral("tabPermission"));
  tabPermission->addTab(QStringLiteral("عمومي"));
  tabPermission->setTabToolTip(0, QStringLiteral("تعيين دسترسي هاي عمومي"));
  tabPermission->addTab(QStringLiteral("انبار"));
  tabPermission->setTabToolTip(1, QStringLiteral("تعيين دسترسي هاي انبار"));
  MainPermissionFram = new QFrame(permissionArea);
  MainPermissionFram->setObjectName(QStringLiteral("MainPermissionFram"));
  WarehouseFunctionFram = new QFrame(permissionArea);
  WarehouseFunctionFram->setObjectName(QStringLiteral("WarehouseFunctionFram"));
  auto* mainBoxes = new QGridLayout(MainPermissionFram);
  auto* warehouseBoxes = new QGridLayout(WarehouseFunctionFram);
  // Each page counts its own boxes, so both grids fill without gaps, three to a row. The fifth box
  // of a page has count 4 and lands in row 1, column 1.
  int mainCount = 0;
  int warehouseCount = 0;
  for (const Permission& p : kPermissions) {
    QFrame* frame = p.warehouse ? WarehouseFunctionFram : MainPermissionFram;
    auto* box = new QCheckBox(QString::fromUtf8(p.caption), frame);
    box->setObjectName(QString::fromLatin1(p.box));
    int& count = p.warehouse ? warehouseCount : mainCount;
    (p.warehouse ? warehouseBoxes : mainBoxes)->addWidget(box, count / 3, count % 3);
    ++count;
    // Boxes are appended in table order for both pages together, which is what the lookups by
    // position depend on.
    boxes_.append(box);
  }
  auto* permissionLayout = new QVBoxLayout(permissionArea);
  permissionLayout->addWidget(tabPermission);
  permissionLayout->addWidget(MainPermissionFram);
  permissionLayout->addWidget(WarehouseFunctionFram);

  cmdOk = NewButton(this, "cmdOk", QStringLiteral("ثبت"));
  cmdNewUser = NewButton(this, "cmdNewUser", QStringLiteral("جديد"));
  cmdDel = NewButton(this, "cmdDel", QStringLiteral("حذف"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdNewUser);
  buttons->addWidget(cmdDel);
  buttons->addStretch();

  auto* listArea = new QGroupBox(QStringLiteral("ليست كاربران"), this);
  Grid1 = new platform::Grid(listArea);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->SetStretchCol(kColName);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid1->SetUserSort(true);
  auto* listLayout = new QVBoxLayout(listArea);
  listLayout->addWidget(Grid1);
  listLayout->addWidget(new QLabel(QStringLiteral("*براي ويرايش دوبار كليك كنيد*"), listArea));

  auto* top = new QHBoxLayout;
  top->addLayout(fields, 1);
  top->addWidget(permissionArea, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  layout->addWidget(listArea, 1);
  // As large as the content asks; the screen bounds it and the rest scrolls.
  platform::ScrollContent(this);
  // Opens at the size the content asks for, but not below 760 by 620.
  resize(sizeHint().expandedTo(QSize(760, 620)));

  for (QLineEdit* box : {txtName, txtUserName, txtLocation})
    KeyFilter::Attach(box, FieldKind::Text, FieldOption::SelectAllOnFocus);
  for (QLineEdit* box : {txtPassword, txtConfirm})
    KeyFilter::Attach(box, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  for (QCheckBox* box : boxes_) KeyFilter::Attach(box, FieldKind::ReadOnly);
  KeyFilter::Attach(chkActive, FieldKind::ReadOnly);
  KeyFilter::Attach(cmbUserGroup, FieldKind::ReadOnly);

  connect(cmdOk, &QPushButton::clicked, this, &frmUsers::cmdOk_Click);
  connect(cmdNewUser, &QPushButton::clicked, this, &frmUsers::cmdNewUser_Click);
  connect(cmdDel, &QPushButton::clicked, this, &frmUsers::cmdDel_Click);
  connect(Grid1, &platform::Grid::DblClick, this, &frmUsers::Grid1_DblClick);
  // Sorting moves the number cells along with their rows, so they are written again to run from 1
  // downwards.
  connect(Grid1, &platform::Grid::AfterSort, this, [this] { NumberRows(); });
  connect(tabPermission, &QTabBar::tabBarClicked, this, &frmUsers::tabPermission_Click);
}

// Turns a token into its box by way of the shared position: token 30 is found at position 24. An
// unknown token gives null, which the caller has to check.
QCheckBox* frmUsers::PermissionBox(int token) const {
  const qsizetype index = PermissionTokens().indexOf(token);
  return index < 0 ? nullptr : boxes_.at(index);
}

void frmUsers::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window. Reloading on those would wipe what the user has typed.
  if (!event->spontaneous()) Form_Load();
}

void frmUsers::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Only gaining activation sets the shared pointer; losing it leaves the pointer for the next
  // form to replace.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

// Every opening: the general page, the list, the groups and the new-user state.
void frmUsers::Form_Load() {
  tabPermission->setCurrentIndex(0);
  // Called directly because setting the current tab in code does not emit tabBarClicked, and the
  // frames would keep their earlier visibility.
  tabPermission_Click(0);
  GridRefresh();
  FillComboUserGroup();
  // Must follow the filling of the combo box, since adding the first item to an empty one selects
  // it; ClearFields then sets it back to no selection.
  ClearFields();
}

void frmUsers::tabPermission_Click(int index) {
  // tabBarClicked reports -1 for a click beside the tabs; without this return both frames would be
  // hidden.
  if (index < 0) return;
  MainPermissionFram->setVisible(index == 0);
  WarehouseFunctionFram->setVisible(index == 1);
}

void frmUsers::FillComboUserGroup() {
  cmbUserGroup->clear();
  // The blank item carries 0 and is added before the query, so it is there even when the groups
  // cannot be read. Grid1_DblClick selects it for users without a group.
  cmbUserGroup->addItem(QString(), 0);
  WithConnection(this, QStringLiteral("FillComboUserGroup"), [&] {
    gSQL = QStringLiteral("SELECT Id, Code, Name, ParentCode FROM UserGroup ORDER BY Id");
    const db::RecordsetPtr rs = gConnection->Execute(gSQL);
    for (; !rs->Eof(); rs->MoveNext())
      cmbUserGroup->addItem(rs->Text(QStringLiteral("Name")), rs->Long(QStringLiteral("Id")));
  });
}

void frmUsers::GridRefresh() {
  RunOnConnection(
      [&] {
        list_.Cn = gConnection;
        // Missing names become empty text for both display and sorting. Active is reduced to -1 or
        // 0 for the check box column, so a stored 1 arrives as -1.
        gSQL = QStringLiteral(
            "SELECT COALESCE(UserName, '') AS UserName, COALESCE(Location, '') AS Location, COALESCE(Name, '') AS Name, "
            "CASE WHEN COALESCE(Active, 0) <> 0 THEN -1 ELSE 0 END AS Active, ID FROM Users ORDER BY COALESCE(UserName, '')");
        if (list_.Execute(gSQL, 1, 1)) {
          // Drawing is held back while the data, headings and column settings change, so the
          // half-built grid is not painted.
          Grid1->SetRedraw(false);
          SetDataSource(*Grid1, *list_.Rs);
          Grid1->SetTextMatrix(0, 0, QString());
          Grid1->SetTextMatrix(0, kColUserName, QStringLiteral("نام كاربري"));
          Grid1->SetTextMatrix(0, kColLocation, QStringLiteral("موقعيت"));
          Grid1->SetTextMatrix(0, kColName, QStringLiteral("مشخصات فرد"));
          Grid1->SetTextMatrix(0, kColActive, QStringLiteral("فعال"));
          Grid1->SetTextMatrix(0, kColId, QStringLiteral("ID"));
          Grid1->SetColCheckBox(kColActive, true);
          Grid1->SetColHidden(kColId, true);
          Grid1->SetRedraw(true);
          Grid1->viewport()->update();
          NumberRows();
        }
      },
      [&](const platform::RuntimeError& e) {
        // An error may strike while drawing is switched off; without this the grid would stay
        // frozen behind the message.
        Grid1->SetRedraw(true);
        MessageBox::ReportFormError(e.Err(), this, QStringLiteral("GridRefresh"));
      });
}

void frmUsers::NumberRows() {
  // Numbers count from the first row below the headings: with one fixed row, row 3 gets 3 - 1 + 1
  // = 3.
  for (int row = Grid1->FixedRows(); row < Grid1->Rows(); ++row)
    Grid1->SetTextMatrix(row, 0, QString::number(row - Grid1->FixedRows() + 1));
}

// Answers 0 when the current row is a heading, lies outside the grid, or the grid has no ID column
// yet. DeleteTargetId and cmdDel_Click treat that 0 as no user.
qint64 frmUsers::CurrentRowUserId() const {
  const int row = Grid1->Row();
  if (row < Grid1->FixedRows() || row >= Grid1->Rows() || Grid1->Cols() <= kColId) return 0;
  return static_cast<qint64>(Numeric::NumericPrefix(RemoveCommas(Grid1->TextMatrix(row, kColId))));
}

void frmUsers::ClearFields() {
  for (QLineEdit* box : {txtName, txtUserName, txtPassword, txtConfirm, txtLocation}) box->clear();
  for (QCheckBox* box : boxes_) box->setChecked(false);
  chkActive->setChecked(false);
  // From here on the next save is for a new user, and a remembered group of the previous user can
  // no longer slip into it.
  editUserId_ = 0;
  unlistedGroup_ = QVariant();
  cmbUserGroup->setCurrentIndex(-1);
}

void frmUsers::cmdNewUser_Click() {
  ClearFields();
  txtName->setFocus(Qt::OtherFocusReason);
}

// Ticks exactly the boxes named in the stored text: "2;6;16" ticks chkCash, chkWarehouse and
// chkResid. Pieces are compared whole, so "10" does not also tick token 1. Empty text ticks
// nothing. A piece no box stands for is ignored, and is therefore dropped when the user is next
// saved.
void frmUsers::SetPermissionToCheck(const QString& permissionLevel) {
  for (QCheckBox* box : boxes_) box->setChecked(false);
  const QList<int>& tokens = PermissionTokens();
  for (const QString& piece : permissionLevel.split(u';')) {
    for (qsizetype i = 0; i < tokens.size(); ++i)
      if (piece == QString::number(tokens.at(i))) boxes_.at(i)->setChecked(true);
  }
}

// Reads the boxes back into the stored form, the reverse of SetPermissionToCheck. Tokens come out
// in table order, so "16;2" loaded and saved becomes "2;16"; with nothing ticked the text is
// empty.
QString frmUsers::SetPermisionLevel() const {
  QStringList ticked;
  const QList<int>& tokens = PermissionTokens();
  for (qsizetype i = 0; i < tokens.size(); ++i)
    if (boxes_.at(i)->isChecked()) ticked.append(QString::number(tokens.at(i)));
  return ticked.join(u';');
}

void frmUsers::Grid1_DblClick() {
  const qint64 id = CurrentRowUserId();
  // The user is read again by ID instead of copied from the grid, because the grid lacks the
  // permissions and group and may be out of date. If the row has gone meanwhile, the fields are
  // cleared to the new-user state.
  WithConnection(this, QStringLiteral("Grid1_DblClick"), [&] {
    gSQL = QStringLiteral("SELECT Name, Location, UserName, PermissionLevel, Active, UserGroupId FROM Users WHERE ID = ?");
    const db::RecordsetPtr rs = gConnection->Execute(gSQL, {id});
    if (rs->Eof()) {
      ClearFields();
      return;
    }
    txtName->setText(rs->Text(QStringLiteral("Name")).trimmed());
    txtLocation->setText(rs->Text(QStringLiteral("Location")).trimmed());
    txtUserName->setText(rs->Text(QStringLiteral("UserName")).trimmed());
    // A stored password is never shown: both boxes stay empty, which keeps it.
    txtPassword->clear();
    txtConfirm->clear();
    SetPermissionToCheck(rs->Text(QStringLiteral("PermissionLevel")));
    // From here the fields belong to an existing user: saving updates this ID and deleting targets
    // it.
    editUserId_ = id;
    chkActive->setChecked(rs->Fields(QStringLiteral("Active")).Long() != 0);

    const QVariant stored = rs->Fields(QStringLiteral("UserGroupId")).Value();
    // A null or negative group counts as 0 and so selects the blank item; a stored 7 is looked up
    // as 7.
    const qint64 group = stored.isNull() ? 0 : std::max<qint64>(0, rs->Long(QStringLiteral("UserGroupId")));
    const int index = cmbUserGroup->findData(group);
    // A group no item lists (deleted meanwhile) selects none and is kept at saving.
    unlistedGroup_ = index < 0 ? stored : QVariant();
    cmbUserGroup->setCurrentIndex(index);
  });
}

// With an item selected its data is returned, 0 for the blank one. With none selected, an edited
// user whose stored group 7 is no longer listed keeps 7, while a new user gets a typed null.
QVariant frmUsers::GroupValue() const {
  if (cmbUserGroup->currentIndex() < 0)
    return editUserId_ != 0 && unlistedGroup_.isValid() && !unlistedGroup_.isNull() ? unlistedGroup_ : NullInt();
  return cmbUserGroup->currentData();
}

// Check, insert or update run in one transaction under the table lock, so two
// stations cannot both save the same user name; a failed save keeps the fields.
void frmUsers::cmdOk_Click() {
  const QString userName = txtUserName->text().trimmed();
  if (userName.isEmpty()) {
    MessageBox::MsgBox(kNoUserName, kInfoBox, kWarning);
    return;
  }
  const QString password = txtPassword->text().trimmed();
  if (password.compare(txtConfirm->text().trimmed(), Qt::CaseInsensitive) != 0) {
    MessageBox::MsgBox(kPasswordsDiffer, kInfoBox, kWarning);
    return;
  }
  UserRecords::UserWrite user;
  // An ID of 0 marks a new user; any other value names the row to update.
  user.id = editUserId_;
  user.name = txtName->text().trimmed();
  user.userName = userName;
  user.location = txtLocation->text().trimmed();
  user.permissions = SetPermisionLevel();
  user.active = chkActive->isChecked() ? 1 : 0;
  user.group = GroupValue();
  // Hashing is slow by design: done before the transaction takes the lock.
  user.password = password.isEmpty() ? QString() : HashPassword(password);
  // Two results are kept apart: WithConnection returns false when the database work fails, while
  // saved tells of a refusal by SaveUser. Each of these paths returns before the fields are
  // cleared, so the user can correct them and try again.
  UserRecords::Saved saved = UserRecords::Saved::Saved;
  if (!WithConnection(this, QStringLiteral("cmdOk_Click"), [&] { saved = UserRecords::SaveUser(*gConnection, user); }))
    return;
  if (saved == UserRecords::Saved::NameTaken) {
    MessageBox::MsgBox(kNameTaken, kInfoBox, kWarning);
    return;
  }
  if (saved == UserRecords::Saved::LastAdministrator) {
    MessageBox::MsgBox(kLastAdministrator, kInfoBox, kWarning);
    return;
  }
  GridRefresh();
  // Clearing the fields also drops editUserId_, so pressing save again cannot overwrite the user
  // just stored.
  cmdNewUser_Click();
}

// The loaded user wins over the list: with user 12 in the fields and the cursor on user 15, the
// target is 12.
qint64 frmUsers::DeleteTargetId() const { return editUserId_ != 0 ? editUserId_ : CurrentRowUserId(); }

// Deletes the user the fields show (the list's current row when none is loaded),
// so the user deleted is the one the question was asked about. The guards and the
// delete run in one transaction.
void frmUsers::cmdDel_Click() {
  // Taken once, before the question is shown, so the ID confirmed and the ID deleted are the same
  // value.
  const qint64 id = DeleteTargetId();
  if (id == 0) return;  // no user shown and no user row in the list
  // Any answer other than OK leaves the user in place.
  if (MessageBox::MsgBox(kDeleteQuestion, MessageBox::vbOKCancel | kInfoBox) != MessageBox::vbOK) return;
  // Stays false when DeleteUser declines, which gets its own message; a failed connection returns
  // earlier without that message.
  bool deleted = false;
  if (!WithConnection(this, QStringLiteral("cmdDel_Click"), [&] { deleted = UserRecords::DeleteUser(*gConnection, id); }))
    return;
  if (!deleted) {
    MessageBox::MsgBox(kCannotDelete, kInfoBox, kWarning);
    return;
  }
  GridRefresh();
  // The fields may still show the deleted user; clearing them resets editUserId_, so a later save
  // or delete does not aim at a row that is gone.
  cmdNewUser_Click();
}
