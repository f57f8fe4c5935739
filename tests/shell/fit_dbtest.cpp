// Every window the program registers, opened as the program opens it (by each menu
// command that opens it, the edit windows by a row of their list, with Ctrl+Enter and
// with a double click, and the send and receipt windows also in their return mode) inside
// a main window laid over the screen as a maximised one under a window manager, with the
// explorer bar and the tool bar shown and with both hidden, on a 1280×800 and on a 1024×768 screen, over the demo shop after a day's trade: its
// frame lies inside the main window's inner area (a modal window: inside the screen),
// every control a user can work lies inside the part of the window that shows, or
// inside a scroll area's content where scrolling brings it into view; every grid or
// list it holds, but one on a page not shown or one the window hides until asked for,
// is shown, repaints and is a few rows high, and on 1280×800 (also maximised, and
// opened beside a maximised window) shows the first rows its window loaded; every
// masked box is the program's own and takes the digits typed after a click into it; and
// on 1280×800 no window shows a scroll bar of its own nor a button cut at its edge. Each
// tab of a window's tab bars and each page of its mode buttons, chosen with a click, is
// checked the same way. No grid or list (the lists of a day's trade, the branch's
// receipts and the transfer file's lines among them) scrolls sideways while its columns
// keep room their texts do not need, cuts its names while other columns keep such
// room, or shows a column with no heading that holds nothing; no window of the inner
// area scrolls its content in a direction in which its frame leaves room unused, also
// after a bar was shown or hidden. On 1024×768, with the explorer
// bar shown or hidden, the counter windows show every control, their totals and buttons
// among them, without scrolling, also when they were first opened with the bar in the
// other state.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTabBar>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/Program.h"
#include "branchreceive/TransferFile.h"
#include "branchsend/TransferFile.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/CodePage.h"
#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "shell/MainCommands.h"
#include "platform/Grid.h"
#include "platform/KeyboardRule.h"
#include "platform/MaskedBox.h"
#include "shell/frmMain.h"
#include "support/RegisteredWindowsTest.h"
#include "support/ShopState.h"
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
  // Windows whose layout another change is reworking (none now).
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

// The part of the widget a user can see: its rectangle cut by every ancestor's up to
// its window and by the area the window shows in (clip, global); a scroll area's
// content brings any part of itself into view, so the cutting stops there.
QRect ShownPart(const QWidget* widget, const QRect& clip) {
  QRect shown = GlobalRect(widget);
  for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
    shown &= GlobalRect(parent);
    const auto* scroller = parent->parentWidget() ? qobject_cast<const QScrollArea*>(parent->parentWidget()->parentWidget()) : nullptr;
    if (scroller && scroller->widget() == parent) return shown;
    if (parent->isWindow()) break;
  }
  return shown & clip;
}

// Hidden on purpose: hidden itself (a drop-down or a detail list the window shows when
// asked for) or on a page that is not shown (an ancestor below the window hidden).
bool HiddenOnPurpose(const QWidget* widget, const QWidget* window) {
  for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
    if (w->isHidden()) return true;
  return false;
}

// A grid's first row and column below and beside its headings; a list's first.
int FirstDataRow(const QAbstractItemView* view) {
  const auto* grid = qobject_cast<const platform::Grid*>(view);
  return grid ? grid->FixedRows() : 0;
}

int FirstShownColumn(const QAbstractItemView* view) {
  const auto* table = qobject_cast<const QTableView*>(view);
  const auto* grid = qobject_cast<const platform::Grid*>(view);
  const int columns = view->model()->columnCount();
  for (int c = grid ? grid->FixedCols() : 0; c < columns; ++c)
    if (!table || !table->isColumnHidden(c)) return c;
  return 0;
}

// Grids and lists a user cannot read: not shown (unless hidden on purpose), too low
// for a few rows, or (with showRows) not showing the first rows its window loaded in
// the part of it that shows.
QStringList UnreadableLists(const QWidget* window, const QRect& clip, bool showRows) {
  constexpr int kFewRows = 3;
  QStringList failures;
  for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
    if (view->window() != window->window() || IsPartOfControl(view, window) || !view->model()) continue;
    if (!view->isVisible()) {
      if (!HiddenOnPurpose(view, window)) failures << NameOf(view) + QStringLiteral(": not shown");
      continue;
    }
    if (!view->viewport()->updatesEnabled()) {
      failures << NameOf(view) + QStringLiteral(": never repaints");
      continue;
    }
    const int firstRow = FirstDataRow(view);
    const int rows = std::max(0, view->model()->rowCount() - firstRow);
    const int sample = std::min(firstRow, view->model()->rowCount() - 1);
    const int rowHeight = std::max(sample >= 0 ? view->sizeHintForRow(sample) : 0, view->fontMetrics().height());
    // A grid's heading rows take their part of the viewport.
    const int headings = firstRow > 0 && rows > 0 ? view->visualRect(view->model()->index(firstRow, FirstShownColumn(view))).top() : 0;
    const int room = view->viewport()->height() - std::max(0, headings);
    if (room < kFewRows * rowHeight) {
      failures << NameOf(view) + QStringLiteral(": room for %1 rows of %2 pixels %3")
                                     .arg(room / std::max(1, rowHeight))
                                     .arg(rowHeight)
                                     .arg(Describe(GlobalRect(view->viewport())));
      continue;
    }
    if (!showRows || rows == 0) continue;
    const QRect shown = ShownPart(view->viewport(), clip);
    const int column = FirstShownColumn(view);
    for (int r = firstRow; r < firstRow + std::min(rows, kFewRows); ++r) {
      const QRect cell = view->visualRect(view->model()->index(r, column));
      const QRect global(view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
      if (cell.isEmpty() || !shown.intersects(global)) {
        failures << NameOf(view) + QStringLiteral(": %1 rows loaded, row %2 at %3 does not show in %4")
                                       .arg(rows)
                                       .arg(r)
                                       .arg(Describe(global), Describe(shown));
        break;
      }
    }
  }
  return failures;
}

// Masked boxes that are not the program's own, or that lose digits typed after a
// click; each box gets its text back afterwards.
QStringList MaskedBoxFailures(QWidget* window) {
  QStringList failures;
  for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
    if (box->inputMask().isEmpty() || box->window() != window->window() || IsPartOfControl(box, window)) continue;
    if (!qobject_cast<platform::MaskedBox*>(box))
      failures << NameOf(box) + QStringLiteral(": a masked box that is not platform::MaskedBox");
    if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) continue;
    const QString before = box->text();
    box->clear();
    // A click near the far end of the empty box, where the cursor used to stay.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    QTest::keyClicks(box, QStringLiteral("1234"));
    QString digits = box->displayText();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (!digits.startsWith(QLatin1String("1234")))
      failures << NameOf(box) + QStringLiteral(": digits typed after a click show as \"%1\"").arg(box->displayText());
    box->setText(before);
  }
  return failures;
}

