#include "shell/frmLogo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include "core/CatalogueNames.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "platform/ErrObject.h"

frmLogo::frmLogo() : QSplashScreen(QPixmap(), Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmLogo"));
  setAttribute(Qt::WA_TranslucentBackground);
  // Closing the splash must not end the program before the next window shows.
  setAttribute(Qt::WA_QuitOnClose, false);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &frmLogo::Timer1_Timer);

  DrawSplash(MainModule::ProgramFolder() + QStringLiteral("/Program/Intro.png"));
}

bool frmLogo::Start() {
  if (!Form_Load()) return false;
  show();
  return true;
}

void frmLogo::mousePressEvent(QMouseEvent*) {
  // A click does not dismiss this splash.
}

// The picture at (0, 0) with its own size and alpha, cut at the window; the rest
// stays transparent. A missing or unreadable picture leaves the window empty.
void frmLogo::DrawSplash(const QString& picturePath) {
  picture_ = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  picture_.fill(Qt::transparent);
  const QImage source(picturePath);
  if (!source.isNull()) {
    QPainter painter(&picture_);
    painter.drawImage(QPoint(0, 0), source);
  }
  setPixmap(QPixmap::fromImage(picture_));
  resize(kWidth, kHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

// False when the program has to end.
bool frmLogo::Form_Load() {
  using namespace MessageBox;
  try {
    MainModule::LoadYearDatabase();
    if (!MainModule::CatalogueNamesAllowed()) return false;
    if (!MainModule::LoadPrimary()) {
      MsgBox(QStringLiteral("فايل Provider.txt در مسير برنامه موجود نيست!"), vbInformation + vbMsgBoxRight + vbMsgBoxRtlReading,
             QStringLiteral("اخطار!"));
      return false;
    }
    if (!MainModule::YearCatalogueExists()) {
      MsgBox(QStringLiteral("بانک اطلاعاتي سال مالي ") + MainModule::gYearDatabase.trimmed() + QStringLiteral(" وجود ندارد"),
             vbInformation + vbMsgBoxRight + vbMsgBoxRtlReading, QStringLiteral("اخطار!"));
      return false;
    }
    Timer1->start();
    return true;
  } catch (const platform::RuntimeError& error) {
    ReportFormError(error.Err(), this, QStringLiteral("Form_Load"));
  } catch (const std::exception& error) {
    ReportFormError({0, QString::fromLocal8Bit(error.what()), QStringLiteral("Dovrin")}, this,
                    QStringLiteral("Form_Load"));
  }
  return false;
}

void frmLogo::Timer1_Timer() {
  Timer1->stop();
  if (pauseMs > 0) QThread::msleep(static_cast<unsigned long>(pauseMs));
  close();
  if (onFinished) onFinished();
}
