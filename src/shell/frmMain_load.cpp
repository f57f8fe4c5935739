// The main window's load sequence, status bar, title and background.

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/HeldSaves.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/mduCodePara.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_company.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"
#include "database/SaveKey.h"
#include "platform/ErrObject.h"
#include "platform/Launcher.h"
#include "shell/MainMenu.h"
#include "shell/StartupJobs.h"
#include "shell/frmMain.h"

using namespace MainModule;

namespace {

// A QPointer turns null by itself when the window is deleted. After DestroyShared, Shared()
// therefore answers nullptr, and LoadShared would build a new window instead of returning a
// dangling one.
QPointer<frmMain>& SharedWindow() {
  static QPointer<frmMain> window;
  return window;
}

const QString kSystemTitle = QStringLiteral("سيستم فروشگاهي Pelunor");

// The built-in background: a quiet gradient the shop's own picture replaces.
QPixmap BuiltInBackground() {
  QPixmap picture(800, 600);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 0, picture.height());
  gradient.setColorAt(0, QColor(0xE8, 0xF1, 0xF2));
  gradient.setColorAt(1, QColor(0xB9, 0xD3, 0xD6));
  painter.fillRect(picture.rect(), gradient);
  return picture;
}

// Carries the image reader's own reason plus the path. It is thrown inside MDIForm_Load's try
// block, whose handler reports it.
[[noreturn]] void RaisePictureError(const QString& path, const QString& reason) {
  throw platform::RuntimeError(platform::errnum::kFileNotFound, reason + QStringLiteral(": ") + path,
                               QStringLiteral("frmMain"));
}

}  // namespace

frmMain* frmMain::Shared() { return SharedWindow(); }

frmMain* frmMain::LoadShared() {
  QPointer<frmMain>& window = SharedWindow();
  if (!window) {
    // Stored before the load runs, so code called from MDIForm_Load already finds the window
    // through Shared(), and a nested LoadShared returns this window instead of creating another.
    window = new frmMain;
    window->MDIForm_Load();
  }
  return window;
}

// Deleting a null pointer does nothing, so this may be called before any sign-in or twice.
void frmMain::DestroyShared() { delete SharedWindow().data(); }

// Must run before SetStatusBarItem or StatusPanel, which use the labels without a null check. Slot
// 0 of panels_ stays null so that the index equals the panel number.
void frmMain::BuildStatusBar() {
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("StatusBar"));
  statusBar_->setSizeGripEnabled(false);
  for (int panel = 1; panel <= 9; ++panel) {
    auto* label = new QLabel(statusBar_);
    label->setObjectName(QStringLiteral("Panel%1").arg(panel));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    panels_[panel] = label;
    // Stretch 1 gives panel 9, the one with free text, the width left over; the other eight keep
    // the size of their text.
    statusBar_->addWidget(label, panel == 9 ? 1 : 0);
  }
  setStatusBar(statusBar_);
  // Gives MDIForm_Resize a picture to draw from the start; it stays in use when the shop has no
  // background of its own.
  picOriginal_ = BuiltInBackground();
}