// Scroll bars the window shows for its own content: those of a scroll area that is
// not a list or a text box (a grid or a note scrolls its own rows).
QStringList ShownScrollBars(const QWidget* window) {
  QStringList failures;
  for (const QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
    if (area->window() != window->window() || !area->isVisible()) continue;
    if (qobject_cast<const QAbstractItemView*>(area) || qobject_cast<const QTextEdit*>(area) ||
        qobject_cast<const QPlainTextEdit*>(area) || qobject_cast<const QMdiArea*>(area))
      continue;
    for (const QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
      if (bar->isVisible())
        failures << NameOf(area) + QStringLiteral(": shows a %1 scroll bar (%2 more pixels)")
                                       .arg(bar->orientation() == Qt::Vertical ? QStringLiteral("vertical")
                                                                               : QStringLiteral("horizontal"))
                                       .arg(bar->maximum());
  }
  return failures;
}

// Why a visible control is not wholly in view as the window first shows, scrolling
// aside (empty when it is): every ancestor, scroll areas' viewports included, and the
// area the window shows in (clip, global) must hold it.
QString OutOfView(const QWidget* widget, const QWidget* window, const QRect& clip) {
  const QRect wanted = GlobalRect(widget);
  QRect shown = wanted & clip;
  for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
    shown &= GlobalRect(parent);
    if (parent == window || parent->isWindow()) break;
  }
  return shown == wanted ? QString() : QStringLiteral("%1 shows only %2").arg(Describe(wanted), Describe(shown));
}

QStringList ControlsOutOfView(const QWidget* window, const QRect& clip) {
  QStringList failures;
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    if (!IsControl(widget) || !widget->isVisible() || widget->window() != window->window()) continue;
    if (IsPartOfControl(widget, window)) continue;
    if (const QString why = OutOfView(widget, window, clip); !why.isEmpty()) failures << NameOf(widget) + QStringLiteral(": ") + why;
  }
  return failures;
}

// Buttons of the window that do not show whole as it stands, scrolling aside: a row
// of commands cut at the window's edge.
QStringList ButtonsCut(const QWidget* window, const QRect& clip) {
  // A button on a part of the window that scrolls on its own (a page of settings) is
  // brought into view by scrolling that part.
  const auto inScrollingPart = [window](const QWidget* button) {
    for (const QWidget* w = button->parentWidget(); w && w != window; w = w->parentWidget())
      if (const auto* area = qobject_cast<const QScrollArea*>(w); area && area->parentWidget() != window) return true;
    return false;
  };
  QStringList failures;
  for (const QPushButton* button : window->findChildren<QPushButton*>()) {
    if (!button->isVisible() || button->window() != window->window() || IsPartOfControl(button, window) ||
        inScrollingPart(button))
      continue;
    if (const QString why = OutOfView(button, window, clip); !why.isEmpty())
      failures << NameOf(button) + QStringLiteral(" is cut: ") + why;
  }
  return failures;
}

// A window of the inner area that scrolls its own content in a direction in which its
// frame leaves part of the area unused: it could show more instead.
QStringList ScrollsWithRoomUnused(const QWidget* window, const QWidget* areaViewport) {
  const auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget());
  if (!sub || sub->isMaximized()) return {};
  const QSize room = areaViewport->size();
  QStringList failures;
  for (const QString& bar : ShownScrollBars(window)) {
    const bool vertical = bar.contains(QLatin1String("vertical"));
    if (vertical ? sub->height() < room.height() : sub->width() < room.width())
      failures << bar + QStringLiteral(" in a frame %1 smaller than the inner area %2").arg(Describe(sub->geometry()), Describe(areaViewport->rect()));
  }
  return failures;
}

// The pages of a window besides the one it opens on: each tab of its tab bars and each
// page its mode buttons (cmdMode1, cmdMode2, ...) choose, chosen with a click as staff
// choose them; back to the first page afterwards.
struct Page {
  QString name;
  QString picture;  // the part of a picture's file name that tells the page
  std::function<void()> choose;
};
QList<Page> OtherPages(QWidget* window) {
  QList<Page> pages;
  for (QTabBar* bar : window->findChildren<QTabBar*>()) {
    if (!bar->isVisible() || bar->window() != window->window()) continue;
    const int first = bar->currentIndex();
    const QPointer<QTabBar> guarded(bar);
    const auto click = [guarded](int index) {
      if (guarded && guarded->isVisible()) QTest::mouseClick(guarded, Qt::LeftButton, {}, guarded->tabRect(index).center());
    };
    for (int index = 0; index < bar->count(); ++index)
      if (index != first)
        pages << Page{NameOf(bar) + QStringLiteral(" tab \"") + bar->tabText(index).simplified() + u'"',
                      NameOf(bar) + QString::number(index + 1), [click, index] { click(index); }};
    if (!pages.isEmpty()) pages << Page{QString(), QString(), [click, first] { click(first); }};
  }
  static const QRegularExpression kModeName(QStringLiteral("^cmdMode\\d+$"));
  QList<QPointer<QAbstractButton>> modes;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (kModeName.match(button->objectName()).hasMatch() && button->isVisible() && button->isEnabled() &&
        button->window() == window->window())
      modes << button;
  std::sort(modes.begin(), modes.end(), [](const auto& a, const auto& b) { return a->objectName() < b->objectName(); });
  for (qsizetype i = 1; i < modes.size(); ++i) {
    const QPointer<QAbstractButton> button = modes[i];
    pages << Page{NameOf(button) + QStringLiteral(" \"") + button->text() + u'"', NameOf(button), [button] {
                    if (button && button->isVisible()) QTest::mouseClick(button, Qt::LeftButton);
                  }};
  }
  if (modes.size() > 1) {
    const QPointer<QAbstractButton> first = modes.first();
    pages << Page{QString(), QString(), [first] {
                    if (first && first->isVisible()) QTest::mouseClick(first, Qt::LeftButton);
                  }};
  }
  return pages;
}

