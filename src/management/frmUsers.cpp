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
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/WindowFit.h"
#include "database/WriteLocks.h"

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
constexpr int kAdministratorToken = 8;

constexpr int kInfoBox = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

constexpr int kColUserName = 1;
constexpr int kColLocation = 2;
constexpr int kColName = 3;
constexpr int kColActive = 4;
constexpr int kColId = 5;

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

QVariant NullInt() { return QVariant(QMetaType::fromType<int>()); }

}  // namespace

const QList<int>& frmUsers::PermissionTokens() {
  static const QList<int> tokens = [] {
    QList<int> list;
    for (const Permission& p : kPermissions) list.append(p.token);
    return list;
  }();
  return tokens;
}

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
  int mainCount = 0;
  int warehouseCount = 0;
  for (const Permission& p : kPermissions) {
    QFrame* frame = p.warehouse ? WarehouseFunctionFram : MainPermissionFram;
    auto* box = new QCheckBox(QString::fromUtf8(p.caption), frame);
    box->setObjectName(QString::fromLatin1(p.box));
    int& count = p.warehouse ? warehouseCount : mainCount;
    (p.warehouse ? warehouseBoxes : mainBoxes)->addWidget(box, count / 3, count % 3);
    ++count;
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
  connect(Grid1, &platform::Grid::AfterSort, this, [this] { NumberRows(); });
  connect(tabPermission, &QTabBar::tabBarClicked, this, &frmUsers::tabPermission_Click);
}

QCheckBox* frmUsers::PermissionBox(int token) const {
  const qsizetype index = PermissionTokens().indexOf(token);
  return index < 0 ? nullptr : boxes_.at(index);
}

void frmUsers::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) Form_Load();
}

void frmUsers::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

// Every opening: the general page, the list, the groups and the new-user state.
void frmUsers::Form_Load() {
  tabPermission->setCurrentIndex(0);
  tabPermission_Click(0);
  GridRefresh();
  FillComboUserGroup();
  ClearFields();
}

void frmUsers::tabPermission_Click(int index) {
  if (index < 0) return;
  MainPermissionFram->setVisible(index == 0);
  WarehouseFunctionFram->setVisible(index == 1);
}

void frmUsers::FillComboUserGroup() {
  cmbUserGroup->clear();
  cmbUserGroup->addItem(QString(), 0);
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  try {
    gSQL = QStringLiteral("SELECT Id, Code, Name, ParentCode FROM UserGroup ORDER BY Id");
    const db::RecordsetPtr rs = gConnection->Execute(gSQL);
    for (; !rs->Eof(); rs->MoveNext())
      cmbUserGroup->addItem(rs->Text(QStringLiteral("Name")), rs->Long(QStringLiteral("Id")));
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("FillComboUserGroup"));
    return;
  }
}

void frmUsers::GridRefresh() {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  try {
    list_.Cn = gConnection;
    gSQL = QStringLiteral(
        "SELECT COALESCE(UserName, '') AS UserName, COALESCE(Location, '') AS Location, COALESCE(Name, '') AS Name, "
        "CASE WHEN COALESCE(Active, 0) <> 0 THEN -1 ELSE 0 END AS Active, ID FROM Users ORDER BY COALESCE(UserName, '')");
    if (list_.Execute(gSQL, 1, 1)) {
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
  } catch (const platform::RuntimeError& e) {
    Grid1->SetRedraw(true);
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("GridRefresh"));
    return;
  }
}

void frmUsers::NumberRows() {
  for (int row = Grid1->FixedRows(); row < Grid1->Rows(); ++row)
    Grid1->SetTextMatrix(row, 0, QString::number(row - Grid1->FixedRows() + 1));
}

qint64 frmUsers::CurrentRowUserId() const {
  const int row = Grid1->Row();
  if (row < Grid1->FixedRows() || row >= Grid1->Rows() || Grid1->Cols() <= kColId) return 0;
  return static_cast<qint64>(Numeric::NumericPrefix(RemoveCommas(Grid1->TextMatrix(row, kColId))));
}

