/*
 * Runs the splash window against a temporary program folder, with message boxes recorded instead
 * of shown. Start either fails with its error boxes or shows the window and starts Timer1; after
 * the tick and a further pause the window closes and onFinished is called. The tests drive the
 * event loop themselves, since neither the tick nor the pause can pass without it. Start works
 * through global connection and user values and a settings cache, so these are cleared around each
 * test.
 */
#include <QDir>
#include <functional>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "database/Connection.h"
#include "core/SharedState.h"
#include "platform/Settings.h"
#include "shell/frmLogo.h"
#include "support/BoxRecorder.h"
#include "support/TestSupport.h"

using namespace MessageBox;

namespace {

// Runs the event loop until done() holds or the time-out passes.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tried before any event runs, so one that already holds returns at once. Each
  // pass handles pending events for about 10 ms at most, then sleeps briefly so that waiting does
  // not take a whole processor core.
  while (!done() && clock.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  // Asked once more, so a condition that came true during the last pass still counts although the
  // time is up.
  return done();
}

// The condition never holds, so the loop runs for the full time. Used to show that nothing more
// happens, such as a late or second hand-over.
void Spin(int ms) {
  WaitFor([] { return false; }, ms);
}

const QString kMissingProvider = QStringLiteral("فايل Provider.txt در مسير برنامه موجود نيست!");

// These values outlive a test, so a connection string or year left by one would otherwise be seen
// by the next.
void ResetState() {
  MainModule::gCompanyName.clear();
  MainModule::gUserName.clear();
  MainModule::gYearDatabase.clear();
  MainModule::gConnectionString.clear();
  platform::ClearSettingsCache();
}

// GoogleTest builds a new fixture for each test, so the recorder starts empty and is already in
// place before SetUp and the test body run.
class Splash : public ::testing::Test {
 protected:
  void SetUp() override { ResetState(); }
  void TearDown() override { ResetState(); }

  // Writes Program/Intro.png: `size` filled with `colour`, a blue mark at the far corner.
  static void WritePicture(const testsupport::ProgramFolder& folder, QSize size, QColor colour) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    // setPixelColor replaces the pixel rather than blending, so the mark is opaque blue even on a
    // half-transparent fill. In a 100 by 80 picture it sits at (99, 79), which shows that the
    // picture is neither scaled nor shifted.
    picture.setPixelColor(size.width() - 1, size.height() - 1, Qt::blue);
    ASSERT_TRUE(QDir().mkpath(folder.FilePath(QStringLiteral("Program"))));
    ASSERT_TRUE(picture.save(folder.FilePath(QStringLiteral("Program/Intro.png"))));
  }

  testsupport::BoxRecorder boxes;
};

TEST_F(Splash, MissingProviderReportsTheErrorThenEndsTheProgram) {
  testsupport::ProgramFolder folder(false);
  frmLogo splash;
  int finished = 0;
  splash.onFinished = [&finished] { ++finished; };
  // With no pause, a hand-over started by mistake would fall within the 50 ms waited at the end.
  splash.pauseMs = 0;

  EXPECT_FALSE(splash.Start());

  // Asserted, not just expected, because the lines below index into the list. The order matters:
  // first the general error report, then the message naming the missing file.
  ASSERT_EQ(boxes.Count(), 2);
  const BoxRecord& report = boxes.Boxes().at(0);
  EXPECT_EQ(report.Icon(), vbCritical);
  EXPECT_EQ(report.title, QString());
  EXPECT_TRUE(report.prompt.startsWith(QStringLiteral("ErrNumber : "))) << report.prompt.toStdString();
  const BoxRecord& missing = boxes.Boxes().at(1);
  EXPECT_EQ(missing.prompt, kMissingProvider);
  EXPECT_EQ(missing.title, QStringLiteral("اخطار!"));
  EXPECT_EQ(missing.style, vbInformation + vbMsgBoxRight + vbMsgBoxRtlReading);

  const QString log = folder.ErrorLog();
  // One separator means that the failure was logged once.
  EXPECT_EQ(log.count(QStringLiteral("*----------------------------------------------*\r\n\"\r\n")), 1);
  EXPECT_TRUE(log.contains(QStringLiteral("\r\nRoutineName : LoadPrimary\r\nModule : MainModule  \r\n")));

  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(splash.Timer1->isActive());
  Spin(50);
  EXPECT_EQ(finished, 0);
}