// The width a column's heading and the texts of its rows need, at least that of a few
// digits (the rows below the view may number more).
int TextsWidth(const QTableView* view, int col) {
  int needed = std::max(static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(col),
                        view->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
  if (const auto* grid = qobject_cast<const platform::Grid*>(view)) needed = std::max(needed, grid->NeededColWidth(col));
  else needed = std::max(needed, view->horizontalHeader()->sectionSizeHint(col));
  return needed;
}

// Whether any row of the column shows something: a text, a picture or a tick box.
bool ColumnHoldsAnything(const QTableView* view, int col) {
  const QAbstractItemModel* model = view->model();
  for (int row = FirstDataRow(view); row < model->rowCount(); ++row) {
    const QModelIndex index = model->index(row, col);
    if (!index.data(Qt::DisplayRole).toString().isEmpty() || !index.data(Qt::DecorationRole).isNull() ||
        !index.data(Qt::CheckStateRole).isNull())
      return true;
  }
  return false;
}

// Grids that scroll sideways while their columns keep room their texts do not need
// (the column of names that takes the room left, or the others together), that cut
// their names while other columns keep such room, or whose names are cut to a sliver
// although the grid scrolls all the same; and columns that hold nothing and have no
// heading, which only take room.
QStringList SidewaysWithRoomToSpare(const QWidget* window) {
  QStringList failures;
  for (const QTableView* view : window->findChildren<QTableView*>()) {
    if (!view->isVisible() || view->window() != window->window() || !view->model() || IsPartOfControl(view, window)) continue;
    const auto* grid = qobject_cast<const platform::Grid*>(view);
    const int stretch = platform::StretchColumnOf(view);
    // Rows of data: a grid's empty row waiting for its first fill counts for none.
    int rows = 0;
    for (int col = grid ? grid->FixedCols() : 0; col < view->model()->columnCount() && rows == 0; ++col)
      if (ColumnHoldsAnything(view, col)) rows = view->model()->rowCount() - FirstDataRow(view);
    const bool sideways = view->horizontalScrollBar()->isVisible();
    int spare = 0;  // the room the columns keep beyond their texts
    int cut = 0;    // what the column of names lacks of its texts' width
    for (int col = 0; col < view->model()->columnCount(); ++col) {
      if (view->isColumnHidden(col) || view->columnWidth(col) == 0) continue;
      const QString heading = grid ? (grid->FixedRows() > 0 ? grid->TextMatrix(0, col) : QString())
                                   : view->model()->headerData(col, Qt::Horizontal).toString();
      if (rows > 0 && heading.trimmed().isEmpty() && !(grid && col < grid->FixedCols()) &&
          !ColumnHoldsAnything(view, col))
        failures << NameOf(view) + QStringLiteral(": column %1 has no heading and holds nothing, %2 pixels wide")
                                       .arg(col)
                                       .arg(view->columnWidth(col));
      if (rows <= 0) continue;
      const int needed = TextsWidth(view, col);
      const int width = view->columnWidth(col);
      if (col != stretch && width > needed) spare += width - needed;
      if (col == stretch && width < needed) cut = needed - width;
      if (!sideways) continue;
      if (col == stretch && width > needed)
        failures << NameOf(view) + QStringLiteral(": scrolls sideways while column %1 is %2 pixels wide and its texts need %3")
                                       .arg(col)
                                       .arg(width)
                                       .arg(needed);
      if (col == stretch && width < needed && width < view->viewport()->width() / 3)
        failures << NameOf(view) + QStringLiteral(": scrolls sideways while column %1 of names is cut to %2 pixels, its texts need %3")
                                       .arg(col)
                                       .arg(width)
                                       .arg(needed);
    }
    // Names cut while other columns keep room their texts do not need.
    if (rows > 0 && cut > 0 && spare >= cut)
      failures << NameOf(view) + QStringLiteral(": its names lack %1 pixels while its other columns keep %2 pixels their texts do not need")
                                     .arg(cut)
                                     .arg(spare);
    // Every column could show whole if each kept only the room its texts need.
    if (sideways && rows > 0 && spare >= view->horizontalScrollBar()->maximum())
      failures << NameOf(view) + QStringLiteral(": scrolls sideways by %1 pixels while its columns keep %2 pixels their texts do not need")
                                     .arg(view->horizontalScrollBar()->maximum())
                                     .arg(spare);
  }
  return failures;
}

// Frames of the area that show without the window they were made for.
QStringList EmptyFrames(const QMdiArea* area) {
  QStringList failures;
  for (const QMdiSubWindow* sub : area->subWindowList())
    if (sub->isVisible() && (!sub->widget() || sub->widget()->isHidden()))
      failures << QStringLiteral("an empty frame \"%1\"").arg(sub->windowTitle());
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

// The offscreen screen of this size, nullptr when there is none.
QScreen* ScreenSized(const QSize& size) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->size() == size) return screen;
  return nullptr;
}

class WindowFit : public testsupport::RegisteredWindowsTest {
 protected:
  void SetUp() override {
    RegisteredWindowsTest::SetUp();
    testsupport::SeedDemoShopWithADay();
    // One goods level, so the level item that opens its value list is shown.
    ASSERT_TRUE(MainModule::OpenConnection());
    MainModule::gConnection->Execute(
        QStringLiteral("INSERT INTO Code_Parameters (TypeNo, Name, DigitQty, ParameterLevel) VALUES (501, 'L1', 2, 1)"));
    // The opening purchase still open to changes, so its row opens the edit window.
    MainModule::gConnection->Execute(QStringLiteral("UPDATE Whs_QTYDocH SET IsUpdatable = 1 WHERE TransType = 1"));
    // The day's send as the branch gets it: the centre's transfer file, for this
    // station's branch code, listed by the window that reads it and imported once, so the
    // branch's list of receipts has rows.
    db::Connection& cn = *MainModule::gConnection;
    const qint64 send = cn.Scalar(QStringLiteral("SELECT MIN(Code) FROM Whs_QTYDocHInternal WHERE TransType = 2")).toLongLong();
    QString text;
    for (const QString& line : branchsend::TransferLines(cn, send)) {
      QStringList fields = line.split(u',');
      fields[3] = QString::number(mduPublicMethod::GetBranchCode());
      text += fields.join(u',') + QStringLiteral("\r\n");
    }
    transferPath_ = folder->FilePath(QStringLiteral("RptFactors.txt"));
    QFile out(transferPath_);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(platform::ToCodePage(text, platform::TransferCodePage()));
    out.close();
    branchreceive::TransferFile file;
    ASSERT_TRUE(branchreceive::TransferFileReader::Parse(text, file).Ok());
    branchreceive::EnsureCentreRow(cn);
    branchreceive::ImportContext context;
    context.centreId = branchreceive::CentreId(cn);
    int failed = -1;
    branchreceive::ImportFile(cn, file, {branchreceive::InvoiceChoice::Import}, context, [](int) {}, failed);
    MainModule::CloseConnection();
  }

