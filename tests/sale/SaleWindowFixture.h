#pragma once

// A sale window over a catalogue with two goods in stock, the payment kinds and the
// receipt printer row; helpers to scan, save and read rows back.

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "database/Command.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "sale/RegisterWindows.h"
#include "sale/frmSale.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

namespace saletest {

class SaleWindowTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    PrepareShop();
  }

  // The station's state and the catalogue's rows before each test. A fixture whose
  // shop differs puts its own in their place.
  virtual void PrepareShop() {
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(9, 5, 7)));
    MainModule::gUserID = 7;
    MainModule::gCompanyName = QStringLiteral("Shop");
    MainModule::gFishCount = 1;
    sale::RegisterWindows();
    ASSERT_TRUE(MainModule::OpenConnection());
    Seed();
    MainModule::CloseConnection();
  }

  // The goods in stock, the payment kinds and the receipt printer row, on the open
  // shared connection.
  static void Seed() {
    Exec("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, Type, ISActive, AQIS) VALUES "
         "('100', 'Tea', 1000, 900, 0, 1, 2, 1, 0), ('200', 'Rice', 2500, 2000, 0, 1, 2, 1, 0)");
    Exec("DELETE FROM tblPaymentType");
    Exec("INSERT INTO tblPaymentType (Code, Name) VALUES (1, 'Cash'), (2, 'Card')");
    Exec("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (900, 25, '1', 'receipt printer')");
    Exec("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, StationID, WarehouseCode) VALUES "
         "(10, '1', 1, '1403/05/01', 1, 1)");
    Exec("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES (10, '100', 100, 500, 50000), "
         "(10, '200', 100, 2000, 200000)");
    Call("sp_StockRepairAll");
  }

  void TearDown() override {
    CloseWindows();
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  // Deletes the sale windows the test opened.
  void CloseWindows() {
    for (const QPointer<frmSale>& window : windows) delete window.data();
    windows.clear();
  }

  static void Exec(const char* sql, const QVariantList& params = {}) {
    MainModule::gConnection->Execute(QString::fromUtf8(sql), params);
  }
  static void Call(const char* procedure) {
    db::Command command;
    command.ActiveConnection = MainModule::gConnection;
    command.CommandType = db::adCmdStoredProc;
    command.CommandText = QString::fromLatin1(procedure);
    command.Execute();
  }
  static void Set(const char* section, const char* key, const QString& value) {
    platform::SaveSetting(platform::kAppName, QString::fromLatin1(section), QString::fromLatin1(key), value);
  }
  // The rows of a query as texts joined by "|" (NULL as "-"), rows joined by "/".
  static QString Rows(const QString& sql, const QVariantList& params = {}) {
    return DatabaseTest::Rows(sql, params, TextOrDash).join(u'/');
  }
  // The debit and credit lines of the latest voucher as "account:debt:credit".
  static QString LastVoucher() {
    return Rows(QStringLiteral("SELECT g.Name, CAST(d.Debt AS INTEGER), CAST(d.Credit AS INTEGER) FROM tblDocumentD d "
                               "JOIN tblAccountingGroup g ON g.ID = d.AccountingGroupID "
                               "WHERE d.DocumentHID = (SELECT MAX(ID) FROM tblDocumentH) ORDER BY d.ID"))
        .replace(u'|', u':');
  }

  frmSale* Open() {
    auto* window = new frmSale;
    windows.append(window);
    window->show();
    return window;
  }
  static void Scan(frmSale* w, const QString& code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    w->txtBarcode->clear();
    QTest::keyClicks(w->txtBarcode, code);
    QTest::keyClick(w->txtBarcode, Qt::Key_Return, modifiers);
  }
  static void Search(frmSale* w, const QString& text) {
    w->txtAccountSearch->setFocus();
    w->txtAccountSearch->selectAll();
    QTest::keyClicks(w->txtAccountSearch, text);
    QTest::keyClick(w->txtAccountSearch, Qt::Key_Return);
  }
  static void Save(frmSale* w) { QTest::mouseClick(w->cmdSave, Qt::LeftButton); }
  // Text typed over a box, as the clerk selects it and types.
  static void TypeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  static void ClickAdd(frmSale* w) { QTest::mouseClick(w->cmdOk, Qt::LeftButton); }
  // The invoice lines as the grid shows them: "barcode qty fee tax total".
  static QStringList Lines(frmSale* w) {
    QStringList lines;
    for (int r = 1; r <= w->Grid1->Rows() - 2; ++r) {
      QStringList cells;
      for (int c : {2, 4, 5, 6, 7}) cells << w->Grid1->TextMatrix(r, c);
      lines << cells.join(u' ');
    }
    return lines;
  }

  QList<QPointer<frmSale>> windows;
};

}  // namespace saletest