void frmMain::MDIForm_Load() {
  if (loaded_) return;
  // Set before the work, not after it: a nested call returns at once, and a load that ended in an
  // error is not run a second time.
  loaded_ = true;
  try {
    // Comes before BuildExplorerBar because explorer items take the button colour that is current
    // when they are built.
    SetButtonsColor(QColor(64, 64, 64));
    mduDate::InitCalendar();
    mduDate::SetTodayDate();
    gAppPath = ProgramFolder() + QLatin1Char('/');
    BuildExplorerBar();

    mduPublicMethod::GetCompany();
    mduPublicMethod::GetFishNote();
    mduPublicMethod::LoadDisplayText();
    mduPublicMethod::GetSalesType();
    mduPublicMethod::GetFishType();
    mduPublicMethod::GetSaleTypeSit();
    mduPublicMethod::GetWeight();
    mduPublicMethod::GetFishCount();
    mduPublicMethod::LoadListLimit();
    mduPublicMethod::LoadSalesAddToListQty();
    mduPublicMethod::LoadCardex();
    mduPublicMethod::LoadIsActivePort();
    mduPublicMethod::LoadSearchCustomer();
    mduPublicMethod::LoadSearchSupplier();
    mduPublicMethod::SetBuyFactor();

    if (QAction* drawer = Button(QStringLiteral("cmdCashDraw")))
      drawer->setEnabled(mduPublicMethod::IsActiveCashDraw());

    const StartupJobs::Jobs& jobs = StartupJobs::Current();
    // The ports are opened before the second port's number is read below, since opening may
    // replace the initial number with the one from the settings.
    if (jobs.openPorts) jobs.openPorts(*this);

    SetStatusBarItem(QString());
    const int secondPort = jobs.secondPortNumber ? jobs.secondPortNumber() : StartupJobs::kInitialSecondPort;
    // Rewrites the whole bar, this time with the port in panel 9: port 2 gives " COM:2". With a
    // number of 0 or less the bar stays as the call above left it.
    if (secondPort > 0) SetStatusBarItem(QStringLiteral(" COM:") + QString::number(secondPort));
    // Read back from the label, so it has to follow SetStatusBarItem, which fills panel 7.
    gVersionText = StatusPanel(7);
    SetTitle();

    // Any family other than 2 selects the codes above 300, so 5 means that range here.
    SetMainLevelCaptions(5);
    mduCodePara::LoadCodeDigits();
    SettleHeldSaves();
    PurgeSaveKeys();
    if (!tmPurgeSaveKeys_) {
      // 24 * 3600 * 1000 is 86,400,000 ms, which fits the int that setInterval takes.
      constexpr int kDayMs = 24 * 3600 * 1000;
      tmPurgeSaveKeys_ = new QTimer(this);
      tmPurgeSaveKeys_->setObjectName(QStringLiteral("tmPurgeSaveKeys"));
      tmPurgeSaveKeys_->setInterval(kDayMs);
      connect(tmPurgeSaveKeys_, &QTimer::timeout, this, &frmMain::PurgeSaveKeys);
      tmPurgeSaveKeys_->start();
    }

    // The start-up jobs' commands are the program's own: without DovrinAcc they go to
    // the error log alone, and the notice waits for a command a clerk asks for.
    if (mduPublicMethod::IsChequeAlarm()) {
      // Named so that it lives to the end of the block and covers the call below; an unnamed
      // temporary would be gone before the command starts.
      const mduShellCommand::Unasked startUp;
      mduShellCommand::StartDovrinAcc(QStringLiteral("mnuChequeAndTravelAlarm"));
    }
    if (mduPublicMethod::IsActiveShift() && jobs.showShift) jobs.showShift(*this);

    if (ExistsBackground()) {
      QImageReader reader(backgroundPath_);
      const QImage picture = reader.read();
      // An unreadable file leaves picOriginal_ as it was, because the assignment comes only after
      // this check.
      if (picture.isNull()) RaisePictureError(backgroundPath_, reader.errorString());
      picOriginal_ = QPixmap::fromImage(picture);
      MDIForm_Resize();
    }

    helpFile_ = ProgramPath(QStringLiteral("Program/Help.chm"));

    {
      // Covers every command in this block, the jobs' callbacks included, and ends with it; the
      // automatic update below runs outside it.
      const mduShellCommand::Unasked startUp;
      if (mduPublicMethod::GetSMSBirthday() == 1) mduShellCommand::StartDovrinAcc(QStringLiteral("mnuSendSMSBirthday"));
      if (mduPublicMethod::GetSendDailySale() == 1 && jobs.sendDailySMS) jobs.sendDailySMS();
      if (mduPublicMethod::GetSendDailySaleUserGroup() == 1 && jobs.sendDailySMSUserGroup) jobs.sendDailySMSUserGroup();
      if (mduPublicMethod::GetEmailBirthday() == 1 && jobs.sendDailyEmail) jobs.sendDailyEmail();

      // The result is "mnuBackupRestore,False": the command name and its argument in one string,
      // parted by a comma.
      gShellParams = QStringLiteral("mnuBackupRestore,") + QStringLiteral("False");
      mduShellCommand::StartDovrinAcc(gShellParams);
    }

    if (mduPublicMethod::IsAutoUpdate())
      platform::StartProgram(ProgramPath(QStringLiteral("Gremba/Gremba")), QStringLiteral("OfflineGremba"),
                             ProgramFolder());
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("MDIForm_Load"));
  }
}

// The questions of saves left open when the program last ran: settled once the server
// answers, the clerk told; a failure leaves them for the next start.
void frmMain::SettleHeldSaves() {
  // Errors are caught here and not left to MDIForm_Load, so a failure does not cut off the load
  // steps that follow.
  try {
    HeldSaves::SettleAtStart(this);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("SettleHeldSaves"));
  }
}

// The save keys of saves settled long ago; a failure leaves them for the next start.
void frmMain::PurgeSaveKeys() {
  ConnectionScope connection;
  // Without a connection the purge is skipped silently; the daily timer calls it again.
  if (!connection.IsOpen()) return;
  try {
    db::PurgeSaveKeys(*gConnection);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("PurgeSaveKeys"), false);
  }
}

// All nine panels are rewritten on each call, whatever the text. The time in panel 1 is that of
// the last call, as no clock drives it. Panel 5 needs the station's name looked up, so an error
// there leaves panels 1 to 4 new and the rest as they were.
void frmMain::SetStatusBarItem(const QString& text) {
  try {
    panels_[1]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" : زمان"));
    panels_[2]->setText(gToday + QStringLiteral(" : امروز "));
    panels_[3]->setText(gUserLocation.isEmpty() ? QStringLiteral("نامشخص : موقعيت")
                                                : QStringLiteral("موقعيت : ") + gUserLocation);
    panels_[4]->setText(gUserName + QStringLiteral(" : نام کاربر"));
    const QString station = mduPublicMethod::GetStationName(gStationID);
    panels_[5]->setText(gStationID == 0 ? QStringLiteral(" : صندوق ") : QStringLiteral(" صندوق  : ") + station);
    panels_[6]->setText(gYearDatabase + QStringLiteral(" : بانک اطلاعاتي فعال"));
    panels_[7]->setText(QStringLiteral("نسخه : ") + QStringLiteral(DOVRIN_VERSION_TEXT));
    panels_[8]->setText(QStringLiteral(" : شيفت کاري ") + QLatin1Char(' ') + gShiftName);
    panels_[9]->setText(QStringLiteral("شماره انداز") + QLatin1Char(' ') + text);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("SetStatusItem"));
  }
}