  // Lists a window fills only when asked: the transfer file's invoices and the lines of
  // the first one, in the window that reads the file.
  void FillLists(QWidget* window) const {
    if (window->objectName() != QLatin1String("frmReceiveFactor")) return;
    auto* path = window->findChild<QLineEdit*>(QStringLiteral("txtBrowse"));
    auto* check = window->findChild<QPushButton*>(QStringLiteral("cmdOk"));
    auto* invoices = window->findChild<platform::Grid*>(QStringLiteral("HGrid"));
    ASSERT_TRUE(path && check && invoices);
    path->setText(transferPath_);
    QTest::mouseClick(check, Qt::LeftButton);
    Settle();
    ASSERT_GT(invoices->Rows(), 1);
    QTest::mouseClick(invoices->viewport(), Qt::LeftButton, {}, invoices->visualRect(invoices->model()->index(1, 1)).center());
    Settle();
  }

  QString transferPath_;

  // Under a window manager a maximised window keeps its title bar (openbox's is 21
  // pixels high); the offscreen platform draws none. The main window's client area is
  // therefore the screen's available area less such a bar, as on a real screen.
  static QRect ClientArea(const QScreen* screen) {
    constexpr int kTitleBar = 21;
    return screen->availableGeometry().adjusted(0, kTitleBar, 0, 0);
  }

  // The main window laid over the screen as a maximised one stands there, with the
  // explorer bar shown.
  frmMain* MainWindowOn(QScreen* screen) {
    DeleteWindows();
    main_ = std::make_unique<frmMain>();
    main_->setScreen(screen);
    main_->move(screen->availableGeometry().center() - QPoint(200, 200));
    main_->SetStatusBarItem(QString());
    main_->SetMainLevelCaptions(5);
    main_->show();
    Settle();
    // The offscreen platform maximises onto its first screen only, and without a title
    // bar: the window is laid over the client area a maximised window has.
    const QRect frame = main_->frameGeometry();
    const QRect client = main_->geometry();
    main_->showNormal();
    main_->setGeometry(ClientArea(screen).adjusted(client.left() - frame.left(), 0, client.right() - frame.right(),
                                                   client.bottom() - frame.bottom()));
    Settle();
    QCursor::setPos(screen->geometry().center());
    Settle();
    QApplication::setActiveWindow(main_.get());
    return main_.get();
  }

  // The menu commands that open the class, each with other members (of the level
  // items only the first); one empty item when no command opens it.
  static QStringList CommandsOpening(const QString& className) {
    QStringList items;
    QList<QList<MainCommands::Member>> seen;
    bool level = false;
    for (const MainCommands::Command& command : MainCommands::Table()) {
      if (command.kind != MainCommands::Kind::Window || command.window.className != className) continue;
      if (command.window.level > 0 && level) continue;
      level = level || command.window.level > 0;
      const bool repeated = std::any_of(seen.begin(), seen.end(), [&](const QList<MainCommands::Member>& members) {
        if (members.size() != command.window.members.size()) return false;
        for (qsizetype i = 0; i < members.size(); ++i)
          if (members[i].name != command.window.members[i].name || members[i].value != command.window.members[i].value)
            return false;
        return true;
      });
      if (repeated) continue;
      seen.append(command.window.members);
      items << command.item;
    }
    if (items.isEmpty()) items << QString();
    return items;
  }

  static bool IsModalCommand(const QString& item) {
    const MainCommands::Command* command = MainCommands::Find(item);
    return command && command->window.modal;
  }