TEST_F(Splash, GoodProviderHandsOverOnceAfterTheTimerAndThePause) {
  testsupport::ProgramFolder folder;
  // Has to be saved before Start, which takes the year's database name from it into gYearDatabase.
  platform::SaveSetting(QString::fromLatin1(platform::kAppName), QStringLiteral("Year"), QStringLiteral("Year"),
                        QStringLiteral("Year1403"));
  {
    // The fiscal year's catalogue exists: the first open makes it.
    db::Connection year;
    year.Open(MainModule::BuildConnectionString(
        MainModule::ReadProviderValues(MainModule::ProgramPath(QStringLiteral("Provider.txt")), 6), QStringLiteral("Year1403")));
    year.Close();
  }
  frmLogo splash;
  splash.pauseMs = 150;
  int finished = 0;
  bool closedFirst = false;
  QElapsedTimer sinceTick;
  // Stays -1 if the hand-over never comes, which cannot pass for a measured pause.
  qint64 pause = -1;
  splash.onFinished = [&] {
    ++finished;
    // Noted inside the callback: afterwards the window is hidden in either order, and the test
    // could not tell whether it closed before the hand-over.
    closedFirst = !splash.isVisible();
    pause = sinceTick.elapsed();
  };

  ASSERT_TRUE(splash.Start());
  EXPECT_EQ(boxes.Count(), 0);
  EXPECT_EQ(MainModule::gYearDatabase, QStringLiteral("Year1403"));
  EXPECT_FALSE(MainModule::gConnectionString.isEmpty());
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(splash.size(), QSize(frmLogo::kWidth, frmLogo::kHeight));
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(splash.testAttribute(Qt::WA_TranslucentBackground));

  ASSERT_TRUE(splash.Timer1->isActive());
  EXPECT_EQ(splash.Timer1->interval(), 1000);
  EXPECT_TRUE(splash.Timer1->isSingleShot());
  splash.Timer1->setInterval(0);  // restarts it: no need to wait the second here
  // Started before the event loop runs again, so the tick cannot have come yet and the time
  // measured covers the whole pause.
  sinceTick.start();

  ASSERT_TRUE(WaitFor([&] { return finished > 0; }));
  EXPECT_TRUE(closedFirst);
  EXPECT_GE(pause, 150);
  EXPECT_FALSE(splash.isVisible());
  Spin(50);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(boxes.Count(), 0);
}

struct PictureCase {
  const char* name;
  QSize size;                 // empty: no picture file
  QColor colour;
  QList<QPair<QPoint, QColor>> probes;  // pixels of the window's picture
};

TEST_F(Splash, PictureKeepsItsAlphaAndIsCutAtTheWindow) {
  // Alpha 128 is about half, so a window that flattened the picture onto a background would give
  // 255 here and fail.
  const QColor halfRed(255, 0, 0, 128);
  const QColor clear(0, 0, 0, 0);
  const PictureCase cases[] = {
      {"half-transparent, smaller than the window", QSize(100, 80), halfRed,
       {{QPoint(0, 0), halfRed}, {QPoint(98, 78), halfRed}, {QPoint(99, 79), Qt::blue},
        {QPoint(100, 10), clear}, {QPoint(563, 513), clear}}},
      {"opaque, larger than the window", QSize(800, 700), QColor(0, 128, 0),
       {{QPoint(0, 0), QColor(0, 128, 0)}, {QPoint(563, 513), QColor(0, 128, 0)}}},
      {"no picture", QSize(), QColor(), {{QPoint(0, 0), clear}, {QPoint(300, 250), clear}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the picture written for one is not found by the case that
    // expects none.
    testsupport::ProgramFolder folder;
    if (!c.size.isEmpty()) WritePicture(folder, c.size, c.colour);
    frmLogo splash;
    ASSERT_TRUE(splash.Start());

    const QImage picture = splash.Picture();
    ASSERT_EQ(picture.size(), QSize(frmLogo::kWidth, frmLogo::kHeight));
    for (const auto& [point, colour] : c.probes) {
      SCOPED_TRACE(QStringLiteral("%1,%2").arg(point.x()).arg(point.y()).toStdString());
      const QColor got = picture.pixelColor(point);
      EXPECT_EQ(got.alpha(), colour.alpha());
      // A fully transparent pixel has no visible colour, so only its alpha is compared. Elsewhere
      // a difference of 2 per channel is allowed for rounding when colours with alpha are
      // converted.
      if (colour.alpha() > 0) {
        EXPECT_NEAR(got.red(), colour.red(), 2);
        EXPECT_NEAR(got.green(), colour.green(), 2);
        EXPECT_NEAR(got.blue(), colour.blue(), 2);
      }
    }

    // What the window itself paints.
    const QImage shown = splash.grab().toImage();
    ASSERT_EQ(shown.size(), picture.size());
    for (const auto& [point, colour] : c.probes) EXPECT_EQ(shown.pixelColor(point).alpha(), colour.alpha());
    // Ends the case before the tick, as no hand-over is wanted here.
    splash.Timer1->stop();
  }
}

}  // namespace
