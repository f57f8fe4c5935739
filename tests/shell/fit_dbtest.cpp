// Every window the program registers, opened as the program opens it inside a
// maximised main window with the explorer bar shown, on a 1280×800 and on a 1024×768
// screen: its frame lies inside the main window's inner area (a modal window: inside
// the screen), and every control a user can work lies inside the part of the window
// that shows, or inside a scroll area's content where scrolling brings it into view.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDockWidget>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/Program.h"
#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "shell/MainCommands.h"
#include "shell/frmMain.h"
#include "support/TestSupport.h"

namespace {

// The two offscreen screens of this test, side by side. The platform reads them when
// the application starts, so this runs before main.
[[maybe_unused]] const bool kScreensConfigured = [] {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" DOVRIN_TEST_DATA_DIR "/screens_fit.json");
  return true;
}();

// Windows that other windows open with options of their own (Openers::ShowModal).
// Every other window opens with its class name alone, or as its menu command opens it.
const QHash<QString, QVariantMap>& OpenerOptions() {
  static const QHash<QString, QVariantMap> options{
      {QStringLiteral("frmSelectPrice"), {{QStringLiteral("Ean_Code"), QStringLiteral("6260100")}}},
  };
  return options;
}

// Windows whose layout is being reworked in another branch: what this test finds in
// them is printed, not counted. Take a window out of the list once it fits.
const QStringList& LayoutReworkedElsewhere() {
  static const QStringList names;
  return names;
}

bool IsControl(const QWidget* widget) {
  if (qobject_cast<const QScrollBar*>(widget)) return false;  // part of a scroll area
  return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
         qobject_cast<const QTabBar*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         qobject_cast<const QAbstractSlider*>(widget);
}

// A control inside another one: a spin box's or a combo's line edit, a table's corner
// button, a tab bar's arrows. The outer control is checked instead.
bool IsPartOfControl(const QWidget* widget, const QWidget* window) {
  for (const QWidget* parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget())
    if (IsControl(parent)) return true;
  return false;
}

QRect GlobalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

QString Describe(const QRect& r) {
  return QStringLiteral("(%1,%2 %3×%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString NameOf(const QWidget* widget) {
  if (!widget->objectName().isEmpty()) return widget->objectName();
  QString name = QString::fromLatin1(widget->metaObject()->className());
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) name += QStringLiteral(" \"") + button->text() + u'"';
  return name;
}

// Why the control cannot be brought into view, or empty when it can. The walk goes from
// the control up to the area the window shows in (clip, in global coordinates): every
// ancestor clips it, except that a scroll area's content may reach as far as the scroll
// area can scroll, and the scroll area's own viewport must show instead.
QString WhyUnreachable(const QWidget* control, const QWidget* window, const QRect& clip) {
  QRect wanted = GlobalRect(control);
  if (wanted.isEmpty()) return QStringLiteral("has no room %1").arg(Describe(wanted));
  for (const QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
    const auto* scroller = parent->parentWidget() ? qobject_cast<const QScrollArea*>(parent->parentWidget()->parentWidget()) : nullptr;
    if (scroller && scroller->widget() == parent) {
      // parent is a scroll area's content: scrolling brings any part of it into view,
      // in the directions the scroll area scrolls.
      QRect reach = GlobalRect(parent);
      const QRect view = GlobalRect(scroller->viewport());
      if (scroller->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
        reach.setLeft(std::max(reach.left(), view.left()));
        reach.setRight(std::min(reach.right(), view.right()));
      }
      if (scroller->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
        reach.setTop(std::max(reach.top(), view.top()));
        reach.setBottom(std::min(reach.bottom(), view.bottom()));
      }
      if (!reach.contains(wanted))
        return QStringLiteral("%1 lies beyond what %2 scrolls to %3").arg(Describe(wanted), NameOf(scroller), Describe(reach));
      wanted = view;
      parent = scroller->viewport();
      continue;
    }
    if (!GlobalRect(parent).contains(wanted))
      return QStringLiteral("%1 is cut off by %2 %3").arg(Describe(wanted), NameOf(parent), Describe(GlobalRect(parent)));
    if (parent == window) break;
  }
  if (!clip.contains(wanted)) return QStringLiteral("%1 lies outside %2").arg(Describe(wanted), Describe(clip));
  return {};
}

// Every visible, enabled control of the window that cannot be brought into view.
QStringList UnreachableControls(const QWidget* window, const QRect& clip) {
  QStringList failures;
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    if (!IsControl(widget) || !widget->isVisible() || !widget->isEnabled() || widget->window() != window->window())
      continue;
    if (IsPartOfControl(widget, window)) continue;
    const QString why = WhyUnreachable(widget, window, clip);
    if (!why.isEmpty()) failures << NameOf(widget) + QStringLiteral(": ") + why;
  }
  return failures;
}