  // A timer that, once the class's window is the active modal window, hands it to check
  // (checked is set) and closes it: started, for the time a modal window may be up.
  std::unique_ptr<QTimer> CheckWhenModal(const QString& className, const std::function<void(QWidget*, bool modal)>& check,
                                         bool& checked) {
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(5);
    QTimer* timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, [className, &check, &checked, timer] {
      QWidget* window = WindowRegistry::Existing(className);
      if (!window || !window->isVisible() || QApplication::activeModalWidget() != window) return;
      timer->stop();
      Settle();
      checked = true;
      check(window, true);
      if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->done(QDialog::Rejected);
      else window->close();
    });
    poll->start();
    return poll;
  }

  // Opens the window as the menu command (empty: the window alone) opens it and hands
  // it to check while it shows; a modal window is checked inside its own event loop
  // and closed afterwards.
  // With besideMaximised, a window of the inner area opens while another one there is
  // maximised, so it opens maximised too (a modal window is not opened then).
  void OpenAndCheck(const QString& className, const QString& item,
                    const std::function<void(QWidget*, bool modal)>& check, bool besideMaximised = false) {
    const bool modal = !item.isEmpty() && IsModalCommand(item);
    QWidget* probe = item.isEmpty() ? WindowRegistry::Instance(className) : nullptr;
    if (!item.isEmpty() ? !modal : !qobject_cast<QDialog*>(probe)) {
      QPointer<QMdiSubWindow> other;
      if (besideMaximised) {
        other = main_->MdiArea()->addSubWindow(new QWidget);
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->showMaximized();
        Settle();
      }
      if (item.isEmpty()) MainCommands::ShowModeless(probe, main_.get());
      else ASSERT_EQ(MainCommands::Execute(main_.get(), item), MainCommands::Result::Ran) << item.toStdString();
      Settle();
      QWidget* window = WindowRegistry::Existing(className);
      ASSERT_NE(window, nullptr) << className.toStdString();
      check(window, false);
      if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        sub->showNormal();
        sub->close();
      } else {
        window->close();
      }
      if (other) {
        other->showNormal();
        other->close();
      }
      Settle();
      return;
    }
    if (besideMaximised) return;

    // Polled: the window may show only after boxes of its own set-up were answered.
    bool checked = false;
    const auto poll = CheckWhenModal(className, check, checked);
    if (!item.isEmpty()) {
      EXPECT_EQ(MainCommands::Execute(main_.get(), item), MainCommands::Result::Ran) << item.toStdString();
    } else if (dynamic_cast<Openers::Dialog*>(probe)) {
      QWidget opener;
      Openers::ShowModal(className, &opener, OpenerOptions().value(className));
    } else {
      static_cast<QDialog*>(probe)->exec();
    }
    Settle();
    EXPECT_TRUE(checked) << className.toStdString() << " did not show";
  }

  // Windows with a mode chosen in the window that shows more controls (the return of a
  // send or receipt): the window and the button that chooses it.
  static const QList<std::pair<const char*, const char*>>& ModeButtons() {
    static const QList<std::pair<const char*, const char*>> buttons{
        {"frmSaleInter", "rdoType1"},
        {"frmBuyInter", "rdoType2(1)"},
    };
    return buttons;
  }

  // A way into an edit window: a row of the list its menu command opens, taken with
  // Ctrl+Enter or a double click.
  struct RowOpener {
    const char* listItem;
    const char* className;
  };
  static const QList<RowOpener>& RowOpeners() {
    static const QList<RowOpener> openers{
        {"mnuBuyList", "frmBuyUpdate"},
        {"mnuSaleList", "frmSaleUpdate"},
        {"mnuCenterFactorList", "frmSaleInterUpdate"},
    };
    return openers;
  }

  // Opens the list, takes its first document row by the key or a double click, and hands
  // the window that row opens to check while it shows (a modal one inside its own loop);
  // closes both afterwards.
  void OpenByRowAndCheck(const RowOpener& opener, bool doubleClick,
                         const std::function<void(QWidget*, bool modal)>& check) {
    const QString listItem = QString::fromLatin1(opener.listItem);
    const QString className = QString::fromLatin1(opener.className);
    ASSERT_EQ(MainCommands::Execute(main_.get(), listItem), MainCommands::Result::Ran) << opener.listItem;
    Settle();
    const MainCommands::Command* command = MainCommands::Find(listItem);
    ASSERT_NE(command, nullptr);
    QWidget* list = WindowRegistry::Existing(command->window.className);
    ASSERT_NE(list, nullptr) << opener.listItem;
    platform::Grid* grid = nullptr;
    for (platform::Grid* candidate : list->findChildren<platform::Grid*>())
      if (!grid && candidate->isVisible() && candidate->rowCount() > candidate->FixedRows()) grid = candidate;
    ASSERT_NE(grid, nullptr) << opener.listItem << " lists no document";
    const int row = grid->FixedRows();
    const int column = FirstShownColumn(grid);
    grid->setCurrentCell(row, column);
    grid->setFocus(Qt::OtherFocusReason);
    Settle();

    bool checked = false;
    const auto poll = CheckWhenModal(className, check, checked);
    if (doubleClick) {
      const QPoint cell = grid->visualRect(grid->model()->index(row, column)).center();
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    } else {
      QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    }
    Settle();
    poll->stop();
    QWidget* window = WindowRegistry::Existing(className);
    if (!checked) {
      ASSERT_TRUE(window && window->isVisible()) << className.toStdString() << " did not show";
      check(window, false);
    }
    for (QWidget* opened : {window, list}) {
      if (!opened) continue;
      if (auto* sub = qobject_cast<QMdiSubWindow*>(opened->parentWidget())) {
        sub->showNormal();
        sub->close();
      } else {
        opened->close();
      }
      Settle();
    }
  }

  // What does not fit in the window as it shows: its frame, its controls, its grids and
  // lists, its own scroll bars and its masked boxes (the full check on the larger screen).
  QStringList FitProblems(QWidget* window, bool modal, bool mainScreen, const QString& picture,
                          const QString& screenName) {
    FillLists(window);
    QWidget* viewport = main_->MdiArea()->viewport();
    QStringList problems;
    QRect clip;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
      clip = GlobalRect(viewport);
      if (!viewport->rect().contains(sub->geometry()))
        problems << QStringLiteral("frame %1 outside the inner area %2").arg(Describe(sub->geometry()), Describe(viewport->rect()));
      // A grid whose columns do not show whole while the window leaves room unused.
      const QSize room = viewport->size();
      for (const QTableView* grid : window->findChildren<QTableView*>()) {
        if (!grid->isVisible() || grid->window() != window->window()) continue;
        const bool sideways = grid->horizontalScrollBar()->isVisible() && sub->width() < room.width();
        const bool downwards = grid->verticalScrollBar()->isVisible() && sub->height() < room.height();
        if (sideways || downwards)
          problems << NameOf(grid) + QStringLiteral(": scrolls %1 in a frame %2 smaller than the inner area %3")
                                         .arg(sideways ? QStringLiteral("sideways") : QStringLiteral("downwards"),
                                              Describe(sub->geometry()), Describe(viewport->rect()));
      }
    } else {
      if (!window->isWindow()) problems << QStringLiteral("shown neither in the inner area nor as a window");
      if (!modal && !qobject_cast<QDialog*>(window)) problems << QStringLiteral("a modeless window outside the inner area");
      clip = window->screen()->availableGeometry();
      if (!clip.contains(window->frameGeometry()))
        problems << QStringLiteral("frame %1 outside the screen %2").arg(Describe(window->frameGeometry()), Describe(clip));
    }
    problems << UnreachableControls(window, clip);
    problems << SidewaysWithRoomToSpare(window);
    // A dialog's way out shows without scrolling.
    if (const QPushButton* cancel = platform::CancelButtonOf(qobject_cast<QDialog*>(window)); cancel && cancel->isVisible())
      if (const QString why = OutOfView(cancel, window, clip); !why.isEmpty())
        problems << NameOf(cancel) + QStringLiteral(" (the way out): ") + why;
    problems << UnreadableLists(window, clip, mainScreen);
    if (mainScreen) problems << ShownScrollBars(window) << ButtonsCut(window, clip);
    problems << ScrollsWithRoomUnused(window, viewport);
    QWidget* shown = window->isWindow() ? window : static_cast<QWidget*>(main_.get());
    SavePicture(shown, picture, screenName);
    // Each other page, as staff choose it: the same checks (the first rows of a list
    // that page loads aside).
    for (const Page& page : OtherPages(window)) {
      page.choose();
      Settle();
      if (page.name.isEmpty()) continue;  // back on the first page
      QStringList found = UnreachableControls(window, clip);
      found << SidewaysWithRoomToSpare(window) << UnreadableLists(window, clip, false);
      if (mainScreen) found << ShownScrollBars(window) << ButtonsCut(window, clip);
      found << ScrollsWithRoomUnused(window, viewport);
      SavePicture(shown, picture + u'_' + page.picture, screenName);
      for (const QString& problem : found) problems << QStringLiteral("on ") + page.name + QStringLiteral(": ") + problem;
    }
    problems << MaskedBoxFailures(window);
    // Maximised in the inner area, as staff often keep a list.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && mainScreen) {
      sub->showMaximized();
      Settle();
      for (const QString& problem : UnreadableLists(window, clip, true))
        problems << QStringLiteral("maximised: ") + problem;
      sub->showNormal();
      Settle();
    }
    return problems;
  }

  // A counter window on the smaller screen: every control, the totals and the buttons
  // among them, shows without scrolling, the lines grid taking the height that is left.
  QStringList CounterProblems(QWidget* window) {
    QWidget* viewport = main_->MdiArea()->viewport();
    if (!qobject_cast<QMdiSubWindow*>(window->parentWidget())) return {QStringLiteral("not in the inner area")};
    QStringList problems = ControlsOutOfView(window, GlobalRect(viewport));
    problems << ShownScrollBars(window);
    problems << UnreadableLists(window, GlobalRect(viewport), true);
    return problems;
  }

  static void Report(const QString& where, const QString& className, const QStringList& problems) {
    if (problems.isEmpty()) return;
    const std::string report = (where + QStringLiteral(":\n  ") + problems.join(QStringLiteral("\n  "))).toStdString();
    if (LayoutReworkedElsewhere().contains(className)) std::printf("not counted: %s\n", report.c_str());
    else ADD_FAILURE() << report;
  }
};

