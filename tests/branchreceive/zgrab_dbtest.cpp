/*
 * Puts one good, one branch and one internal document into the test database, then shows the list,
 * edit and transfer windows in turn and saves a picture of each under /tmp. The pictures are not
 * compared with anything; the assertions cover the connection and the opening of the document. The
 * windows are registered first, because the edit window is fetched by name from WindowRegistry,
 * and the rows are written before a window is shown.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include "branchreceive/RegisterWindows.h"
#include "branchreceive/frmBuyInterList.h"
#include "branchreceive/frmBuyInterUpdate.h"
#include "branchreceive/frmTransfer.h"
#include "core/MainModule.h"
#include "core/WindowRegistry.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"
using namespace MainModule;
namespace {
class Grab : public testsupport::DatabaseTest {};
TEST_F(Grab, Windows) {
  branchreceive::RegisterWindows();
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('111', 'چاي سبز', 1)");
  gConnection->Execute("INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (1, 'مرکز تهران', 1)");
  gConnection->Execute("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, IsUpdatable, DocSum, Note, Atf, PayType) VALUES (1, '7', 1, 1, '1403/02/05', 1, 200, 'یادداشت', '300', 1)");
  gConnection->Execute("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, MFee, Discount, Fee, Price) VALUES (1, '111', 2, 100, 0, 100, 200)");
  CloseConnection();
  frmBuyInterList list;
  list.resize(1000, 600);
  list.show();
  // Runs the event loop for 50 ms, so that pending show and paint events are handled before the
  // grid is used.
  QTest::qWait(50);
  list.List[0]->SetRow(1);
  list.List[0]->SetCol(1);
  list.ListClick(0);
  QTest::qWait(50);
  list.grab().save("/tmp/recvii_list.png");
  auto* w = qobject_cast<frmBuyInterUpdate*>(WindowRegistry::Instance("frmBuyInterUpdate"));
  ASSERT_TRUE(w->OpenDocument(1, 1));
  w->setModal(false);
  w->show();
  QTest::qWait(50);
  w->grab().save("/tmp/recvii_edit.png");
  w->hide();
  frmTransfer t;
  t.show();
  t.txtPath->setText("/home/shop/dbTransfer.db");
  QTest::qWait(50);
  t.grab().save("/tmp/recvii_transfer.png");
}
}