QString frmMain::StatusPanel(int panel) const {
  // Also keeps index 0 out, whose slot holds no label.
  if (panel < 1 || panel > 9) return {};
  return panels_[panel]->text();
}

void frmMain::SetTitle() { setWindowTitle(kSystemTitle + QStringLiteral("  ") + gCompanyName); }

void frmMain::SetMainLevelCaptions(qint16 family) {
  // Hides everything first, so a level without a row in Code_Parameters stays hidden and no
  // caption of the other family remains.
  HideLevelItems();
  const QString sql = family == 2 ? QStringLiteral("SELECT TypeNo, Name FROM Code_Parameters WHERE TypeNo < 300 ORDER BY TypeNo")
                                  : QStringLiteral("SELECT TypeNo, Name FROM Code_Parameters WHERE TypeNo > 300 ORDER BY TypeNo");
  RunOnConnection([&] {
    const db::RecordsetPtr rs = gConnection->Execute(sql);
    for (; !rs->Eof(); rs->MoveNext()) {
      // The last two digits of TypeNo are the level: 203 gives 3 in family 2, and 503 gives 3
      // otherwise. 500 gives 0 and is skipped, as is anything above kLevelItemCount. Should two
      // rows give the same level, the higher TypeNo is shown last, because the rows come in
      // ascending order.
      const int level = static_cast<int>(rs->Long(QStringLiteral("TypeNo")) % 100);
      if (level < 1 || level > MainMenu::kLevelItemCount) continue;
      ShowLevelItem(level, rs->Text(QStringLiteral("Name")).trimmed() + QStringLiteral(" Level:") + QString::number(level));
    }
  });
}

// Fills backgroundPath_ as a side effect, which MDIForm_Load then reads. No row, a blank value or
// an error all leave it empty and answer false; an error is also reported here, so the load goes
// on without a shop picture.
bool frmMain::ExistsBackground() {
  backgroundPath_.clear();
  bool found = false;
  if (!RunOnConnection(
          [&] {
            const db::RecordsetPtr rs = gConnection->Execute(QStringLiteral("SELECT Background FROM Company LIMIT 1"));
            if (rs->Eof()) return;
            backgroundPath_ = rs->Text(QStringLiteral("Background")).trimmed();
            found = !backgroundPath_.isEmpty();
          },
          [&](const platform::RuntimeError& e) {
            backgroundPath_.clear();
            MessageBox::ReportFormError(e.Err(), this, QStringLiteral("ExistsBackground"));
          }))
    return false;
  return found;
}

// Fills the area without keeping proportions: the 800 by 600 built-in picture on a 1600 by 900
// area is stretched 2 times across and 1.5 times down. An empty area, as when the window has no
// room yet, is left alone.
void frmMain::MDIForm_Resize() {
  const QSize area = mdiArea_->viewport()->size();
  if (area.isEmpty() || picOriginal_.isNull()) return;
  // Always from the unstretched picture, so shrinking and growing keep it sharp.
  mdiArea_->setBackground(QBrush(picOriginal_.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void frmMain::MDIForm_Activate() {
  MDIForm_Resize();
  // gActiveForm gets the widget inside the active MDI child, not its frame, or the main window
  // when no child is active. Scanned codes are delivered to that window, so it must be set anew on
  // each activation.
  QWidget* active = mdiArea_->activeSubWindow() ? mdiArea_->activeSubWindow()->widget() : nullptr;
  gActiveForm = active ? active : this;
}

void frmMain::ApplySavedSettings(bool stationChanged) {
  if (QAction* drawer = Button(QStringLiteral("cmdCashDraw"))) drawer->setEnabled(mduPublicMethod::IsActiveCashDraw());
  const bool payments = mduPublicMethod::IsPaymentPermission();
  SetItemEnabled(QStringLiteral("mnuPayComplete"), payments);
  SetItemEnabled(QStringLiteral("mnuPay"), payments);
  // Panel 5 shows the station, and rewriting the bar looks its name up again, so this is done only
  // after a change; it also clears the text of panel 9.
  if (stationChanged) SetStatusBarItem(QString());
  MDIForm_Resize();
  SetTitle();
}

bool frmMain::LoadBackgroundPicture(const QString& path) {
  QImageReader reader(path);
  const QImage picture = reader.read();
  if (picture.isNull()) return false;
  // Replaced only after a successful read. backgroundPath_ is not touched and still names what
  // ExistsBackground found.
  picOriginal_ = QPixmap::fromImage(picture);
  MDIForm_Resize();
  return true;
}
