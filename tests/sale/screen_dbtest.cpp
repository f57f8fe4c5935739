// The sale window as a cashier sees it inside the main window: at 1280×800 with the
// explorer bar a dozen lines, the totals and the buttons in view; every box named by a
// caption or a tooltip; Ctrl+M and F6 pressed on the keyboard. With
// DOVRIN_SCREENSHOT_DIR set, the screens are also written there as PNG files.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "sale/RegisterWindows.h"
#include "sale/SaleState.h"
#include "sale/frmSale.h"
#include "shell/frmMain.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The main window's client size on a screen: less its title bar and a task bar.
QSize ClientOn(int width, int height) { return {width, height - 60}; }

QString Code(int n) { return QString::number(62601000 + n); }

class SaleScreen : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // The program's own font: the layout is measured in it.
    savedFont = QApplication::font();
    QFont font = savedFont;
    font.setFamilies({QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic"), font.family()});
    font.setPointSize(10);
    QApplication::setFont(font);
    platform::ClearSettingsCache();
    mduDate::SetClock([] { return QDateTime(QDate(2024, 7, 31), QTime(10, 0)); });
    mduDate::RefreshToday();
    gStationID = 1;
    gUserID = 1;
    gSalesType = 1;  // sale prices, no price-kind choice
    gSaleTypeSit = 1;
    sale::RegisterWindows();
    ASSERT_TRUE(OpenConnection());
    // Large prices: a dozen lines pass a thousand million.
    for (int i = 1; i <= 12; ++i)
      gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, Type, ISActive, "
                                          "AQIS) VALUES (?, ?, ?, ?, 9, 1, 2, 1, 0)"),
                           {Code(i), QStringLiteral("کالاي نمونه شماره %1").arg(i), 12500000.0 * i, 12000000.0 * i});
    gConnection->Execute(QStringLiteral("INSERT INTO tblPaymentType (Code, Name) VALUES (1, 'نقد')"));
    CloseConnection();
  }

  void TearDown() override {
    delete WindowRegistry::Existing(QStringLiteral("frmSale"));
    delete main;
    QApplication::setFont(savedFont);
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  // The main window at the client size with its explorer bar, and the sale window
  // opened from its menu.
  frmSale* OpenIn(QSize client) {
    main = new frmMain;
    main->setWindowState(Qt::WindowNoState);  // the main window opens maximised
    main->resize(client);
    main->show();
    QApplication::setActiveWindow(main);
    EXPECT_TRUE(main->RightBar()->isVisible());
    main->RunCommand(QStringLiteral("mnuSales"));
    auto* w = qobject_cast<frmSale*>(WindowRegistry::Existing(QStringLiteral("frmSale")));
    EXPECT_NE(w, nullptr);
    QApplication::processEvents();
    return w;
  }

  // A key as the keyboard delivers it: pressed where the focus is (the main window's
  // shortcuts see it first), released where the focus is then.
  static void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyPress(focus, key, modifiers);
    QWidget* now = QApplication::focusWidget();
    QTest::keyRelease(now ? now : focus, key, modifiers);
  }

  // A scan into whatever has the focus: the code, then Enter.
  static void ScanIntoFocus(const QString& code) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), code);
    PressKey(Qt::Key_Return);
  }

  static QScrollArea* Scroller(frmSale* w) { return w->findChild<QScrollArea*>(QStringLiteral("saleScroll")); }

  // True when the widget is shown whole inside the scroll area's viewport.
  static bool InView(frmSale* w, const QWidget* widget) {
    const QWidget* viewport = Scroller(w)->viewport();
    const QRect rect(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    return widget->isVisible() && viewport->rect().contains(rect);
  }

  // The invoice lines whose row the grid shows whole.
  static int LinesInView(const platform::Grid* grid) {
    int count = 0;
    for (int row = 1; row <= grid->Rows() - 2; ++row) {
      const QRect cell = grid->visualRect(grid->model()->index(row, 2));
      if (cell.isValid() && cell.top() >= 0 && cell.bottom() < grid->viewport()->height()) ++count;
    }
    return count;
  }

  // True when the text fits in the box without being cut.
  static bool ShownWhole(const QLineEdit* box) {
    return box->fontMetrics().horizontalAdvance(box->text()) <= box->contentsRect().width() - 8;
  }

  void Shot(const QString& name) {
    const QByteArray dir = qgetenv("DOVRIN_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    main->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
  }

  static qint64 SavedSales() {
    EXPECT_TRUE(OpenConnection());
    const qint64 count = gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = 2")).toLongLong();
    CloseConnection();
    return count;
  }

  QFont savedFont;
  frmMain* main = nullptr;
};

TEST_F(SaleScreen, AtTwelveEightyTheLinesTotalsAndButtonsAreAllInView) {
  frmSale* w = OpenIn(ClientOn(1280, 800));
  ASSERT_NE(w, nullptr);
  for (int i = 1; i <= 12; ++i) ScanIntoFocus(Code(i));
  ASSERT_EQ(w->Lines().Count(), 12);
  Shot(QStringLiteral("sale-1280"));

  // The window fills the inner area beside the explorer bar and needs no scrolling.
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(sub, nullptr);
  const QRect inner = main->MdiArea()->viewport()->rect();
  EXPECT_TRUE(inner.contains(sub->geometry()));
  EXPECT_EQ(sub->size(), inner.size());
  EXPECT_EQ(Scroller(w)->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(Scroller(w)->horizontalScrollBar()->maximum(), 0);
  // Restored, it still fits.
  sub->showNormal();
  EXPECT_TRUE(inner.contains(sub->geometry()));
  sub->showMaximized();
  QApplication::processEvents();

  EXPECT_GE(LinesInView(w->Grid1), 10);
  // Headers whole and in view above the lines; the amounts of a line whole.
  const QHeaderView* header = w->Grid1->horizontalHeader();
  EXPECT_TRUE(header->isVisible());
  for (int col = 1; col < w->Grid1->Cols(); ++col) {
    const QString caption = w->Grid1->TextMatrix(0, col);
    if (caption.isEmpty()) continue;
    EXPECT_EQ(w->Grid1->model()->headerData(col, Qt::Horizontal).toString(), caption);
    EXPECT_GE(header->sectionSize(col), header->fontMetrics().horizontalAdvance(caption) + 8) << col;
  }
  for (int col : {5, 7})
    EXPECT_GE(w->Grid1->ColWidth(col), w->Grid1->fontMetrics().horizontalAdvance(w->Grid1->TextMatrix(12, col)) + 8);
  // Amounts of a day's size leave the names their room.
  for (int row = 1; row <= 12; ++row)
    EXPECT_GE(w->Grid1->ColWidth(3), w->Grid1->fontMetrics().horizontalAdvance(w->Grid1->TextMatrix(row, 3)) + 8) << row;

  // The payable amount in large type, whole, as every total.
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("1,062,750,000"));
  EXPECT_GE(w->txtSum->font().pointSizeF(), 1.5 * QApplication::font().pointSizeF());
  for (QLineEdit* total : {w->txtSum, w->txtSumReceived, w->txtTaxValue}) EXPECT_TRUE(ShownWhole(total)) << total->objectName().toStdString();

  for (QWidget* control : std::initializer_list<QWidget*>{w->cmdSave, w->cmdExit, w->cmdNewSaleForm, w->txtBarcode,
                                                          w->txtSum, w->txtAccountSearch, w->Grid1})
    EXPECT_TRUE(InView(w, control)) << control->objectName().toStdString();

  // The details panel takes its room from the grid, not from the buttons.
  w->btnCustomerDetail->click();
  EXPECT_TRUE(w->frmDetail->isVisible());
  QApplication::processEvents();
  EXPECT_TRUE(InView(w, w->cmdSave));
  EXPECT_TRUE(InView(w, w->cmbReturnCause));
  w->btnCustomerDetail->click();
  EXPECT_TRUE(w->frmDetail->isHidden());
}

TEST_F(SaleScreen, EveryControlShowsItsCaptionOrTellsWhatItHolds) {
  frmSale* w = OpenIn(ClientOn(1280, 800));
  ASSERT_NE(w, nullptr);
  // The caption of each box is the label that names it.
  const auto captionOf = [w](const QWidget* box) {
    for (const QLabel* label : w->findChildren<QLabel*>())
      if (label->buddy() == box && label->isVisible()) return label->text();
    return QString();
  };
  const std::pair<QWidget*, const char*> captions[] = {
      {w->txtBarcode, ": كد كالا"},
      {w->txtQTY, ": تعداد"},
      {w->txtSTOCK, ": تعداد در انبار"},
      {w->txtSum, ": قيمت كل"},
      {w->txtDiscount, "تخفيف :"},
      {w->txtOther, "هزينه هاي جانبي :"},
      {w->txtTaxValue, "ماليات ارزش افزوده :"},
      {w->txtSumReceived, "مبلغ دريافت شده :"},
      {w->txtReceivedPrice, ": مبلغ دريافت شده جهت محاسبه مبلغ برگشتي "},
      {w->txtAccount, ":  مانده اعتبار"},
      {w->txtAccountSearch, "طرف حساب :"},
      {w->txtCustomerName, "مشخصات طرف حساب :"},
      {w->txtChassisNo, "ش شاسي :"},
      {w->txtKilometerEntry, "کيلومتر ورودي :"},
      {w->txtTransporter, "آورنده :"},
      {w->cmbPayType, "نوع فروش :"},
      {w->cmbWarehouseSelector, "انبار :"},
      {w->cmbDiscountType, "نوع تخفيف :"},
      {w->cmbOverhead, "نوع سربار :"},
  };
  for (const auto& [box, caption] : captions)
    EXPECT_EQ(captionOf(box), QString::fromUtf8(caption)) << box->objectName().toStdString();
  const std::pair<QAbstractButton*, const char*> buttons[] = {
      {w->cmdSave, "ثبت"},
      {w->btnBarcodeSearch, "..."},
      {w->cmdCustomerSearch, "جستجوي مشتري - Ctrl + S"},
      {w->cmdNewCustomer, "تعريف مشتري جديد"},
      {w->btnCalculateHesab, "نمايش حساب مشتري"},
      {w->btnGiftCardCashier, "واگذاري کارت به مشتري"},
      {w->btnBuyFactor, "محاسبه تخفيف"},
      {w->btnCustomerDetail, "تنظيمات بيشتر"},
      {w->btnParsianPos, "پوز پارسيان"},
      {w->btnMelatPos, "پوز ملت"},
      {w->btnSamanPos, "پوز سامان"},
      {w->rdoType[0], "فروش"},
      {w->rdoType[1], "مرجوعي فروش"},
      {w->chkPrint, "چاپ نشود"},
      {w->chkGiftPrint, "هديه"},
      {w->chkA4Prn, "چاپ A4"},
  };
  for (const auto& [button, caption] : buttons)
    EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << button->objectName().toStdString();
  const std::pair<QWidget*, const char*> hints[] = {
      {w->txtDiscount, "تخفيف - Ctrl + J"},
      {w->txtOther, "هزينه هاي جانبي Ctrl + Z"},
      {w->txtSumReceived, "مبلغ دريافت شده Ctrl + B"},
      {w->txtSarbarPercent, "درصد هزينه هاي جانبي"},
      {w->txtAccountSearch, "جستجو با کد، شماره تلفن، موبايل، نام خانوادگي"},
      {w->chkPrint, "Ctrl + F6"},
  };
  for (const auto& [control, hint] : hints)
    EXPECT_EQ(control->toolTip(), QString::fromUtf8(hint)) << control->objectName().toStdString();

  // No box or button in view stands nameless.
  for (QWidget* control : w->findChildren<QWidget*>()) {
    if (!control->isVisible() || control->objectName().isEmpty()) continue;
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)) {
      if (qobject_cast<QComboBox*>(control->parentWidget())) continue;  // a list's own edit box
      EXPECT_TRUE(!captionOf(control).isEmpty() || !control->toolTip().isEmpty()) << control->objectName().toStdString();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      EXPECT_TRUE(!button->text().isEmpty() || !button->toolTip().isEmpty()) << control->objectName().toStdString();
    }
  }
}