TEST_F(WindowFit, EveryRegisteredWindowFitsAndEveryControlCanBeReached) {
  QList<QScreen*> screens = QGuiApplication::screens();
  std::sort(screens.begin(), screens.end(), [](QScreen* a, QScreen* b) { return a->size().width() > b->size().width(); });
  ASSERT_EQ(screens.size(), 2) << "the offscreen screens of this test were not set up";
  const QStringList names = WindowRegistry::RegisteredNames();
  ASSERT_GE(names.size(), 20);

  for (QScreen* screen : screens)
  for (const bool barsShown : {true, false}) {
    const QString screenName = QStringLiteral("%1×%2%3")
                                   .arg(screen->size().width())
                                   .arg(screen->size().height())
                                   .arg(barsShown ? QString() : QStringLiteral(" without the bars"));
    frmMain* mainWindow = MainWindowOn(screen);
    ASSERT_EQ(mainWindow->screen(), screen) << screenName.toStdString();
    ASSERT_TRUE(screen->availableGeometry().contains(mainWindow->frameGeometry()) &&
                mainWindow->geometry().top() == ClientArea(screen).top())
        << screenName.toStdString() << " main window " << Describe(mainWindow->geometry()).toStdString();
    ASSERT_TRUE(mainWindow->RightBar()->isVisible());
    // The explorer bar and the tool bar shown, then both hidden.
    mainWindow->RightBar()->setVisible(barsShown);
    mainWindow->TopBar()->setVisible(barsShown);
    Settle();
    QWidget* viewport = mainWindow->MdiArea()->viewport();

    const bool mainScreen = screen == screens.first();
    for (const QString& className : names) {
      for (const QString& item : CommandsOpening(className)) {
        const QString opened = item.isEmpty() ? className : className + QStringLiteral(" (") + item + u')';
        SCOPED_TRACE((opened + QStringLiteral(" on ") + screenName).toStdString());
        OpenAndCheck(className, item, [&](QWidget* window, bool modal) {
          Report(opened + QStringLiteral(" on ") + screenName, className,
                 FitProblems(window, modal, mainScreen, item.isEmpty() ? className : className + u'_' + item, screenName));
        });
        // Its other mode, chosen in the window.
        for (const auto& [modal, button] : ModeButtons()) {
          if (className != QLatin1String(modal)) continue;
          OpenAndCheck(className, item, [&](QWidget* window, bool isModal) {
            auto* choice = window->findChild<QAbstractButton*>(QLatin1String(button));
            ASSERT_NE(choice, nullptr) << button;
            QTest::mouseClick(choice, Qt::LeftButton);
            Settle();
            Report(opened + QStringLiteral(" after ") + QLatin1String(button) + QStringLiteral(" on ") + screenName, className,
                   FitProblems(window, isModal, mainScreen, className + u'_' + QLatin1String(button), screenName));
          });
        }
        if (!mainScreen) continue;
        // Opened while another window of the inner area is maximised.
        OpenAndCheck(
            className, item,
            [&](QWidget* window, bool) {
              if (!qobject_cast<QMdiSubWindow*>(window->parentWidget())) return;
              Report(opened + QStringLiteral(" opened maximised"), className,
                     UnreadableLists(window, GlobalRect(viewport), true));
            },
            true);
      }
    }
    // The edit windows, opened by a row of their list.
    for (const RowOpener& opener : RowOpeners()) {
      for (const bool doubleClick : {false, true}) {
        const QString className = QString::fromLatin1(opener.className);
        const QString opened = className + QStringLiteral(" (") + QLatin1String(opener.listItem) +
                               (doubleClick ? QStringLiteral(", a row double-clicked)") : QStringLiteral(", Ctrl+Enter on a row)"));
        SCOPED_TRACE((opened + QStringLiteral(" on ") + screenName).toStdString());
        OpenByRowAndCheck(opener, doubleClick, [&](QWidget* window, bool modal) {
          Report(opened + QStringLiteral(" on ") + screenName, className,
                 FitProblems(window, modal, mainScreen, className + u'_' + QLatin1String(opener.listItem), screenName));
        });
      }
    }
  }
}

// The counter windows on the smaller screen, with the explorer bar shown and hidden:
// every control, the totals and the buttons among them, shows without scrolling, the
// lines grid taking the height that is left.
TEST_F(WindowFit, CounterWindowsShowTotalsAndButtonsWithoutScrollingOnTheSmallerScreen) {
  QScreen* small = ScreenSized(QSize(1024, 768));
  ASSERT_NE(small, nullptr) << "the offscreen screens of this test were not set up";
  for (const bool barShown : {true, false}) {
    frmMain* mainWindow = MainWindowOn(small);
    mainWindow->RightBar()->setVisible(barShown);
    Settle();
    for (const char* name : {"frmSale", "frmBuy", "frmSaleInter", "frmBuyInter", "frmCustomerSelector", "frmOrders"}) {
      const QString className = QString::fromLatin1(name);
      const QString item = CommandsOpening(className).first();
      const QString where = className + (barShown ? QStringLiteral(" beside the explorer bar") : QStringLiteral(" without the explorer bar"));
      SCOPED_TRACE(where.toStdString());
      OpenAndCheck(className, item, [&](QWidget* window, bool) {
        SavePicture(mainWindow, className + (barShown ? QStringLiteral("_bar") : QStringLiteral("_nobar")), QStringLiteral("1024×768"));
        Report(where, QString(), CounterProblems(window));
      });
    }
    // The send and the receipt in their return mode.
    for (const auto& [name, button] : ModeButtons()) {
      const QString className = QString::fromLatin1(name);
      const QString where = className + QStringLiteral(" after ") + QLatin1String(button) +
                            (barShown ? QStringLiteral(" beside the explorer bar") : QStringLiteral(" without the explorer bar"));
      SCOPED_TRACE(where.toStdString());
      OpenAndCheck(className, CommandsOpening(className).first(), [&](QWidget* window, bool) {
        auto* choice = window->findChild<QAbstractButton*>(QLatin1String(button));
        ASSERT_NE(choice, nullptr) << button;
        QTest::mouseClick(choice, Qt::LeftButton);
        Settle();
        SavePicture(mainWindow, className + (barShown ? QStringLiteral("_return_bar") : QStringLiteral("_return_nobar")),
                    QStringLiteral("1024×768"));
        Report(where, QString(), CounterProblems(window));
      });
    }
    const RowOpener edit = RowOpeners().first();
    SCOPED_TRACE(barShown ? "frmBuyUpdate beside the explorer bar" : "frmBuyUpdate without the explorer bar");
    OpenByRowAndCheck(edit, false, [&](QWidget* window, bool) {
      Report(QLatin1String(edit.className) + (barShown ? QStringLiteral(" beside the explorer bar") : QStringLiteral(" without the explorer bar")),
             QString(), CounterProblems(window));
    });
  }
}

