// Every grid of every registered window, opened inside the main window: no shown column
// is narrower than its heading, a column of goods codes shows a 13-digit barcode whole,
// and a grid with a column of names leaves none of its width empty.

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTableWidgetItem>
#include <gtest/gtest.h>
#include <memory>

#include "app/Program.h"
#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/WindowRegistry.h"
#include "platform/Grid.h"
#include "shell/MainCommands.h"
#include "shell/frmMain.h"
#include "support/RegisteredWindowsTest.h"
#include "support/TestSupport.h"

namespace {

// What Qt needs beside the text of a cell or a heading to draw it without "...".
constexpr int kTextMargin = 8;

// The heading as the user reads it: the header view's when it shows, else row 0's.
QString Heading(const platform::Grid& grid, int col, QFontMetrics* metrics) {
  if (grid.horizontalHeader()->isVisible()) {
    *metrics = grid.horizontalHeader()->fontMetrics();
    const QTableWidgetItem* item = grid.horizontalHeaderItem(col);
    return item ? item->text() : QString();
  }
  *metrics = grid.fontMetrics();
  return grid.FixedRows() > 0 && grid.Rows() > 0 ? grid.TextMatrix(0, col) : QString();
}

// A heading that names a goods code: "کد کالا", "كدكالا", "بارکد" in any spelling.
bool NamesGoodsCode(QString heading) {
  heading.replace(QChar(0x0643), QChar(0x06A9)).replace(QChar(0x064A), QChar(0x06CC));
  heading.remove(u' ').remove(QChar(0x200C));
  return heading.contains(QStringLiteral("کدکالا")) || heading.contains(QStringLiteral("بارکد"));
}

// The columns of the window's grids that cut what they must show.
QStringList CutColumns(const QWidget* window) {
  QStringList cut;
  for (const platform::Grid* grid : window->findChildren<platform::Grid*>()) {
    if (!grid->isVisible()) continue;
    for (int col = 0; col < grid->Cols(); ++col) {
      const int width = grid->columnWidth(col);
      if (grid->ColHidden(col) || width == 0) continue;
      QFontMetrics metrics = grid->fontMetrics();
      const QString heading = Heading(*grid, col, &metrics);
      const QString where = QStringLiteral("%1 column %2 \"%3\" (%4 px)").arg(grid->objectName()).arg(col).arg(heading).arg(width);
      if (!heading.isEmpty() && metrics.horizontalAdvance(heading) + kTextMargin > width) cut << where + QStringLiteral(": heading");
      if (NamesGoodsCode(heading) &&
          grid->fontMetrics().horizontalAdvance(platform::Grid::kBarcodeSample) + kTextMargin > width)
        cut << where + QStringLiteral(": a 13-digit barcode");
    }
  }
  return cut;
}

// A heading that names a name or a description: "نام ...", "شرح ..." in any spelling.
bool NamesAName(QString heading) {
  heading.replace(QChar(0x0643), QChar(0x06A9)).replace(QChar(0x064A), QChar(0x06CC));
  return heading.contains(QStringLiteral("نام")) || heading.contains(QStringLiteral("شرح"));
}

// Grids with a column of names that leave part of their width empty: the names take
// the width left.
QStringList EmptyRoomBesideNames(const QWidget* window) {
  constexpr int kSlack = 4;
  QStringList empty;
  for (const platform::Grid* grid : window->findChildren<platform::Grid*>()) {
    if (!grid->isVisible()) continue;
    QString names;
    for (int col = 0; col < grid->Cols() && names.isEmpty(); ++col) {
      if (grid->ColHidden(col) || grid->columnWidth(col) == 0) continue;
      QFontMetrics metrics = grid->fontMetrics();
      const QString heading = Heading(*grid, col, &metrics);
      if (NamesAName(heading)) names = heading;
    }
    if (names.isEmpty()) continue;
    const int left = grid->viewport()->width() - grid->horizontalHeader()->length();
    if (left > kSlack)
      empty << QStringLiteral("%1: %2 px empty beside \"%3\"").arg(grid->objectName()).arg(left).arg(names);
  }
  return empty;
}

class GridColumns : public testsupport::RegisteredWindowsTest {
 protected:
  void SetUp() override {
    RegisteredWindowsTest::SetUp();
    main_ = std::make_unique<frmMain>();
    main_->show();
    QApplication::setActiveWindow(main_.get());
  }

  // Shows the window without a modal loop of its own: a dialog set up for a caller
  // and shown, any other window as the main window shows its children.
  QWidget* Show(const QString& className) {
    QWidget* window = WindowRegistry::Instance(className);
    if (!window) return nullptr;
    if (qobject_cast<QDialog*>(window)) {
      if (auto* dialog = dynamic_cast<Openers::Dialog*>(window)) dialog->SetOpener(&caller_, {});
      window->show();
    } else {
      MainCommands::ShowModeless(window, main_.get());
    }
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    return window;
  }

  QWidget caller_;
};

TEST_F(GridColumns, NoColumnCutsItsHeadingOrABarcode) {
  const QStringList names = WindowRegistry::RegisteredNames();
  ASSERT_GE(names.size(), 20);
  int grids = 0;
  for (const QString& className : names) {
    SCOPED_TRACE(className.toStdString());
    QWidget* window = Show(className);
    if (!window) continue;
    grids += static_cast<int>(window->findChildren<platform::Grid*>().size());
    const QStringList cut = CutColumns(window);
    EXPECT_TRUE(cut.isEmpty()) << className.toStdString() << ":\n  " << cut.join(QStringLiteral("\n  ")).toStdString();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
    else window->close();
    QApplication::processEvents();
  }
  EXPECT_GE(grids, 10) << "the windows' grids were found";
}

TEST_F(GridColumns, ColumnsOfNamesTakeTheWidthLeft) {
  for (const QString& className : WindowRegistry::RegisteredNames()) {
    SCOPED_TRACE(className.toStdString());
    QWidget* window = Show(className);
    if (!window) continue;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
      // Wider than it opens, as a maximised window is.
      sub->showMaximized();
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    const QStringList empty = EmptyRoomBesideNames(window);
    EXPECT_TRUE(empty.isEmpty()) << className.toStdString() << ":\n  " << empty.join(QStringLiteral("\n  ")).toStdString();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
      sub->showNormal();
      sub->close();
    } else {
      window->close();
    }
    QApplication::processEvents();
  }
}

}  // namespace