// A 1024×768 screen whose window manager puts a title bar over the maximised main
// window: the rows go on in further lines, nothing scrolls and every control shows.
TEST_F(SaleScreen, AtTenTwentyFourUnderATitleBarEveryControlIsInView) {
  frmSale* w = OpenIn({1024, 768 - 20});
  ASSERT_NE(w, nullptr);
  // A saved invoice puts its number and amount beside the header's lists.
  for (int i = 1; i <= 12; ++i) ScanIntoFocus(Code(i));
  PressKey(Qt::Key_F6);
  ASSERT_EQ(SavedSales(), 1);
  ASSERT_GE(w->lblPrevPrice->text().size(), 9) << w->lblPrevPrice->text().toStdString();
  QScrollArea* scroller = Scroller(w);
  const auto everyControlInView = [&](const char* when) {
    SCOPED_TRACE(when);
    QApplication::processEvents();
    EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
    int checked = 0;
    for (QWidget* control : scroller->widget()->findChildren<QWidget*>()) {
      if (!control->isVisible() || control->objectName().isEmpty() || !control->focusPolicy()) continue;
      EXPECT_TRUE(InView(w, control)) << control->objectName().toStdString();
      ++checked;
    }
    EXPECT_GT(checked, 30);
  };
  for (int i = 1; i <= 12; ++i) ScanIntoFocus(Code(i));
  everyControlInView("a sale");
  // The return mode's label shows too.
  PressKey(Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(w->lblReturn->isVisible());
  everyControlInView("a return");
  EXPECT_TRUE(InView(w, w->lblReturn));
}

// With a task bar too the window is shorter still: what does not show is reached by
// scrolling, and a box the focus moves to scrolls into view.
TEST_F(SaleScreen, AtTenTwentyFourEveryControlIsWithinReach) {
  frmSale* w = OpenIn(ClientOn(1024, 768));
  ASSERT_NE(w, nullptr);
  for (int i = 1; i <= 12; ++i) ScanIntoFocus(Code(i));
  Shot(QStringLiteral("sale-1024"));
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(main->MdiArea()->viewport()->rect().contains(sub->geometry()));
  QScrollArea* scroller = Scroller(w);
  QScrollBar* across = scroller->horizontalScrollBar();
  QScrollBar* down = scroller->verticalScrollBar();
  // Moved as a user drags the scroll bars, every control comes into view.
  const auto reachable = [&](const QWidget* control) {
    for (int x = across->minimum();; x = std::min(x + across->pageStep() / 2, across->maximum())) {
      across->setValue(x);
      for (int y = down->minimum();; y = std::min(y + down->pageStep() / 2, down->maximum())) {
        down->setValue(y);
        if (InView(w, control)) return true;
        if (y == down->maximum()) break;
      }
      if (x == across->maximum()) break;
    }
    return false;
  };
  int checked = 0;
  for (QWidget* control : scroller->widget()->findChildren<QWidget*>()) {
    if (!control->isVisible() || control->objectName().isEmpty() || !control->focusPolicy()) continue;
    EXPECT_TRUE(reachable(control)) << control->objectName().toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 30);

  // A box that takes the focus by a shortcut, Enter or Tab scrolls into view.
  QStringList ran;
  main->SetCommandRunner([&ran](frmMain*, const QString& item) {
    ran << item;
    return true;
  });
  w->txtBarcode->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(reachable(w->txtBarcode));
  const std::pair<Qt::Key, QWidget*> jumps[] = {
      {Qt::Key_B, w->txtSumReceived}, {Qt::Key_Z, w->txtOther}, {Qt::Key_J, w->txtDiscount}};
  for (const auto& [key, box] : jumps) {
    PressKey(key, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(InView(w, box)) << box->objectName().toStdString();
  }
  PressKey(Qt::Key_Return);  // on to the next box
  EXPECT_NE(QApplication::focusWidget(), w->txtDiscount);
  EXPECT_TRUE(InView(w, QApplication::focusWidget())) << QApplication::focusWidget()->objectName().toStdString();
  w->txtQTY->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(InView(w, w->txtQTY));
  EXPECT_EQ(ran, QStringList()) << "Ctrl+B is the window's, not the barcode printing of the menu";
  main->SetCommandRunner({});
}

// The largest total the money columns store, 999,999,999,999,999 (19 characters with
// its separators), shows whole in the total box, and the line's price and total cells
// show it whole, at 1280×800 and at 1024×768 with or without a task bar.
TEST_F(SaleScreen, TheTotalBoxAndTheGridShowTheLargestStoredTotalWhole) {
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, Type, ISActive, "
                                      "AQIS) VALUES ('62609999', 'کالاي گران', 999999999999999, 0, 0, 1, 2, 1, 0)"));
  CloseConnection();
  const QString largest = QStringLiteral("999,999,999,999,999");
  const struct {
    const char* what;
    QSize client;
  } screens[] = {
      {"1280x800", ClientOn(1280, 800)}, {"1024x768 under a title bar", {1024, 768 - 20}}, {"1024x768", ClientOn(1024, 768)}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.what);
    frmSale* w = OpenIn(screen.client);
    ASSERT_NE(w, nullptr);
    ScanIntoFocus(QStringLiteral("62609999"));
    ASSERT_EQ(w->Lines().Count(), 1);
    QApplication::processEvents();
    EXPECT_EQ(w->txtSum->text(), largest);
    EXPECT_TRUE(ShownWhole(w->txtSum)) << w->txtSum->contentsRect().width();
    for (int col : {5, 7}) {
      EXPECT_EQ(w->Grid1->TextMatrix(1, col), largest);
      EXPECT_GE(w->Grid1->ColWidth(col), w->Grid1->fontMetrics().horizontalAdvance(largest) + 8) << col;
    }
    EXPECT_EQ(Scroller(w)->horizontalScrollBar()->maximum(), 0);
    delete WindowRegistry::Existing(QStringLiteral("frmSale"));
    delete main;
    main = nullptr;
  }
}