void frmUsers::ClearFields() {
  for (QLineEdit* box : {txtName, txtUserName, txtPassword, txtConfirm, txtLocation}) box->clear();
  for (QCheckBox* box : boxes_) box->setChecked(false);
  chkActive->setChecked(false);
  editUserId_ = 0;
  unlistedGroup_ = QVariant();
  cmbUserGroup->setCurrentIndex(-1);
}

void frmUsers::cmdNewUser_Click() {
  ClearFields();
  txtName->setFocus(Qt::OtherFocusReason);
}

void frmUsers::SetPermissionToCheck(const QString& permissionLevel) {
  for (QCheckBox* box : boxes_) box->setChecked(false);
  const QList<int>& tokens = PermissionTokens();
  for (const QString& piece : permissionLevel.split(u';')) {
    for (qsizetype i = 0; i < tokens.size(); ++i)
      if (piece == QString::number(tokens.at(i))) boxes_.at(i)->setChecked(true);
  }
}

QString frmUsers::SetPermisionLevel() const {
  QStringList ticked;
  const QList<int>& tokens = PermissionTokens();
  for (qsizetype i = 0; i < tokens.size(); ++i)
    if (boxes_.at(i)->isChecked()) ticked.append(QString::number(tokens.at(i)));
  return ticked.join(u';');
}

void frmUsers::Grid1_DblClick() {
  const qint64 id = CurrentRowUserId();
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  try {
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
    editUserId_ = id;
    chkActive->setChecked(rs->Fields(QStringLiteral("Active")).Long() != 0);

    const QVariant stored = rs->Fields(QStringLiteral("UserGroupId")).Value();
    const qint64 group = stored.isNull() ? 0 : std::max<qint64>(0, rs->Long(QStringLiteral("UserGroupId")));
    const int index = cmbUserGroup->findData(group);
    // A group no item lists (deleted meanwhile) selects none and is kept at saving.
    unlistedGroup_ = index < 0 ? stored : QVariant();
    cmbUserGroup->setCurrentIndex(index);
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("Grid1_DblClick"));
    return;
  }
}

QVariant frmUsers::GroupValue() const {
  if (cmbUserGroup->currentIndex() < 0)
    return editUserId_ != 0 && unlistedGroup_.isValid() && !unlistedGroup_.isNull() ? unlistedGroup_ : NullInt();
  return cmbUserGroup->currentData();
}

bool frmUsers::UserNameExists(const QString& userName, qint64 exceptId) {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return true;
  const qint64 count =
      gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE TRIM(UserName) = ? AND ID <> ?"),
                          {userName.trimmed(), exceptId})
          .toLongLong();
  return count > 0;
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
  const QVariant group = GroupValue();
  const QString name = txtName->text().trimmed();
  const QString location = txtLocation->text().trimmed();
  const QString permissions = SetPermisionLevel();
  const int active = chkActive->isChecked() ? 1 : 0;
  // Hashing is slow by design: done before the transaction takes the lock.
  const QString stored = password.isEmpty() ? QString() : HashPassword(password);

  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  try {
    gConnection->BeginTrans();
    db::TakeLock(*gConnection, QStringLiteral("Users"));
    if (UserNameExists(userName, editUserId_)) {
      gConnection->RollbackTrans();
      connection.Close();
      MessageBox::MsgBox(kNameTaken, kInfoBox, kWarning);
      return;
    }
    if (editUserId_ != 0 && IsLastAdministrator(editUserId_) &&
        (active == 0 || !permissions.split(u';').contains(QString::number(kAdministratorToken)))) {
      gConnection->RollbackTrans();
      connection.Close();
      MessageBox::MsgBox(kLastAdministrator, kInfoBox, kWarning);
      return;
    }
    if (editUserId_ != 0) {
      QVariantList params{name, userName, location, permissions, active, group};
      gSQL = QStringLiteral("UPDATE Users SET Name = ?, UserName = ?, Location = ?, PermissionLevel = ?, Active = ?, "
                            "UserGroupId = ?");
      if (!password.isEmpty()) {
        gSQL += QStringLiteral(", Password = ?");
        params.append(stored);
      }
      gSQL += QStringLiteral(" WHERE ID = ?");
      params.append(editUserId_);
      long affected = 0;
      gConnection->Execute(gSQL, params, &affected);
      if (affected == 0)  // deleted at another station meanwhile
        throw platform::RuntimeError(platform::errnum::kNoCurrentRecord,
                                     QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."),
                                     QStringLiteral("frmUsers"));
    } else {
      gSQL = QStringLiteral("INSERT INTO Users (Name, UserName, Password, PermissionLevel, Location, Active, UserGroupId) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)");
      gConnection->Execute(gSQL, {name, userName, stored, permissions, location, active, group});
    }
    gConnection->CommitTrans();
  } catch (const platform::RuntimeError& e) {
    if (gConnection->InTransaction()) gConnection->RollbackTrans();
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdOk_Click"));
    return;
  }
  connection.Close();
  GridRefresh();
  cmdNewUser_Click();
}