// With DOVRIN_SCREENSHOT_DIR naming a folder, each window is saved there as it shows
// (an MDI child with the main window around it), to be looked at.
void SavePicture(QWidget* widget, const QString& className, const QString& screenName) {
  const QString folder = qEnvironmentVariable("DOVRIN_SCREENSHOT_DIR");
  if (!folder.isEmpty()) widget->grab().save(folder + u'/' + className + u'_' + screenName + QStringLiteral(".png"));
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class WindowFit : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    frmMain::SetProcessEnder([] {});
    font_ = QApplication::font();
    app::SetProgramFont(*qApp);
    app::RegisterAllWindows();
    // One goods level, so the level item that opens its value list is shown.
    ASSERT_TRUE(MainModule::OpenConnection());
    MainModule::gConnection->Execute(
        QStringLiteral("INSERT INTO Code_Parameters (TypeNo, Name, DigitQty, ParameterLevel) VALUES (501, 'L1', 2, 1)"));
    MainModule::CloseConnection();
  }

  void TearDown() override {
    for (const QString& name : WindowRegistry::RegisteredNames()) delete WindowRegistry::Existing(name);
    mainWindow_.reset();
    frmMain::SetProcessEnder({});
    QApplication::setFont(font_);
    DatabaseTest::TearDown();
  }

  // A maximised main window on the screen, with the explorer bar shown.
  frmMain* MainWindowOn(QScreen* screen) {
    for (const QString& name : WindowRegistry::RegisteredNames()) delete WindowRegistry::Existing(name);
    mainWindow_ = std::make_unique<frmMain>();
    mainWindow_->setScreen(screen);
    mainWindow_->move(screen->availableGeometry().center() - QPoint(200, 200));
    mainWindow_->SetStatusBarItem(QString());
    mainWindow_->SetMainLevelCaptions(5);
    mainWindow_->show();
    Settle();
    EXPECT_TRUE(mainWindow_->isMaximized());
    if (mainWindow_->frameGeometry() != screen->availableGeometry()) {
      // The offscreen platform maximises onto its first screen only: on the other one
      // the window is laid over the available area, as maximising there does.
      const QRect frame = mainWindow_->frameGeometry();
      const QRect client = mainWindow_->geometry();
      mainWindow_->showNormal();
      mainWindow_->setGeometry(screen->availableGeometry().adjusted(client.left() - frame.left(), client.top() - frame.top(),
                                                                    client.right() - frame.right(),
                                                                    client.bottom() - frame.bottom()));
      Settle();
    }
    QCursor::setPos(screen->geometry().center());
    Settle();
    QApplication::setActiveWindow(mainWindow_.get());
    return mainWindow_.get();
  }

  // The first menu command that opens the class, or empty.
  static QString CommandOpening(const QString& className, bool* modal) {
    for (const MainCommands::Command& command : MainCommands::Table()) {
      if (command.kind != MainCommands::Kind::Window || command.window.className != className) continue;
      *modal = command.window.modal;
      return command.item;
    }
    return {};
  }

  // Opens the window as the program does and hands it to check while it shows; a
  // modal window is checked inside its own event loop and closed afterwards.
  void OpenAndCheck(const QString& className, const std::function<void(QWidget*, bool modal)>& check) {
    bool modal = false;
    const QString item = CommandOpening(className, &modal);
    QWidget* probe = item.isEmpty() ? WindowRegistry::Instance(className) : nullptr;
    if (!item.isEmpty() ? !modal : !qobject_cast<QDialog*>(probe)) {
      if (item.isEmpty()) MainCommands::ShowModeless(probe, mainWindow_.get());
      else ASSERT_EQ(MainCommands::Execute(mainWindow_.get(), item), MainCommands::Result::Ran) << item.toStdString();
      Settle();
      QWidget* window = WindowRegistry::Existing(className);
      ASSERT_NE(window, nullptr) << className.toStdString();
      check(window, false);
      if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
      else window->close();
      Settle();
      return;
    }

    // Polled: the window may show only after boxes of its own set-up were answered.
    bool checked = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* window = WindowRegistry::Existing(className);
      if (!window || !window->isVisible() || QApplication::activeModalWidget() != window) return;
      poll.stop();
      Settle();
      checked = true;
      check(window, true);
      if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->done(QDialog::Rejected);
      else window->close();
    });
    poll.start();
    if (!item.isEmpty()) {
      EXPECT_EQ(MainCommands::Execute(mainWindow_.get(), item), MainCommands::Result::Ran) << item.toStdString();
    } else if (dynamic_cast<Openers::Dialog*>(probe)) {
      QWidget opener;
      Openers::ShowModal(className, &opener, OpenerOptions().value(className));
    } else {
      static_cast<QDialog*>(probe)->exec();
    }
    Settle();
    EXPECT_TRUE(checked) << className.toStdString() << " did not show";
  }

  std::unique_ptr<frmMain> mainWindow_;
  QFont font_;
};