TEST_F(SaleScreen, CtrlMSwitchesToReturnAndBackWithTheFocusInTheBarcodeBox) {
  frmSale* w = OpenIn(ClientOn(1280, 800));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(QApplication::focusWidget(), w->txtBarcode);
  ScanIntoFocus(Code(1));

  // From the barcode box and from the other boxes that pass their keys; each scan a
  // good not yet on the invoice.
  int next = 2;
  for (QWidget* start : std::initializer_list<QWidget*>{w->txtBarcode, w->txtQTY, w->txtSumReceived, w->Grid1}) {
    SCOPED_TRACE(start->objectName().toStdString());
    const int lines = w->Lines().Count();
    start->setFocus(Qt::MouseFocusReason);
    PressKey(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(w->mode(), 3);
    EXPECT_TRUE(w->rdoType[1]->isChecked());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("فاکتور مرجوعي فروش"));
    EXPECT_TRUE(w->lblReturn->isVisible());
    EXPECT_TRUE(w->frmDetail->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w->txtBarcode);
    if (start == w->txtBarcode) Shot(QStringLiteral("sale-1280-return"));

    // A scan right after it lands on the invoice.
    ScanIntoFocus(Code(next++));
    EXPECT_EQ(w->Lines().Count(), lines + 1);

    PressKey(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(w->mode(), 2);
    EXPECT_TRUE(w->rdoType[0]->isChecked());
    EXPECT_TRUE(w->lblReturn->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w->txtBarcode);
    ScanIntoFocus(Code(next++));
    EXPECT_EQ(w->Lines().Count(), lines + 2);
  }
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
}

TEST_F(SaleScreen, TheSaleWindowsKeysAreNotAlsoRunByTheMainMenu) {
  frmSale* w = OpenIn(ClientOn(1280, 800));
  ASSERT_NE(w, nullptr);
  QStringList ran;
  main->SetCommandRunner([&ran](frmMain*, const QString& item) {
    ran << item;
    return true;
  });
  ScanIntoFocus(Code(1));
  ASSERT_EQ(w->Lines().Count(), 1);

  // F6 saves the invoice; the customer list does not open.
  PressKey(Qt::Key_F6);
  EXPECT_EQ(SavedSales(), 1);
  EXPECT_TRUE(w->Lines().IsEmpty());
  EXPECT_EQ(ran, QStringList());
  EXPECT_EQ(QApplication::focusWidget(), w->txtBarcode);

  // F3 opens a further sale window, not the purchase window.
  PressKey(Qt::Key_F3);
  EXPECT_EQ(ran, QStringList());
  QMdiSubWindow* active = main->MdiArea()->activeSubWindow();
  auto* second = qobject_cast<frmSale*>(active ? active->widget() : nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, w);
  EXPECT_EQ(QApplication::focusWidget(), second->txtBarcode);
  second->cmdExit_Click();
  QApplication::processEvents();

  // A key the sale window has not is the main menu's.
  w->txtBarcode->setFocus(Qt::MouseFocusReason);
  PressKey(Qt::Key_F4);
  EXPECT_EQ(ran, QStringList{QStringLiteral("mnuSales")});
  // In the customer search box and on a button the window's keys do nothing, and the
  // main menu leaves them alone while the sale window is active: F6 never opens the
  // customer list there.
  ran.clear();
  for (QWidget* focus : std::initializer_list<QWidget*>{w->txtAccountSearch, w->btnPaymentType}) {
    focus->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_F6);
  }
  EXPECT_EQ(ran, QStringList());
  EXPECT_EQ(SavedSales(), 1);
  main->SetCommandRunner({});
}

}  // namespace
