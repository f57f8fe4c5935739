/*
 * Signs a user in and hands the program to the main window. The constructor builds the widgets and
 * runs Form_Load, which sets the date and company name and creates the first administrator where
 * there is none. cmdOk_Click then checks the boxes through SignIn, which fills the global user
 * state, and only after that closes the other windows, shows the main one and applies the rights.
 * The window outlives a sign-in and is loaded again for the next change of user. sender_ decides
 * whether leaving it closes this window or asks the main window to exit.
 */
#include "shell/frmLogin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Passwords.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_company.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/Launcher.h"
#include "platform/Settings.h"
#include "shell/MainCommands.h"
#include "shell/Permissions.h"
#include "shell/ShellRecords.h"
#include "shell/frmMain.h"

using namespace MainModule;

namespace {

const QString kInvalidUser = QStringLiteral("نام کاربري يا کلمه عبور وارده معتبر نميباشد.");
const QString kEmptyPassword = QStringLiteral("!کلمه عبور وارد نشده است");
const QString kDefaultShopName = QStringLiteral("سيستم فروشگاهي Pelunor");
const QString kInstallationSection = QStringLiteral("Installation");

// The signed-in user's row: one lookup of the active row gives every value.
struct UserRow {
  bool found = false;
  qint64 id = 0;
  // Kept as a QVariant because SignIn treats a null name differently from an empty one.
  QVariant name;
  QString location;
  QString permissionLevel;
  QString storedPassword;
};

// Draws a head and shoulders in code, so no picture file is needed. Both shapes are centred on x =
// 48 of the 96 pixels: the circle runs 28 + 40 / 2, the body 12 + 72 / 2.
QPixmap DecorationPicture() {
  QPixmap picture(96, 96);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x2A, 0x7F, 0x86));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QRect(28, 8, 40, 40));
  painter.drawRoundedRect(QRect(12, 54, 72, 36), 18, 18);
  return picture;
}

}  // namespace

frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(QStringLiteral(" فرم ورود"));
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  lblCompanyName = new QLabel(kDefaultShopName, this);
  lblCompanyName->setObjectName(QStringLiteral("lblCompanyName"));
  lblCompanyName->setAlignment(Qt::AlignCenter);
  QFont big = lblCompanyName->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  lblCompanyName->setFont(big);
  lblShowDate = new QLabel(QStringLiteral("تاريخ :"), this);
  lblShowDate->setObjectName(QStringLiteral("lblShowDate"));
  lblShowDate->setToolTip(QStringLiteral("براي تغيير دوبار کليک کنيد"));
  // A QLabel has no double-click signal, so eventFilter catches the event instead.
  lblShowDate->installEventFilter(this);
  lblUserName = new QLabel(QStringLiteral("نام کاربري :"), this);
  lblUserName->setObjectName(QStringLiteral("lblUserName"));
  txtUserName = new QLineEdit(this);
  txtUserName->setObjectName(QStringLiteral("txtUserName"));
  lblPass = new QLabel(QStringLiteral("كلمه عبور  :"), this);
  lblPass->setObjectName(QStringLiteral("lblPass"));
  txtPass = new QLineEdit(this);
  txtPass->setObjectName(QStringLiteral("txtPass"));
  txtPass->setEchoMode(QLineEdit::Password);
  // The mask character is given by its Unicode value, 42 for an asterisk.
  txtPass->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  cmdOk = new QPushButton(QStringLiteral("تاييد"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdCancel = new QPushButton(QStringLiteral("خروج"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // Push buttons in a QDialog are auto-default, so Enter in a box would click one. Here the
  // password box's key filter calls cmdOk_Click itself, and a button answering the same key would
  // compete with it.
  for (QPushButton* button : {cmdOk, cmdCancel}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setPixmap(DecorationPicture());
  lblUserName->setBuddy(txtUserName);
  lblPass->setBuddy(txtPass);

  auto* fields = new QGridLayout;
  fields->addWidget(lblUserName, 0, 0);
  fields->addWidget(txtUserName, 0, 1);
  fields->addWidget(lblPass, 1, 0);
  fields->addWidget(txtPass, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  fields->addLayout(buttons, 2, 0, 1, 2);
  auto* body = new QHBoxLayout;
  body->addLayout(fields, 1);
  body->addWidget(Picture1, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblCompanyName);
  layout->addWidget(lblShowDate);
  layout->addLayout(body);
  setTabOrder(txtUserName, txtPass);
  // expandedTo takes the larger value in each direction, so a wide font enlarges the fixed window
  // instead of being cut off.
  setFixedSize(QSize(platform::TwipsToPixels(5460), platform::TwipsToPixels(3270)).expandedTo(sizeHint()));

  KeyFilter::Attach(txtUserName, FieldKind::Text, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtPass, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::EnglishKeyboard)
      ->SetEnterHandler([this] {
        cmdOk_Click();
        return true;  // the confirm took the key: the focus it left stays
      });
  connect(cmdOk, &QPushButton::clicked, this, &frmLogin::cmdOk_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);

  // Runs after the widgets exist, because it writes to the labels and may fill the user name box.
  Form_Load();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

QString frmLogin::FirstUserName() {
  return platform::GetSetting(platform::kAppName, kInstallationSection, QStringLiteral("FirstUserName")).trimmed();
}

QString frmLogin::FirstUserPassword() {
  return platform::GetSetting(platform::kAppName, kInstallationSection, QStringLiteral("FirstUserPassword"));
}

// Runs at construction and again after each successful sign-in, which leaves the hidden window up
// to date for the next change of user. The calendar is set up first, before the weekday and date
// are asked for.
void frmLogin::Form_Load() {
  mduDate::InitCalendar();
  lblShowDate->setText(QStringLiteral("امروز : ") + mduDate::PersianWeekdayName() + QLatin1Char(' ') +
                       mduDate::ToPersianDate(mduDate::Now()));
  GetCompanyName();
  Setup();
  gPermissionGroup2 = false;
}

void frmLogin::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // ActivationChange comes both when the window gains and when it loses activation; only the gain
  // goes on from here.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  gActiveForm = this;
  // Once the window manager gives the window back, after the system has put the
  // focus where it was when the box came up.
  if (passwordFocusDue_) QTimer::singleShot(0, this, &frmLogin::TakePasswordFocus);
}

// At start and at a change of user: the name, or the password when the name is there.
void frmLogin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A request left from a refusal in an earlier showing is dropped, or it would pull the focus
  // away from the box chosen below.
  passwordFocusDue_ = false;
  FocusFirstBox();
}

// The name box is empty after a sign-in, since cmdOk_Click clears it, so typing starts there. When
// Setup has just filled in a new administrator's name, typing starts at the password.
void frmLogin::FocusFirstBox() {
  QLineEdit* box = txtUserName->text().trimmed().isEmpty() ? txtUserName : txtPass;
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblShowDate && event->type() == QEvent::MouseButtonDblClick) {
    MainCommands::StartDesktopProgram(MainCommands::DesktopProgram::DateTime);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The flag is set as the first act of the body, so it stays false just when the body never ran,
// and then the program is told to end with code 1. A query that fails later leaves it true, and
// the window goes on with the name it already shows.
void frmLogin::GetCompanyName() {
  bool opened = false;
  WithConnection(this, QStringLiteral("GetCompanyName"), [&] {
    opened = true;
    const db::RecordsetPtr rs = gConnection->Execute(QStringLiteral("SELECT Company_Name FROM Company LIMIT 1"));
    if (rs->Eof()) return;
    const QVariant name = rs->Fields(QStringLiteral("Company_Name")).Value();
    // Without a company row the label keeps its text; a row with a null name brings back the
    // default.
    lblCompanyName->setText(name.isNull() ? kDefaultShopName : name.toString().trimmed());
  });
  if (!opened) QCoreApplication::exit(1);
}

// The name goes into the box only when this call wrote the row. With users already in the table
// the box is left alone, and the configured first name is not shown.
void frmLogin::Setup() {
  QString userName;
  bool created = false;
  if (!WithConnection(this, QStringLiteral("Setup"), [&] {
        userName = FirstUserName();
        created = ShellRecords::WriteFirstUser(*gConnection, userName, FirstUserPassword());
      }))
    return;
  if (created) txtUserName->setText(userName);
}

// After a refusal the password box takes the typing, its text selected: at once, and
// again once the window is active (under a window manager that comes after the box
// has gone, and the window's old focus comes back with it).
void frmLogin::FocusPassword() {
  // Set before activateWindow, because changeEvent reads it when the activation arrives.
  passwordFocusDue_ = true;
  raise();
  activateWindow();
  txtPass->setFocus(Qt::OtherFocusReason);
  txtPass->selectAll();
  // A window that is already active gets no ActivationChange, so the second attempt has to be
  // queued here.
  if (isActiveWindow()) QTimer::singleShot(0, this, &frmLogin::TakePasswordFocus);
}

// Both FocusPassword and changeEvent can queue this call. The first to find the window active
// clears the flag, and later ones return without disturbing what the user has begun to type. While
// the window is inactive the flag stays set for the next activation.
void frmLogin::TakePasswordFocus() {
  if (!passwordFocusDue_ || !isVisible() || !isActiveWindow()) return;
  passwordFocusDue_ = false;
  txtPass->setFocus(Qt::OtherFocusReason);
  txtPass->selectAll();
}

// The trimmed texts are written back to the boxes, since SignIn reads them from there. A password
// made of blanks alone therefore counts as not entered. Both refusals end in FocusPassword with
// the window still open and the sender kept.
void frmLogin::cmdOk_Click() {
  txtUserName->setText(txtUserName->text().trimmed());
  txtPass->setText(txtPass->text().trimmed());
  if (txtPass->text().isEmpty()) {
    MessageBox::MsgBox(kEmptyPassword, MessageBox::vbCritical | MessageBox::vbMsgBoxRtlReading, gCompanyName);
    FocusPassword();
    return;
  }
  if (!SignIn()) {
    MessageBox::MsgBox(kInvalidUser,
                       MessageBox::vbExclamation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                       QStringLiteral("اخطار!"));
    FocusPassword();
    return;
  }

  // The sign-in window goes; the main window takes over. It is hidden once the main
  // window shows, so the program never stands without a window.
  sender_.clear();
  // sender_ is emptied before the windows go, so closing this one from here on no longer asks the
  // main window to exit.
  CloseAllForms();
  frmMain* mainWindow = frmMain::LoadShared();
  mduPublicMethod::GetCompany();
  mainWindow->SetTitle();
  mainWindow->show();
  // This hides the window and lets a modal exec end, but exec returns only once this method has.
  // The rights below are thus in place before the caller goes on.
  done(QDialog::Accepted);
  txtUserName->clear();
  txtPass->clear();
  // Comes before ApplyPermissions because it resets gPermissionGroup2; a reset afterwards would
  // wipe a value set for the new user.
  Form_Load();
  Permissions::ApplyPermissions(*mainWindow, gPermissionLevel, this);
  // Saved before the other program is started, so the settings already name this user when it
  // runs.
  SaveUserInfo();
  platform::StartProgram(ProgramPath(QStringLiteral("Program/Fenwik")), QStringLiteral("0"), ProgramFolder(), true);
}

// The password check and the sign-in state, from one lookup of the user's active
// row. False when the user cannot sign in; nothing is changed then.
bool frmLogin::SignIn() {
  const QString userName = txtUserName->text();
  const QString typed = txtPass->text();
  UserRow user;
  qint64 types100 = 0;
  // Hashing is slow by design: the connection is not held meanwhile.
  if (!WithConnection(this, QStringLiteral("cmdOk_Click"), [&] {
        // TRIM also finds names stored with blanks around them. If several active rows match, the
        // lowest ID wins, so the same name leads to the same row each time.
        const db::RecordsetPtr rs = gConnection->Execute(
            QStringLiteral("SELECT ID, Name, Location, PermissionLevel, Password FROM Users "
                           "WHERE Active = 1 AND TRIM(UserName) = ? ORDER BY ID LIMIT 1"),
            {userName});
        if (!rs->Eof()) {
          user.found = true;
          user.id = rs->Long(QStringLiteral("ID"));
          user.name = rs->Fields(QStringLiteral("Name")).Value();
          user.location = rs->Text(QStringLiteral("Location")).trimmed();
          user.permissionLevel = rs->Text(QStringLiteral("PermissionLevel")).trimmed();
          user.storedPassword = rs->Text(QStringLiteral("Password")).trimmed();
        }
        types100 = gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 100")).toLongLong();
      }))
    return false;

  bool needsUpgrade = false;
  // An unknown name and a wrong password give the same answer, so the message does not reveal
  // which one it was. Without a row the password check is not run at all.
  if (!user.found || !VerifyPassword(typed, user.storedPassword, &needsUpgrade)) return false;
  // Done only after the check has passed, when the typed text is known to be this user's password.
  if (needsUpgrade) UpgradePassword(user.id, typed, user.storedPassword);

  gUserName = userName;
  gUserID = static_cast<qint16>(user.id);
  // A null name becomes the general word here but an empty text in gUserDisplayName; an empty name
  // stays empty in both.
  gCashierName = user.name.isNull() ? QStringLiteral("کاربر") : user.name.toString();
  gUserLocation = user.location;
  gUserDisplayName = user.name.toString().trimmed();
  gChangeSaler = types100 > 0 ? 2 : 1;
  LoadUserProfile();
  gPermissionLevel = user.permissionLevel;
  return true;
}

// The station number is the run of digits the setting begins with: "12abc" gives 12, "abc" gives
// 0, and no setting at all gives 1. A number too large is reported and gStationID keeps its former
// value, while the sign-in goes on.
void frmLogin::LoadUserProfile() {
  const QString profile = platform::GetSetting(platform::kAppName, QStringLiteral("UserProfile"), QStringLiteral("UserProfile"));
  if (profile.isEmpty()) {
    gStationID = 1;
    return;
  }
  // isDigit also accepts the digits of other scripts, such as Persian ones; the limit of 128 ends
  // the run at those.
  qsizetype digits = 0;
  while (digits < profile.size() && profile.at(digits).isDigit() && profile.at(digits).unicode() < 128) ++digits;
  bool ok = true;
  const qlonglong value = digits == 0 ? 0 : profile.left(digits).toLongLong(&ok);
  // 32767 is the largest qint16. Digits too many even for a qlonglong clear ok and take the same
  // path. No lower bound is needed: a minus sign is no digit, so "-5" has already become 0.
  if (!ok || value > 32767) {
    MessageBox::ReportFormError(platform::ErrObject{6, QStringLiteral("Overflow"), QStringLiteral("frmLogin")}, this,
                                QStringLiteral("LoadUserProfile"));
    return;
  }
  gStationID = static_cast<qint16>(value);
}

void frmLogin::SaveUserInfo() {
  const QString section = QStringLiteral("UserInfo");
  // A failed write skips the settings after it and is reported, but does not undo the sign-in.
  try {
    platform::SaveSetting(platform::kAppName, section, QStringLiteral("UserID"), QString::number(gUserID));
    platform::SaveSetting(platform::kAppName, section, QStringLiteral("UserName"), gUserName);
    platform::SaveSetting(platform::kAppName, section, QStringLiteral("Name"), gUserDisplayName);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("SaveUserInfo"));
  }
}

// Every window but this one and the main window: a change of user keeps the main
// window, so its exit question is never asked.
void frmLogin::CloseAllForms() {
  frmMain* mainWindow = frmMain::Shared();
  // Windows inside the MDI area are not top-level widgets, so the loop below would miss them. At
  // the first sign-in there may be no main window yet.
  if (mainWindow) mainWindow->MdiArea()->closeAllSubWindows();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // Hidden windows are passed over, so those merely kept loaded get no close event.
    if (widget == this || widget == mainWindow || !widget->isVisible()) continue;
    if (widget->inherits("QMenu")) continue;
    widget->close();
  }
}

// With a sender set, leaving means leaving the whole program: the main window's ExitApplication
// decides, and this window is not closed here.
void frmLogin::cmdCancel_Click() {
  if (!sender_.isEmpty()) {
    if (frmMain* mainWindow = frmMain::Shared()) mainWindow->ExitApplication(true);
    return;
  }
  close();
}

// QDialog calls this for Escape, which thereby follows the same path as the cancel button.
void frmLogin::reject() { cmdCancel_Click(); }

void frmLogin::closeEvent(QCloseEvent* event) {
  if (!sender_.isEmpty()) {
    frmMain* mainWindow = frmMain::Shared();
    // An exit the main window refuses also keeps the sign-in window open.
    if (mainWindow && !mainWindow->ExitApplication(true)) {
      event->ignore();
      return;
    }
  }
  QDialog::closeEvent(event);
}