// A counter window opened once with the explorer bar in one state, closed, and opened
// again after the bar was shown or hidden fits the room it has then: windows that keep
// their sub-window between showings as well as those that get a new one.
TEST_F(WindowFit, CounterWindowsFitAgainAfterTheExplorerBarChanged) {
  QScreen* small = ScreenSized(QSize(1024, 768));
  ASSERT_NE(small, nullptr) << "the offscreen screens of this test were not set up";
  for (const bool firstShown : {false, true}) {
    frmMain* mainWindow = MainWindowOn(small);
    for (const char* name : {"frmSale", "frmBuy", "frmSaleInter", "frmBuyInter", "frmBuyUpdate"}) {
      const QString className = QString::fromLatin1(name);
      const bool byRow = className == QLatin1String(RowOpeners().first().className);
      const QString item = byRow ? QString() : CommandsOpening(className).first();
      const QString where = className + (firstShown ? QStringLiteral(" after the explorer bar was hidden")
                                                    : QStringLiteral(" after the explorer bar was shown"));
      SCOPED_TRACE(where.toStdString());
      const auto open = [&](const std::function<void(QWidget*, bool)>& check) {
        if (byRow) OpenByRowAndCheck(RowOpeners().first(), false, check);
        else OpenAndCheck(className, item, check);
      };
      mainWindow->RightBar()->setVisible(firstShown);
      Settle();
      open([](QWidget*, bool) {});
      mainWindow->RightBar()->setVisible(!firstShown);
      Settle();
      open([&](QWidget* window, bool) {
        SavePicture(mainWindow, className + (firstShown ? QStringLiteral("_barHidden") : QStringLiteral("_barShown")),
                    QStringLiteral("1024×768"));
        QStringList problems = CounterProblems(window);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
            sub && !sub->isMaximized() && sub->geometry() != mainWindow->MdiArea()->viewport()->rect())
          problems << QStringLiteral("frame %1 does not take the inner area %2")
                          .arg(Describe(sub->geometry()), Describe(mainWindow->MdiArea()->viewport()->rect()));
        Report(where, QString(), problems);
      });
    }
  }
}

// Every window of the inner area, opened by each menu command over another window, and
// closed in each way staff close one: its exit or cancel button, Escape, Ctrl+F4 and
// the frame's close box. No frame is left without its window; once the window has gone
// the window behind it is active again, with the focus back in its box.
TEST_F(WindowFit, AWindowClosedInAnyWayTakesItsFrameAndLeavesTheWindowBehindActive) {
  QScreen* large = ScreenSized(QSize(1280, 800));
  ASSERT_NE(large, nullptr) << "the offscreen screens of this test were not set up";
  frmMain* mainWindow = MainWindowOn(large);
  QMdiArea* area = mainWindow->MdiArea();
  enum class Way { ExitButton, Escape, CtrlF4, CloseBox };
  const QList<std::pair<Way, QString>> ways{{Way::ExitButton, QStringLiteral("its exit button")},
                                            {Way::Escape, QStringLiteral("Escape")},
                                            {Way::CtrlF4, QStringLiteral("Ctrl+F4")},
                                            {Way::CloseBox, QStringLiteral("the frame's close box")}};
  const auto closeAll = [&] {
    const QList<QMdiSubWindow*> frames = area->subWindowList();
    for (const QPointer<QMdiSubWindow>& sub : QList<QPointer<QMdiSubWindow>>(frames.begin(), frames.end())) {
      if (!sub) continue;
      sub->showNormal();
      sub->close();
      Settle();
    }
  };
  int closed = 0;
  for (const QString& className : WindowRegistry::RegisteredNames()) {
    for (const QString& item : CommandsOpening(className)) {
      if (item.isEmpty() || IsModalCommand(item)) continue;
      for (const auto& [way, wayName] : ways) {
        const QString where = className + QStringLiteral(" (") + item + QStringLiteral(") closed by ") + wayName;
        SCOPED_TRACE(where.toStdString());
        // The window behind, with the focus in its box.
        auto* behind = new QWidget;
        behind->setObjectName(QStringLiteral("behind"));
        auto* box = new QLineEdit(behind);
        QMdiSubWindow* behindFrame = area->addSubWindow(behind);
        behindFrame->setAttribute(Qt::WA_DeleteOnClose);
        behindFrame->show();
        area->setActiveSubWindow(behindFrame);
        box->setFocus(Qt::OtherFocusReason);
        Settle();
        ASSERT_EQ(MainCommands::Execute(mainWindow, item), MainCommands::Result::Ran) << item.toStdString();
        Settle();
        const QPointer<QWidget> window = WindowRegistry::Existing(className);
        auto* frame = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
        if (!frame || !window->isVisible() || area->activeSubWindow() != frame) {
          closeAll();
          continue;
        }
        QWidget* focus = QApplication::focusWidget();
        QWidget* receiver = focus && window->isAncestorOf(focus) ? focus : window.data();
        bool tried = true;
        switch (way) {
          case Way::ExitButton: {
            QPushButton* exit = nullptr;
            for (const char* name : {"cmdExit", "btnExit", "cmdCancel", "btnCancel"})
              for (QPushButton* button : window->findChildren<QPushButton*>(QLatin1String(name)))
                if (!exit && button->isVisible() && button->isEnabled()) exit = button;
            tried = exit != nullptr;
            if (exit) QTest::mouseClick(exit, Qt::LeftButton);
            break;
          }
          case Way::Escape:
            QTest::keyClick(receiver, Qt::Key_Escape);
            break;
          case Way::CtrlF4:
            QTest::keyClick(receiver, Qt::Key_F4, Qt::ControlModifier);
            break;
          case Way::CloseBox:
            frame->close();
            break;
        }
        Settle();
        if (tried) {
          Report(where, className, EmptyFrames(area));
          if (!window || !window->isVisible()) {
            ++closed;
            EXPECT_EQ(area->activeSubWindow(), behindFrame) << "the window behind is not active";
            EXPECT_EQ(QApplication::focusWidget(), box) << "the focus is not back in the window behind";
          }
        }
        closeAll();
      }
    }
  }
  EXPECT_GE(closed, 40) << "too few windows were closed to tell";
}