bool frmUsers::IsLastAdministrator(qint64 id) {
  gSQL = QStringLiteral("SELECT ID, PermissionLevel FROM Users WHERE COALESCE(Active, 0) <> 0");
  const db::RecordsetPtr rs = gConnection->Execute(gSQL);
  bool holds = false;
  int others = 0;
  for (; !rs->Eof(); rs->MoveNext()) {
    if (!rs->Text(QStringLiteral("PermissionLevel")).split(u';').contains(QString::number(kAdministratorToken))) continue;
    if (rs->Long(QStringLiteral("ID")) == id)
      holds = true;
    else
      ++others;
  }
  return holds && others == 0;
}

qint64 frmUsers::DeleteTargetId() const { return editUserId_ != 0 ? editUserId_ : CurrentRowUserId(); }

bool frmUsers::CanYouDelete() {
  const qint64 id = DeleteTargetId();
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return false;
  // Documents made by the user, sale lines naming the user as salesperson, price changes.
  const QString tables[] = {QStringLiteral("Whs_QTYDocH"), QStringLiteral("Whs_QTYDocHInternal"),
                            QStringLiteral("Whs_QTYDocD"), QStringLiteral("Price_History")};
  bool used = false;
  for (const QString& table : tables) {
    gSQL = QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE UserID = ?");
    if (gConnection->Scalar(gSQL, {id}).toLongLong() > 0) {
      used = true;
      break;
    }
  }
  if (!used) used = IsLastAdministrator(id);
  return !used;
}

// Deletes the user the fields show (the list's current row when none is loaded),
// so the user deleted is the one the question was asked about. The guards and the
// delete run in one transaction.
void frmUsers::cmdDel_Click() {
  const qint64 id = DeleteTargetId();
  if (id == 0) return;  // no user shown and no user row in the list
  if (MessageBox::MsgBox(kDeleteQuestion, MessageBox::vbOKCancel | kInfoBox) != MessageBox::vbOK) return;
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  try {
    gConnection->BeginTrans();
    db::TakeLock(*gConnection, QStringLiteral("Users"));
    if (!CanYouDelete()) {
      gConnection->RollbackTrans();
      connection.Close();
      MessageBox::MsgBox(kCannotDelete, kInfoBox, kWarning);
      return;
    }
    gSQL = QStringLiteral("DELETE FROM Users WHERE ID = ?");
    gConnection->Execute(gSQL, {id});
    gConnection->CommitTrans();
  } catch (const platform::RuntimeError& e) {
    if (gConnection->InTransaction()) gConnection->RollbackTrans();
    connection.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdDel_Click"));
    return;
  }
  connection.Close();
  GridRefresh();
  cmdNewUser_Click();
}