TEST_F(WindowFit, EveryRegisteredWindowFitsAndEveryControlCanBeReached) {
  QList<QScreen*> screens = QGuiApplication::screens();
  std::sort(screens.begin(), screens.end(), [](QScreen* a, QScreen* b) { return a->size().width() > b->size().width(); });
  ASSERT_EQ(screens.size(), 2) << "the offscreen screens of this test were not set up";
  const QStringList names = WindowRegistry::RegisteredNames();
  ASSERT_GE(names.size(), 20);

  for (QScreen* screen : screens) {
    const QString screenName = QStringLiteral("%1×%2").arg(screen->size().width()).arg(screen->size().height());
    frmMain* mainWindow = MainWindowOn(screen);
    ASSERT_EQ(mainWindow->screen(), screen) << screenName.toStdString();
    ASSERT_EQ(mainWindow->frameGeometry(), screen->availableGeometry())
        << screenName.toStdString() << " main window " << Describe(mainWindow->frameGeometry()).toStdString();
    ASSERT_TRUE(mainWindow->RightBar()->isVisible());
    QWidget* viewport = mainWindow->MdiArea()->viewport();

    for (const QString& className : names) {
      SCOPED_TRACE((className + QStringLiteral(" on ") + screenName).toStdString());
      OpenAndCheck(className, [&](QWidget* window, bool modal) {
        QStringList problems;
        QRect clip;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
          clip = GlobalRect(viewport);
          if (!viewport->rect().contains(sub->geometry()))
            problems << QStringLiteral("frame %1 outside the inner area %2").arg(Describe(sub->geometry()), Describe(viewport->rect()));
        } else {
          if (!window->isWindow()) problems << QStringLiteral("shown neither in the inner area nor as a window");
          if (!modal && !qobject_cast<QDialog*>(window)) problems << QStringLiteral("a modeless window outside the inner area");
          clip = window->screen()->availableGeometry();
          if (!clip.contains(window->frameGeometry()))
            problems << QStringLiteral("frame %1 outside the screen %2").arg(Describe(window->frameGeometry()), Describe(clip));
        }
        problems << UnreachableControls(window, clip);
        SavePicture(window->isWindow() ? window : static_cast<QWidget*>(mainWindow), className, screenName);
        if (problems.isEmpty()) return;
        const std::string report = (className + QStringLiteral(" on ") + screenName + QStringLiteral(":\n  ") +
                                    problems.join(QStringLiteral("\n  "))).toStdString();
        if (LayoutReworkedElsewhere().contains(className)) std::printf("not counted: %s\n", report.c_str());
        else ADD_FAILURE() << report;
      });
    }
  }
}

}  // namespace