// Every window of the inner area, opened with both bars shown and left open while the
// side bar and the top bar are hidden and shown again, on the smaller screen: after each
// change its frame lies inside the inner area as it is then; a window that takes the
// whole area takes it again (or stays maximised), with every control in reach and no
// grid scrolling sideways with room to spare.
TEST_F(WindowFit, OpenWindowsFitTheInnerAreaAgainWhenABarChanges) {
  QScreen* small = ScreenSized(QSize(1024, 768));
  ASSERT_NE(small, nullptr) << "the offscreen screens of this test were not set up";
  int filling = 0;
  for (const QString& className : WindowRegistry::RegisteredNames()) {
    for (const QString& item : CommandsOpening(className)) {
      if (item.isEmpty() || IsModalCommand(item)) continue;
      frmMain* mainWindow = MainWindowOn(small);
      mainWindow->RightBar()->setVisible(true);
      mainWindow->TopBar()->setVisible(true);
      Settle();
      QWidget* viewport = mainWindow->MdiArea()->viewport();
      ASSERT_EQ(MainCommands::Execute(mainWindow, item), MainCommands::Result::Ran) << item.toStdString();
      Settle();
      QWidget* window = WindowRegistry::Existing(className);
      auto* frame = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
      // Maximised, or kept filling the area at each showing.
      const bool fills = frame && (frame->isMaximized() ||
                                   window->findChild<QObject*>(QStringLiteral("areaFiller"), Qt::FindDirectChildrenOnly));
      if (!frame || !window->isVisible()) continue;
      filling += fills ? 1 : 0;
      QWidget* side = mainWindow->RightBar();
      QWidget* top = mainWindow->TopBar();
      const QList<std::pair<QWidget*, bool>> changes{{side, false}, {top, false}, {side, true}, {top, true}};
      for (const auto& [bar, shown] : changes) {
        bar->setVisible(shown);
        Settle();
        const QString where = className + QStringLiteral(" (") + item + QStringLiteral(") after ") +
                              (bar == mainWindow->RightBar() ? QStringLiteral("the side bar was ") : QStringLiteral("the top bar was ")) +
                              (shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
        QStringList problems;
        if (fills && !frame->isMaximized() && frame->geometry() != viewport->rect())
          problems << QStringLiteral("frame %1 does not take the inner area %2").arg(Describe(frame->geometry()), Describe(viewport->rect()));
        if (!viewport->rect().contains(frame->geometry()))
          problems << QStringLiteral("frame %1 outside the inner area %2").arg(Describe(frame->geometry()), Describe(viewport->rect()));
        if (fills) {
          problems << UnreachableControls(window, GlobalRect(viewport));
          problems << SidewaysWithRoomToSpare(window);
        }
        problems << ScrollsWithRoomUnused(window, viewport);
        Report(where, className, problems);
      }
      frame->showNormal();
      frame->close();
      Settle();
    }
  }
  EXPECT_GE(filling, 6) << "too few windows fill the inner area to tell";
}

// Each window opens with the focus in the box its tab order puts first, or else in the
// first box a clerk fills; a list, in its grid on its first row. The invoice list names
// the documents it lists and does the same when the other list's key opens it again.
TEST_F(WindowFit, EachWindowOpensWithTheFocusInItsFirstBox) {
  QScreen* large = ScreenSized(QSize(1280, 800));
  ASSERT_NE(large, nullptr) << "the offscreen screens of this test were not set up";
  struct FirstBox {
    const char* item;
    const char* className;
    const char* box;
  };
  const FirstBox firstBoxes[] = {
      {"mnuCenterFactorSend", "frmSaleInter", "txtBarcode"},
      {"mnuOrders", "frmOrders", "txtCustomerName"},
      {"mnuSource", "frmSources", "txtName1"},
      {"mnuCustomerSelector", "frmCustomerSelector", "txtAccountCodeStart"},
      {"mnuBranchesRecieve", "frmBuyInter", "txtBarcode"},
      {"mnuUser", "frmUsers", "txtName"},
      {"mnuSetup", "frmSetUp", "txtCompany"},
      {"mnuSaleList", "frmSaleList", "Grid1"},
      {"mnuBuyList", "frmSaleList", "Grid1"},
  };
  for (const FirstBox& first : firstBoxes) {
    SCOPED_TRACE(first.item);
    MainWindowOn(large);
    const QString className = QLatin1String(first.className);
    const auto check = [&](QWidget* window, bool) {
      QWidget* focus = QApplication::focusWidget();
      EXPECT_TRUE(focus && window->isAncestorOf(focus) && focus->objectName() == QLatin1String(first.box))
          << first.className << " opens with the focus in " << (focus ? NameOf(focus).toStdString() : "nothing")
          << ", not in " << first.box;
    };
    OpenAndCheck(className, QLatin1String(first.item), check);
  }

  // The invoice list: the first row current, the title naming the kind, also when the
  // other list's key changes the list shown.
  frmMain* mainWindow = MainWindowOn(large);
  for (const auto& [item, title] : {std::pair{"mnuSaleList", "ليست فاکتورهاي فروش"}, std::pair{"mnuBuyList", "ليست فاكتورهاي خريد"},
                                    std::pair{"mnuSaleList", "ليست فاکتورهاي فروش"}}) {
    SCOPED_TRACE(item);
    ASSERT_EQ(MainCommands::Execute(mainWindow, QLatin1String(item)), MainCommands::Result::Ran);
    Settle();
    QWidget* list = WindowRegistry::Existing(QStringLiteral("frmSaleList"));
    ASSERT_NE(list, nullptr);
    auto* grid = list->findChild<platform::Grid*>(QStringLiteral("Grid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_GT(grid->Rows(), 1) << "the day's trade lists no invoice";
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8(title));
  }
}

}  // namespace
